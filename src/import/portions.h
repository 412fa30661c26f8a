#ifndef PORTIONS_H
#define PORTIONS_H

#include "tesmoedge.h"
#include "tesmoturnpercentage.h"

#include <QList>

namespace Tesmo {
class TrafficState;
} // namespace Tesmo

class KovraNet;

namespace Kovra {

struct LaneGroup;

// Turn portions and capacities of one road edge, once its lane groups are
// built: which share of each group's traffic takes each of its connection
// edges, the capacity of each group's stop line, and the capacity of the
// road edge's start node.
class Portions
{
public:
    // `groups` are the built lane groups of `edge` in the order they were
    // formed; `state` may be null, and then the movements share the flow by
    // the default turn percentages.
    static void assign(KovraNet* net, Tesmo::Edge* edge, const QList<LaneGroup*>& groups,
                       Tesmo::TrafficState* state, const Tesmo::TurnPercentage& defaults);

    // Whether a movement takes no share of the flow: one that starts only on
    // a closed lane, or that leads into a tram-only road of one lane.
    static bool takesNoShare(const Tesmo::Edge::Connection* movement);

    // Lanes of `edge` that are open and not reserved for trams.
    static int usableLaneCount(const Tesmo::Edge* edge);

private:
    using Movements = QList<Tesmo::Edge::Connection*>;

    static void setPortions(const Movements& movements, const QList<LaneGroup*>& groups,
                            Tesmo::TrafficState* state, int usableLanes);
    static int capacity(LaneGroup* group, const Movements& movements);
    static int mixedCapacity(LaneGroup* group, const Movements& movements);
    static void setStartNodeCapacity(KovraNet* net, Tesmo::Edge* edge, int groupCount);
};

} // namespace Kovra

#endif // PORTIONS_H
