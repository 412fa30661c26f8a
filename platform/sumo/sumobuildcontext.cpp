/*
 * Fills and searches the look-up tables that the builders share during one conversion. Edge
 * records are indexed by id once, at construction, and the record look-ups return pointers into
 * the reader's data. That data must therefore outlive the context, and its edge and lane vectors
 * must not change meanwhile.
 */
#include "sumobuildcontext_p.h"

#include "sumoadditionaldata_p.h"

namespace Tesmo {

SumoBuildContext::SumoBuildContext(const SumoNetData& net, Network* network, SumoReport* report)
    : net(net)
    , network(network)
    , report(report)
{
    edgeRecords.reserve(net.edges.size());
    // When two edges have the same id, the later one wins, because insert() replaces the value.
    for (int i = 0; i < net.edges.size(); ++i)
        edgeRecords.insert(net.edges.at(i).id, i);
}

QString SumoBuildContext::errorAt(int line, const QString& reason) const
{
    return errorAt(SumoSource{net.fileName, line}, reason);
}

QString SumoBuildContext::errorAt(const SumoSource& source, const QString& reason)
{
    return QStringLiteral("%1:%2: %3").arg(source.file, QString::number(source.line), reason);
}

void SumoBuildContext::addLink(const QString& tl, const SumoLink& link)
{
    // This test has to come before links[tl], which creates the entry and would make a new light
    // look already met.
    if (!links.contains(tl))
        linkedTrafficLights.append(tl);
    links[tl].append(link);
}

const SumoEdgeRecord* SumoBuildContext::edgeRecord(const QString& id) const
{
    const auto it = edgeRecords.constFind(id);
    return it == edgeRecords.constEnd() ? nullptr : &net.edges.at(it.value());
}

const SumoLaneRecord* SumoBuildContext::laneRecord(const QString& edgeId, int index) const
{
    const SumoEdgeRecord* edge = edgeRecord(edgeId);
    if (!edge)
        return nullptr;
    // SUMO writes lanes in index order; search in case a file does not.
    if (index >= 0 && index < edge->lanes.size() && edge->lanes.at(index).index == index)
        return &edge->lanes.at(index);
    for (const SumoLaneRecord& lane : edge->lanes) {
        if (lane.index == index)
            return &lane;
    }
    return nullptr;
}

} // namespace Tesmo
