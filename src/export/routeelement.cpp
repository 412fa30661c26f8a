// A tram route of the graph document: for each direction the stretch from
// its first to its last signalised stop line, with travel times and
// distances, and the points where the route meets each crossroad's program.

#include "kovracrossroad.h"
#include "kovranode.h"
#include "kovraroute.h"
#include "kovraroute_p.h"

#include <QJsonArray>
#include <QLatin1String>
#include <QList>
#include <QString>

namespace {

// Only a stop line inside a crossroad is under a signal program.
bool isSignalised(KovraNode* node)
{
    return node && node->crossroad() && node->type() == QLatin1String("stopline");
}

QString nodeId(KovraNode* node)
{
    return node ? node->id() : QString();
}

QJsonObject traceObject(const KovraTraceEntry& entry)
{
    QJsonObject object;
    object.insert(QLatin1String("time"), entry.time);
    object.insert(QLatin1String("dist"), entry.dist);
    object.insert(QLatin1String("nodeId"), nodeId(entry.node));
    return object;
}

// The route's meeting with the crossroad of a signalised stop line, seen
// from `direction`; the opposite direction is marked false.
QJsonObject pointObject(const KovraTraceEntry& entry, const QString& direction,
                        const QString& opposite)
{
    QJsonObject carriages;
    carriages.insert(QLatin1String("time"), entry.time);
    carriages.insert(QLatin1String("dist"), entry.dist);

    QJsonObject passage;
    passage.insert(QLatin1String("carriages"), carriages);
    passage.insert(QLatin1String("id"), entry.node->id());

    QJsonObject point;
    point.insert(opposite, false);
    point.insert(QLatin1String("id"),
                 entry.node->crossroad()->id() + QLatin1Char('_') + entry.node->id());
    point.insert(direction, passage);
    return point;
}

} // namespace

QJsonObject KovraRoute::toJson(bool /*flat*/)
{
    const QString keys[2] = { QStringLiteral("forward"), QStringLiteral("back") };

    QJsonObject result;
    QJsonObject trace;
    QJsonObject points;
    for (int direction = 0; direction < 2; ++direction) {
        const QList<KovraTraceEntry>& list = d->traces[direction];
        if (list.size() < 2)
            continue;

        // Signal coordination needs the stretch between the first and the
        // last signalised stop line only; a direction with a single one has
        // nothing to coordinate.
        int last = list.size() - 1;
        while (last > 0 && !isSignalised(list.at(last).node))
            --last;
        if (last == 0)
            continue;

        const QString& key = keys[direction];
        const QString& opposite = keys[1 - direction];
        result.insert(key, QJsonArray{ nodeId(list.first().node), nodeId(list.at(last).node) });

        QJsonArray traceArray;
        QJsonArray pointArray;
        for (int i = 0; i <= last; ++i) {
            const KovraTraceEntry& entry = list.at(i);
            traceArray.append(traceObject(entry));
            if (isSignalised(entry.node))
                pointArray.append(pointObject(entry, key, opposite));
        }
        trace.insert(key, traceArray);
        points.insert(key, pointArray);
    }

    result.insert(QLatin1String("trace"), trace);
    result.insert(QLatin1String("points"), points);
    result.insert(QLatin1String("tram"), true);
    result.insert(QLatin1String("scale"), 1);
    result.insert(QLatin1String("routeName"), d->number);
    result.insert(QLatin1String("forwardOnly"), d->traces[1].size() < 2);
    return result;
}
