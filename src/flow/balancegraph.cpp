#include "balancegraph.h"

#include "kovraarith_p.h"
#include "kovraedge.h"
#include "kovranode.h"
#include "kovraprefetch_p.h"
#include "kovraregistry_p.h"

#include <QVarLengthArray>

#include <algorithm>

namespace Kovra {

namespace {

const QLatin1String stoplineType("stopline");
const QLatin1String bottleneckType("bottleneck");

using Neighbours = QVarLengthArray<KovraNode*, 16>;

// The neighbours of a node as sourceNodes() and targetNodes() list them:
// each once, in the order of the node's edges, never the node itself.
void collectNeighbours(KovraNode* node, bool sources, Neighbours* out)
{
    const QList<KovraEdge*>& edges = node->edges();
    for (KovraEdge* edge : edges) {
        if (!edge || (sources ? edge->target() : edge->source()) != node)
            continue;
        KovraNode* other = sources ? edge->source() : edge->target();
        if (other && other != node && !std::count(out->cbegin(), out->cend(), other))
            out->append(other);
    }
}

bool isOfType(KovraNode* node, QLatin1String type)
{
    return KovraNodePrivate::get(node)->type == type;
}

} // namespace

BalanceGraph::BalanceGraph(const KovraRegistry& registry)
{
    m_nodeIndex.reserve(registry.nodeCount());
    // The registry's order, an entry per registration: a node entered
    // twice is balanced twice, as a walk over the registry does it.
    Kovra::visitPrefetched(registry.allNodes().begin(), registry.allNodes().end(), [this](KovraNode* node) {
        if (!node)
            return;
        if (isOfType(node, bottleneckType))
            addBottleneck(node);
        else if (isOfType(node, stoplineType))
            addStopline(node);
    });
    m_nodeIndex.clear();
    m_edgeIndex.clear();
}

int BalanceGraph::nodeIndex(KovraNode* node)
{
    bool inserted = false;
    const int index = *m_nodeIndex.insert(node, int(m_nodes.size()), &inserted);
    if (inserted) {
        m_nodes.push_back(node);
        m_intensity.push_back(node->avgIntensity(nullptr));
    }
    return index;
}

int BalanceGraph::edgeIndex(KovraEdge* edge)
{
    bool inserted = false;
    const int index = *m_edgeIndex.insert(edge, int(m_edges.size()), &inserted);
    if (inserted) {
        m_edges.push_back(edge);
        m_portion.push_back(edge->portion());
    }
    return index;
}

void BalanceGraph::addBottleneck(KovraNode* node)
{
    Bottleneck entry;
    entry.node = nodeIndex(node);

    // The signalised stop lines in front, each with the first of its own
    // edges into the bottleneck: that edge's portion is its share.
    entry.sources.begin = int(m_shares.size());
    Neighbours sources;
    collectNeighbours(node, true, &sources);
    for (KovraNode* source : qAsConst(sources)) {
        if (!isOfType(source, stoplineType))
            continue;
        int shareEdge = -1;
        for (KovraEdge* edge : source->edges()) {
            if (edge && edge->target() == node) {
                shareEdge = edgeIndex(edge);
                break;
            }
        }
        m_shares.push_back(Share{ nodeIndex(source), shareEdge });
    }
    entry.sources.end = int(m_shares.size());

    entry.leaving.begin = int(m_leaving.size());
    for (KovraEdge* edge : node->edges()) {
        KovraNode* target = edge ? edge->target() : nullptr;
        if (target && edge->source() == node)
            m_leaving.push_back(Leaving{ edgeIndex(edge), nodeIndex(target) });
    }
    entry.leaving.end = int(m_leaving.size());

    // The signalised stop lines behind, with the edges into each of them
    // as sourceEdges() lists them.
    entry.successors.begin = int(m_successors.size());
    Neighbours targets;
    collectNeighbours(node, false, &targets);
    for (KovraNode* target : qAsConst(targets)) {
        if (!isOfType(target, stoplineType))
            continue;
        Successor successor;
        successor.node = nodeIndex(target);
        successor.incoming.begin = int(m_incoming.size());
        for (KovraEdge* edge : target->edges()) {
            if (edge && edge->target() == target)
                m_incoming.push_back(edgeIndex(edge));
        }
        successor.incoming.end = int(m_incoming.size());
        m_successors.push_back(successor);
    }
    entry.successors.end = int(m_successors.size());
    m_bottlenecks.push_back(entry);
}

void BalanceGraph::addStopline(KovraNode* node)
{
    Stopline entry;
    entry.node = nodeIndex(node);
    entry.sources.begin = int(m_feeders.size());
    Neighbours sources;
    collectNeighbours(node, true, &sources);
    for (KovraNode* source : qAsConst(sources)) {
        if (isOfType(source, bottleneckType))
            m_feeders.push_back(nodeIndex(source));
    }
    entry.sources.end = int(m_feeders.size());
    m_stoplines.push_back(entry);
}

int BalanceGraph::inflow(const Bottleneck& bottleneck) const
{
    qint64 sum = 0;
    for (int i = bottleneck.sources.begin; i < bottleneck.sources.end; ++i) {
        const Share& share = m_shares[std::size_t(i)];
        const int intensity = m_intensity[std::size_t(share.node)];
        sum += share.edge < 0 ? intensity : share32(intensity, m_portion[std::size_t(share.edge)]);
    }
    return wrap32(sum);
}

// A bottleneck fed by signalised stop lines carries their outflow and hands
// it on to the successors that have no intensity yet. Returns false when
// nothing signalised feeds it.
bool BalanceGraph::takeInflow(const Bottleneck& bottleneck)
{
    const int in = inflow(bottleneck);
    if (in == 0)
        return false;
    for (int i = bottleneck.leaving.begin; i < bottleneck.leaving.end; ++i) {
        const Leaving& leaving = m_leaving[std::size_t(i)];
        const int portion = m_portion[std::size_t(leaving.edge)];
        int& target = m_intensity[std::size_t(leaving.target)];
        if (portion != 0 && target == 0)
            target = share32(in, portion);
    }
    m_intensity[std::size_t(bottleneck.node)] = in;
    return true;
}

// A bottleneck that nothing signalised feeds carries what its signalised
// successors take, and each successor's share of that sum becomes the
// portion of every edge into it.
void BalanceGraph::takeOutflow(const Bottleneck& bottleneck)
{
    qint64 sum = 0;
    for (int i = bottleneck.successors.begin; i < bottleneck.successors.end; ++i)
        sum += m_intensity[std::size_t(m_successors[std::size_t(i)].node)];
    const int outflow = wrap32(sum);
    if (outflow == 0)
        return;
    for (int i = bottleneck.successors.begin; i < bottleneck.successors.end; ++i) {
        const Successor& successor = m_successors[std::size_t(i)];
        const int count = successor.incoming.end - successor.incoming.begin;
        if (count == 0)
            continue;
        const double share = (double(m_intensity[std::size_t(successor.node)]) / outflow) / count;
        const int portion = truncToInt(share * 100);
        for (int e = successor.incoming.begin; e < successor.incoming.end; ++e) {
            const std::size_t edge = std::size_t(m_incoming[std::size_t(e)]);
            m_edges[edge]->setPortion(portion);
            m_portion[edge] = portion;
        }
    }
    m_intensity[std::size_t(bottleneck.node)] = outflow;
}

void BalanceGraph::balance(int defaultIntensity)
{
    for (int round = 0; round < 2; ++round) {
        // Bottlenecks: signalised inflow downstream, or outflow upstream.
        for (const Bottleneck& bottleneck : m_bottlenecks) {
            if (!takeInflow(bottleneck))
                takeOutflow(bottleneck);
        }
        // A stop line still at the default takes the whole intensity of the
        // bottlenecks in front of it.
        for (const Stopline& stopline : m_stoplines) {
            int& intensity = m_intensity[std::size_t(stopline.node)];
            if (intensity != defaultIntensity)
                continue;
            qint64 sum = 0;
            for (int i = stopline.sources.begin; i < stopline.sources.end; ++i)
                sum += m_intensity[std::size_t(m_feeders[std::size_t(i)])];
            if (wrap32(sum) != 0)
                intensity = wrap32(sum);
        }
        // Bottlenecks again, with the stop lines' new values.
        for (const Bottleneck& bottleneck : m_bottlenecks)
            takeInflow(bottleneck);
    }
    for (std::size_t i = 0; i < m_nodes.size(); ++i)
        m_nodes[i]->setAvgIntensity(m_intensity[i]);
}

} // namespace Kovra
