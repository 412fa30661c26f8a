// The node element of the graph document and the node record of the
// execution document.

#include "elementenvelope.h"
#include "kovraarith_p.h"
#include "kovracrossroad.h"
#include "kovraedge.h"
#include "kovranet.h"
#include "kovranode.h"
#include "kovranode_p.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QLatin1String>
#include <QList>

namespace {

// `value` as the only element of an array.
QJsonArray inArray(const QJsonValue& value)
{
    QJsonArray array;
    array.append(value);
    return array;
}

// The capacity written for the node: its own, else what its predecessors
// can deliver together, else the net's default.
int effectiveCapacity(KovraNode* node)
{
    int capacity = node->capacity();
    if (capacity != 0)
        return capacity;
    const QList<KovraNode*> sources = node->sourceNodes();
    for (KovraNode* source : sources)
        capacity = Kovra::add32(capacity, source->capacity());
    if (capacity != 0)
        return capacity;
    if (KovraNet* net = qobject_cast<KovraNet*>(node->parent()))
        return net->defaultCapacity();
    return 0;
}

// Both ends of a pedestrian crossing stand for the same crosswalk, and the
// near end carries its greens. The far end carries one program's worth of
// per-phase values without any green; the execution document leaves them
// open (null).
void writeFarCrosswalkGreens(QJsonObject& data, KovraCrossroad* crossroad, bool flat)
{
    QJsonArray greens;
    QJsonArray additional;
    for (int i = 0; i < crossroad->phaseCount(); ++i) {
        greens.append(flat ? QJsonValue() : QJsonValue(false));
        additional.append(flat ? QJsonValue() : QJsonValue(0));
    }
    data.insert(QLatin1String("greenPhases"), inArray(greens));
    data.insert(QLatin1String("additionalGreens"), inArray(additional));
}

} // namespace

QJsonObject KovraNode::toJson(bool flat)
{
    // A stop line outside any crossroad is not signalised, so it is written
    // as a bottleneck, and from now on it is one.
    if (d->type == QLatin1String("stopline") && !d->crossroad) {
        d->type = QStringLiteral("bottleneck");
        d->icon = QStringLiteral("v");
    }

    Kovra::ElementEnvelope envelope(Kovra::ElementEnvelope::Node, flat, d->graphPos);
    QJsonObject& data = envelope.data();

    data.insert(QLatin1String("id"), d->id);
    data.insert(QLatin1String("tag"), d->tag);
    data.insert(QLatin1String("type"), d->type);
    data.insert(QLatin1String("icon"), d->icon);
    data.insert(QLatin1String("capacity"), effectiveCapacity(this));
    // No node is written with intensity 0: one without traffic gets 1.
    data.insert(QLatin1String("avgIntensity"), d->avgIntensity == 0 ? 1 : d->avgIntensity);
    data.insert(QLatin1String("cycleTime"), d->cycleTime);
    data.insert(QLatin1String("weight"), 1);
    data.insert(QLatin1String("queueLimit"), 0);

    if (d->tram) {
        data.insert(QLatin1String("tram"), true);
        data.insert(QLatin1String("tramSchedule"), d->tramSchedule);
        data.insert(QLatin1String("tramRoutes"), d->routeNumbers);
    }
    if (d->type == QLatin1String("tramstop")) {
        data.insert(QLatin1String("timeStop"), d->stopTime);
        data.insert(QLatin1String("tramDeviation"), d->tramDeviation);
    }

    if (KovraCrossroad* crossroad = d->crossroad) {
        data.insert(QLatin1String("parent"), crossroad->id());
        const bool farCrosswalkEnd = d->type == QLatin1String("pedestrian")
                && d->id.endsWith(QLatin1String("-2"));
        if (farCrosswalkEnd) {
            writeFarCrosswalkGreens(data, crossroad, flat);
            if (flat) {
                // The execution document has no edge list of its own; the
                // far end carries the crossing's edges.
                QJsonArray edges;
                const QList<KovraEdge*> nodeEdges = d->edges;
                for (KovraEdge* edge : nodeEdges) {
                    if (edge)
                        edges.append(edge->toJson(true));
                }
                data.insert(QLatin1String("edges"), edges);
            }
        } else if (flat) {
            data.insert(QLatin1String("greenPhases"), crossroad->greenPhases(d->tesmoid));
            data.insert(QLatin1String("additionalGreens"), crossroad->additionalGreens(d->tesmoid));
        } else {
            // The element lists one program's values per program; the graph
            // carries a single program.
            data.insert(QLatin1String("greenPhases"),
                        inArray(crossroad->greenPhases(d->tesmoid)));
            data.insert(QLatin1String("additionalGreens"),
                        inArray(crossroad->additionalGreens(d->tesmoid)));
        }
    }

    return envelope.take();
}
