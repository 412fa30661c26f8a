#ifndef ELEMENTWRITERS_H
#define ELEMENTWRITERS_H

#include "supportjsonsink.h"

class KovraCrossroad;
class KovraEdge;
class KovraNode;
class KovraRoute;

namespace Kovra {

using Support::JsonSink;

// The JSON of each kind of graph object, described once for both of its
// destinations: the toJson() of the object (through a JsonObjectSink) and
// the documents, written as text straight from the graph (through a
// JsonTextWriter). `flat` chooses the flat form of the execution document
// over the element form of the graph document.

// Writing a node can change it: a stop line outside any crossroad is turned
// into a bottleneck first.
void writeNode(KovraNode* node, bool flat, JsonSink& sink);
void writeEdge(KovraEdge* edge, bool flat, JsonSink& sink);
void writeCrossroad(KovraCrossroad* crossroad, bool flat, JsonSink& sink);
// An array of the crossroad's values per phase for the stop line or
// crosswalk `objectId`: whether the phase is green for it (`green` true),
// or a 0 for each phase.
void writePhaseValues(KovraCrossroad* crossroad, int objectId, bool green, JsonSink& sink);
void writeRoute(KovraRoute* route, JsonSink& sink);

} // namespace Kovra

#endif // ELEMENTWRITERS_H
