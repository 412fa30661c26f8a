#include "kovranet.h"
#include "kovranet_p.h"

#include "kovraarith_p.h"
#include "kovraedge.h"
#include "kovranode.h"

namespace {

const QLatin1String stoplineType("stopline");
const QLatin1String bottleneckType("bottleneck");

// The registry's nodes of one type, in registry order.
QList<KovraNode*> nodesOfType(const QMultiMap<int, KovraNode*>& registry, QLatin1String type)
{
    QList<KovraNode*> result;
    for (auto it = registry.cbegin(); it != registry.cend(); ++it) {
        KovraNode* node = it.value();
        if (node && node->type() == type)
            result.append(node);
    }
    return result;
}

// What the signalised stop lines in front of `node` send into it.
int signalisedInflow(KovraNode* node)
{
    qint64 inflow = 0;
    const QList<KovraNode*> sources = node->sourceNodes();
    for (KovraNode* source : sources) {
        if (source->type() == stoplineType)
            inflow += source->avgIntensity(node);
    }
    return Kovra::wrap32(inflow);
}

// A bottleneck fed by signalised stop lines carries their outflow and hands
// it on to the successors that have no intensity yet. Returns false when
// nothing signalised feeds it.
bool takeInflow(KovraNode* node)
{
    const int inflow = signalisedInflow(node);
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
    QList<KovraNode*> successors;
    const QList<KovraNode*> targets = node->targetNodes();
    for (KovraNode* target : targets) {
        if (target->type() == stoplineType) {
            successors.append(target);
            sum += target->avgIntensity(nullptr);
        }
    }
    const int outflow = Kovra::wrap32(sum);
    if (outflow == 0)
        return;
    for (KovraNode* target : qAsConst(successors)) {
        const QList<KovraEdge*> incoming = target->sourceEdges();
        if (incoming.isEmpty())
            continue;
        const double share = (double(target->avgIntensity(nullptr)) / outflow) / incoming.size();
        const int portion = Kovra::truncToInt(share * 100);
        for (KovraEdge* edge : incoming)
            edge->setPortion(portion);
    }
    node->setAvgIntensity(outflow);
}

} // namespace

void KovraNet::fixIntensities()
{
    for (int round = 0; round < 2; ++round) {
        // Bottlenecks: signalised inflow downstream, or outflow upstream.
        for (KovraNode* node : nodesOfType(d->nodeRegistry, bottleneckType)) {
            if (!takeInflow(node))
                takeOutflow(node);
        }
        // A stop line still at the default takes the whole intensity of the
        // bottlenecks in front of it.
        const int defaultIntensity = d->defaultIntensity;
        for (KovraNode* node : nodesOfType(d->nodeRegistry, stoplineType)) {
            if (node->avgIntensity(nullptr) != defaultIntensity)
                continue;
            qint64 sum = 0;
            const QList<KovraNode*> sources = node->sourceNodes();
            for (KovraNode* source : sources) {
                if (source->type() == bottleneckType)
                    sum += source->avgIntensity(nullptr);
            }
            const int intensity = Kovra::wrap32(sum);
            if (intensity != 0)
                node->setAvgIntensity(intensity);
        }
        // Bottlenecks again, with the stop lines' new values.
        for (KovraNode* node : nodesOfType(d->nodeRegistry, bottleneckType))
            takeInflow(node);
    }
}
