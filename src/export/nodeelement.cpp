// The node element of the graph document and the node record of the
// execution document.

#include "elementenvelope.h"
#include "elementwriters.h"
#include "jsonobjectsink.h"
#include "kovraarith_p.h"
#include "kovracrossroad.h"
#include "kovraedge.h"
#include "kovranet.h"
#include "kovranode.h"
#include "kovranode_p.h"

#include <QLatin1String>
#include <QList>
#include <QVarLengthArray>

#include <algorithm>

namespace {

// The capacity written for the node: its own, else what its predecessors
// can deliver together, else the net's default.
int effectiveCapacity(KovraNode* node)
{
    int capacity = node->capacity();
    if (capacity != 0)
        return capacity;
    // The predecessors as sourceNodes() gives them, each once, walked in
    // place: every node of a city without a capacity of its own asks.
    const QList<KovraEdge*>& edges = KovraNodePrivate::get(node)->edges;
    QVarLengthArray<KovraNode*, 16> sources;
    for (KovraEdge* edge : edges) {
        KovraNode* source = edge && edge->target() == node ? edge->source() : nullptr;
        if (!source || source == node || std::find(sources.cbegin(), sources.cend(), source) != sources.cend())
            continue;
        sources.append(source);
        capacity = Kovra::add32(capacity, source->capacity());
    }
    if (capacity != 0)
        return capacity;
    if (KovraNet* net = qobject_cast<KovraNet*>(node->parent()))
        return net->defaultCapacity();
    return 0;
}

// The crossroad's per-phase values for the node: greenPhases() (a flag per
// phase) or additionalGreens() (a 0 per phase). The element lists one such
// array per program, and the graph carries a single program, so there they
// stand in an outer array of one; the flat form has them as they are.
void writeGreens(Kovra::JsonSink& sink, QLatin1String key, KovraCrossroad* crossroad, int tesmoid,
                 bool flat, bool green)
{
    sink.key(key);
    if (!flat)
        sink.beginArray();
    Kovra::writePhaseValues(crossroad, tesmoid, green, sink);
    if (!flat)
        sink.endArray();
}

// Both ends of a pedestrian crossing stand for the same crosswalk, and the
// near end carries its greens. The far end carries one program's worth of
// per-phase values without any green; the execution document leaves them
// open (null).
void writeFarEndPlaceholder(Kovra::JsonSink& sink, QLatin1String key, KovraCrossroad* crossroad,
                            bool flat, bool green)
{
    sink.key(key);
    sink.beginArray();
    sink.beginArray();
    for (int i = 0; i < crossroad->phaseCount(); ++i) {
        if (flat)
            sink.null();
        else if (green)
            sink.boolean(false);
        else
            sink.number(0);
    }
    sink.endArray();
    sink.endArray();
}

void writeEdges(Kovra::JsonSink& sink, const QList<KovraEdge*>& nodeEdges)
{
    // The execution document has no edge list of its own; the far end
    // carries the crossing's edges.
    sink.key(QLatin1String("edges"));
    sink.beginArray();
    for (KovraEdge* edge : nodeEdges) {
        if (edge)
            Kovra::writeEdge(edge, true, sink);
    }
    sink.endArray();
}

} // namespace

namespace Kovra {

void writeNode(KovraNode* node, bool flat, JsonSink& sink)
{
    KovraNodePrivate* d = KovraNodePrivate::get(node);
    // A stop line outside any crossroad is not signalised, so it is written
    // as a bottleneck, and from now on it is one.
    if (!d->crossroad && d->type == QLatin1String("stopline"))
        node->becomeBottleneck();

    KovraCrossroad* crossroad = d->crossroad;
    const bool farCrosswalkEnd = crossroad && d->type == QLatin1String("pedestrian")
            && d->id.endsWith(QLatin1String("-2"));

    if (flat)
        sink.beginObject();
    else
        ElementEnvelope::begin(sink, ElementEnvelope::Node);

    // The data keys in key order; the flat form has "group" and "position"
    // among them.
    if (crossroad) {
        if (farCrosswalkEnd)
            writeFarEndPlaceholder(sink, QLatin1String("additionalGreens"), crossroad, flat, false);
        else
            writeGreens(sink, QLatin1String("additionalGreens"), crossroad, d->tesmoid, flat, false);
    }
    // No node is written with intensity 0: one without traffic gets 1.
    sink.member(QLatin1String("avgIntensity"), d->avgIntensity == 0 ? 1 : d->avgIntensity);
    sink.member(QLatin1String("capacity"), effectiveCapacity(node));
    sink.member(QLatin1String("cycleTime"), d->cycleTime);
    if (flat && farCrosswalkEnd)
        writeEdges(sink, d->edges);
    if (crossroad) {
        if (farCrosswalkEnd)
            writeFarEndPlaceholder(sink, QLatin1String("greenPhases"), crossroad, flat, true);
        else
            writeGreens(sink, QLatin1String("greenPhases"), crossroad, d->tesmoid, flat, true);
    }
    if (flat)
        sink.member(QLatin1String("group"), QLatin1String("nodes"));
    sink.member(QLatin1String("icon"), d->icon);
    sink.key(QLatin1String("id"));
    d->id.write(sink);
    if (crossroad)
        sink.member(QLatin1String("parent"), crossroad->id());
    if (flat) {
        sink.key(QLatin1String("position"));
        ElementEnvelope::writePosition(sink, d->graphPos);
    }
    sink.member(QLatin1String("queueLimit"), 0);
    sink.member(QLatin1String("tag"), d->tag);
    const bool tramStop = d->type == QLatin1String("tramstop");
    const KovraTramRecord& tramValues = d->tramValues();
    if (tramStop)
        sink.member(QLatin1String("timeStop"), tramValues.stopTime);
    if (d->tram)
        sink.member(QLatin1String("tram"), true);
    if (tramStop)
        sink.member(QLatin1String("tramDeviation"), tramValues.tramDeviation);
    if (d->tram) {
        sink.member(QLatin1String("tramRoutes"), tramValues.routeNumbers);
        sink.member(QLatin1String("tramSchedule"), tramValues.tramSchedule);
    }
    sink.member(QLatin1String("type"), d->type);
    sink.member(QLatin1String("weight"), 1);

    if (flat)
        sink.endObject();
    else
        ElementEnvelope::end(sink, ElementEnvelope::Node, d->graphPos);
}

} // namespace Kovra

QJsonObject KovraNode::toJson(bool flat)
{
    Kovra::JsonObjectSink sink;
    Kovra::writeNode(this, flat, sink);
    return sink.object();
}
