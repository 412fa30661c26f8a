#include "kovranet.h"
#include "kovranet_p.h"

#include "kovraarith_p.h"
#include "kovraedge.h"
#include "kovranode.h"
#include "kovraprefetch_p.h"

#include <QVarLengthArray>

#include <algorithm>

namespace {

const QLatin1String stoplineType("stopline");
const QLatin1String bottleneckType("bottleneck");

// The neighbours of a node as sourceNodes() and targetNodes() list them
// (each once, in the order of the node's edges, never the node itself),
// gathered without building lists: balancing visits every node of a city
// several times.
using Neighbours = QVarLengthArray<KovraNode*, 16>;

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

// The registry's nodes of one type, in registry order.
QList<KovraNode*> nodesOfType(const KovraRegistry& registry, QLatin1String type)
{
    QList<KovraNode*> result;
    for (KovraNode* node : registry.allNodes()) {
        if (node && node->type() == type)
            result.append(node);
    }
    return result;
}

// What the nodes of `type` in front of `node` send: the sum of their
// intensities, each node's share towards `shareTo` when that is not null.
int inflowFrom(KovraNode* node, QLatin1String type, KovraNode* shareTo)
{
    qint64 inflow = 0;
    Neighbours sources;
    collectNeighbours(node, true, &sources);
    for (KovraNode* source : qAsConst(sources)) {
        if (source->type() == type)
            inflow += source->avgIntensity(shareTo);
    }
    return Kovra::wrap32(inflow);
}

// A bottleneck fed by signalised stop lines carries their outflow and hands
// it on to the successors that have no intensity yet. Returns false when
// nothing signalised feeds it.
bool takeInflow(KovraNode* node)
{
    // What the signalised stop lines in front of the bottleneck send into it.
    const int inflow = inflowFrom(node, stoplineType, node);
    if (inflow == 0)
        return false;
    const QList<KovraEdge*> edges = node->edges();
    for (KovraEdge* edge : edges) {
        KovraNode* target = edge ? edge->target() : nullptr;
        if (!target || edge->source() != node || edge->portion() == 0)
            continue;
        if (target->avgIntensity(nullptr) == 0)
            target->setAvgIntensity(Kovra::share32(inflow, edge->portion()));
    }
    node->setAvgIntensity(inflow);
    return true;
}

// A bottleneck that nothing signalised feeds carries what its signalised
// successors take, and each successor's share of that sum becomes the
// portion of every edge into it.
void takeOutflow(KovraNode* node)
{
    qint64 sum = 0;
    Neighbours successors;
    Neighbours targets;
    collectNeighbours(node, false, &targets);
    for (KovraNode* target : qAsConst(targets)) {
        if (target->type() == stoplineType) {
            successors.append(target);
            sum += target->avgIntensity(nullptr);
        }
    }
    const int outflow = Kovra::wrap32(sum);
    if (outflow == 0)
        return;
    for (KovraNode* target : qAsConst(successors)) {
        // The edges into the successor, as sourceEdges() lists them.
        QVarLengthArray<KovraEdge*, 16> incoming;
        const QList<KovraEdge*>& edges = target->edges();
        for (KovraEdge* edge : edges) {
            if (edge && edge->target() == target)
                incoming.append(edge);
        }
        if (incoming.isEmpty())
            continue;
        const double share = (double(target->avgIntensity(nullptr)) / outflow) / incoming.size();
        const int portion = Kovra::truncToInt(share * 100);
        for (KovraEdge* edge : qAsConst(incoming))
            edge->setPortion(portion);
    }
    node->setAvgIntensity(outflow);
}

} // namespace

void KovraNet::fixIntensities()
{
    // Balancing changes intensities and portions, never a node's type: the
    // two lists hold for every pass.
    const QList<KovraNode*> bottlenecks = nodesOfType(d->registry, bottleneckType);
    const QList<KovraNode*> stoplines = nodesOfType(d->registry, stoplineType);
    for (int round = 0; round < 2; ++round) {
        // Bottlenecks: signalised inflow downstream, or outflow upstream.
        Kovra::visitPrefetched(bottlenecks.cbegin(), bottlenecks.cend(), [](KovraNode* node) {
            if (!takeInflow(node))
                takeOutflow(node);
        });
        // A stop line still at the default takes the whole intensity of the
        // bottlenecks in front of it.
        const int defaultIntensity = d->defaultIntensity;
        Kovra::visitPrefetched(stoplines.cbegin(), stoplines.cend(), [defaultIntensity](KovraNode* node) {
            if (node->avgIntensity(nullptr) != defaultIntensity)
                return;
            const int intensity = inflowFrom(node, bottleneckType, nullptr);
            if (intensity != 0)
                node->setAvgIntensity(intensity);
        });
        // Bottlenecks again, with the stop lines' new values.
        Kovra::visitPrefetched(bottlenecks.cbegin(), bottlenecks.cend(), [](KovraNode* node) { takeInflow(node); });
    }
}
