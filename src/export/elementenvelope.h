#ifndef ELEMENTENVELOPE_H
#define ELEMENTENVELOPE_H

#include "supportjsonsink.h"

#include <QPoint>

namespace Kovra {

using Support::JsonSink;

// The envelope of a graph-editor element around its data keys. The writer
// of each kind calls beginElement(), writes its data keys, and calls
// endElement(); together they give the element's members in key order:
//
//   node       "classes", "data", "grabbable", "group", "locked", "position",
//              "removed", "selectable", "selected"
//   crossroad  the same without "classes"
//   edge       the same without "position"
//
// The flat form of the execution document has no envelope: its writers put
// "group" and "position" among the data keys themselves.
class ElementEnvelope
{
public:
    enum Kind { Node, Crossroad, Edge };

    // Opens the element, writes "classes" (nodes and edges; a crossroad has
    // none) and opens the "data" object.
    static void begin(JsonSink& sink, Kind kind, QLatin1String classes = QLatin1String(""));
    // Closes "data" and writes the rest of the envelope. No object of the
    // graph is ever selected, locked or removed: every element gets the
    // same flags. `position` is ignored for edges.
    static void end(JsonSink& sink, Kind kind, const QPoint& position = QPoint());

    // {"x": x, "y": y}: the "position" of nodes and crossroads.
    static void writePosition(JsonSink& sink, const QPoint& position);
};

} // namespace Kovra

#endif // ELEMENTENVELOPE_H
