#include "elementenvelope.h"

namespace Kovra {

void ElementEnvelope::begin(JsonSink& sink, Kind kind, QLatin1String classes)
{
    sink.beginObject();
    if (kind != Crossroad)
        sink.member(QLatin1String("classes"), classes);
    sink.key(QLatin1String("data"));
    sink.beginObject();
}

void ElementEnvelope::end(JsonSink& sink, Kind kind, const QPoint& position)
{
    sink.endObject();
    sink.member(QLatin1String("grabbable"), true);
    sink.member(QLatin1String("group"), kind == Edge ? QLatin1String("edges") : QLatin1String("nodes"));
    sink.member(QLatin1String("locked"), false);
    if (kind != Edge) {
        sink.key(QLatin1String("position"));
        writePosition(sink, position);
    }
    sink.member(QLatin1String("removed"), false);
    sink.member(QLatin1String("selectable"), true);
    sink.member(QLatin1String("selected"), false);
    sink.endObject();
}

void ElementEnvelope::writePosition(JsonSink& sink, const QPoint& position)
{
    sink.beginObject();
    sink.member(QLatin1String("x"), position.x());
    sink.member(QLatin1String("y"), position.y());
    sink.endObject();
}

} // namespace Kovra
