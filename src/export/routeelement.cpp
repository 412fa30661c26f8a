// A tram route of the graph document: for each direction the stretch from
// its first to its last signalised stop line, with travel times and
// distances, and the points where the route meets each crossroad's program.

#include "elementwriters.h"
#include "jsonobjectsink.h"
#include "kovracrossroad.h"
#include "kovranode.h"
#include "kovraroute.h"
#include "kovraroute_p.h"

#include <QLatin1String>
#include <QList>
#include <QString>

namespace {

// The directions in key order: "back" (the back list) sorts before
// "forward" (the forward list).
constexpr int Back = 1;
constexpr int Forward = 0;
const QLatin1String Keys[2] = { QLatin1String("forward"), QLatin1String("back") };

// Only a stop line inside a crossroad is under a signal program.
bool isSignalised(KovraNode* node)
{
    return node && node->crossroad() && node->type() == QLatin1String("stopline");
}

QString nodeId(KovraNode* node)
{
    return node ? node->id() : QString();
}

// The index of the last signalised entry of a direction: the end of the
// stretch that signal coordination needs. 0 when the direction has nothing
// to coordinate (fewer than two entries, or a single signalised stop line),
// and so is not written.
int stretchEnd(const QList<KovraTraceEntry>& list)
{
    if (list.size() < 2)
        return 0;
    int last = list.size() - 1;
    while (last > 0 && !isSignalised(list.at(last).node))
        --last;
    return last;
}

void writeTrace(Kovra::JsonSink& sink, const QList<KovraTraceEntry>& list, int last)
{
    sink.beginArray();
    for (int i = 0; i <= last; ++i) {
        const KovraTraceEntry& entry = list.at(i);
        sink.beginObject();
        sink.member(QLatin1String("dist"), entry.dist);
        sink.member(QLatin1String("nodeId"), nodeId(entry.node));
        sink.member(QLatin1String("time"), entry.time);
        sink.endObject();
    }
    sink.endArray();
}

// The route's meeting with the crossroad of a signalised stop line, seen
// from `direction`; the opposite direction is marked false.
void writePassage(Kovra::JsonSink& sink, const KovraTraceEntry& entry)
{
    sink.beginObject();
    sink.key(QLatin1String("carriages"));
    sink.beginObject();
    sink.member(QLatin1String("dist"), entry.dist);
    sink.member(QLatin1String("time"), entry.time);
    sink.endObject();
    sink.member(QLatin1String("id"), entry.node->id());
    sink.endObject();
}

void writePoints(Kovra::JsonSink& sink, const QList<KovraTraceEntry>& list, int last, int direction)
{
    sink.beginArray();
    for (int i = 0; i <= last; ++i) {
        const KovraTraceEntry& entry = list.at(i);
        if (!isSignalised(entry.node))
            continue;
        KovraNode* node = entry.node;
        sink.beginObject();
        if (direction == Back) {
            sink.key(Keys[Back]);
            writePassage(sink, entry);
            sink.member(Keys[Forward], false);
        } else {
            sink.member(Keys[Back], false);
            sink.key(Keys[Forward]);
            writePassage(sink, entry);
        }
        sink.member(QLatin1String("id"),
                    node->crossroad()->id() + QLatin1Char('_') + node->id());
        sink.endObject();
    }
    sink.endArray();
}

} // namespace

namespace Kovra {

void writeRoute(KovraRoute* route, JsonSink& sink)
{
    const KovraRoutePrivate* d = KovraRoutePrivate::get(route);
    const int last[2] = { stretchEnd(d->traces[Forward]), stretchEnd(d->traces[Back]) };
    const int directions[2] = { Back, Forward };

    sink.beginObject();
    for (int direction : directions) {
        if (last[direction] == 0)
            continue;
        const QList<KovraTraceEntry>& list = d->traces[direction];
        sink.key(Keys[direction]);
        sink.beginArray();
        sink.string(nodeId(list.first().node));
        sink.string(nodeId(list.at(last[direction]).node));
        sink.endArray();
    }
    sink.member(QLatin1String("forwardOnly"), d->traces[Back].size() < 2);
    sink.key(QLatin1String("points"));
    sink.beginObject();
    for (int direction : directions) {
        if (last[direction] > 0) {
            sink.key(Keys[direction]);
            writePoints(sink, d->traces[direction], last[direction], direction);
        }
    }
    sink.endObject();
    sink.member(QLatin1String("routeName"), d->number);
    sink.member(QLatin1String("scale"), 1);
    sink.key(QLatin1String("trace"));
    sink.beginObject();
    for (int direction : directions) {
        if (last[direction] > 0) {
            sink.key(Keys[direction]);
            writeTrace(sink, d->traces[direction], last[direction]);
        }
    }
    sink.endObject();
    sink.member(QLatin1String("tram"), true);
    sink.endObject();
}

} // namespace Kovra

QJsonObject KovraRoute::toJson(bool /*flat*/)
{
    Kovra::JsonObjectSink sink;
    Kovra::writeRoute(this, sink);
    return sink.object();
}
