#include "elementenvelope.h"

#include <cstddef>

namespace Kovra {

void ElementEnvelope::begin(JsonSink& sink, Kind kind, QLatin1String classes)
{
    sink.beginObject();
    if (kind != Crossroad)
        sink.member(QLatin1String("classes"), classes);
    sink.key(QLatin1String("data"));
    sink.beginObject();
}

namespace {

using Fixed = JsonSink::FixedMember;

// The flags around the position of a node or a crossroad, and the whole
// rest of an edge's envelope, which has no position: the same for every
// element, so a text sink writes each run as one piece.
const Fixed nodeFlagsBefore[] = {
    { QLatin1String("grabbable"), Fixed::True, QLatin1String() },
    { QLatin1String("group"), Fixed::Text, QLatin1String("nodes") },
    { QLatin1String("locked"), Fixed::False, QLatin1String() },
};
const Fixed nodeFlagsAfter[] = {
    { QLatin1String("removed"), Fixed::False, QLatin1String() },
    { QLatin1String("selectable"), Fixed::True, QLatin1String() },
    { QLatin1String("selected"), Fixed::False, QLatin1String() },
};
const Fixed edgeFlags[] = {
    { QLatin1String("grabbable"), Fixed::True, QLatin1String() },
    { QLatin1String("group"), Fixed::Text, QLatin1String("edges") },
    { QLatin1String("locked"), Fixed::False, QLatin1String() },
    { QLatin1String("removed"), Fixed::False, QLatin1String() },
    { QLatin1String("selectable"), Fixed::True, QLatin1String() },
    { QLatin1String("selected"), Fixed::False, QLatin1String() },
};

template<std::size_t Count>
void writeFixed(JsonSink& sink, const Fixed (&members)[Count])
{
    sink.fixedMembers(members, int(Count));
}

} // namespace

void ElementEnvelope::end(JsonSink& sink, Kind kind, const QPoint& position)
{
    sink.endObject();
    if (kind == Edge) {
        writeFixed(sink, edgeFlags);
    } else {
        writeFixed(sink, nodeFlagsBefore);
        sink.key(QLatin1String("position"));
        writePosition(sink, position);
        writeFixed(sink, nodeFlagsAfter);
    }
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
