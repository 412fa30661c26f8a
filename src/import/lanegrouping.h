#ifndef LANEGROUPING_H
#define LANEGROUPING_H

#include "lanegroup.h"

#include <QList>
#include <QVariant>

#include <memory>
#include <vector>

namespace Tesmo {
class Edge;
class Lane;
class SignalGroup;
} // namespace Tesmo

namespace Kovra {

// The rule that gathers the lanes at the end of a road edge into lane
// groups. Lanes are visited right to left; a lane joins the group of the lane
// before it when both carry the same "lane_group" value, or, when neither
// carries one, when it leads where the group already leads, shows no signal
// group that the lane before it did not show, and admits no vehicle class
// that the group's last lane does not admit.
class LaneGrouping
{
public:
    // What a lane's stop line leads to: the road edges reached (each with the
    // first lane connection that reaches it, in connection order) and the
    // signal groups of all its lane connections (each once, in order).
    struct LaneTargets
    {
        LaneGroup::Targets targets;
        QList<Tesmo::SignalGroup*> signalGroups;
    };

    // The lane groups of `edge` in lane order. Grouping reads only the road
    // network, so the groups can be formed before any of them is built.
    static std::vector<std::unique_ptr<LaneGroup>> formGroups(Tesmo::Edge* edge);

    // Whether `lane` ends at a stop line at the end of `edge` and is open.
    static bool qualifies(Tesmo::Lane* lane, Tesmo::Edge* edge);
    // The targets of `lane`, leaving out lane connections back into `edge`
    // and into road edges without a carriageway skeleton.
    static LaneTargets laneTargets(Tesmo::Lane* lane, Tesmo::Edge* edge);

private:
    static bool joins(const LaneGroup& group, Tesmo::Lane* lane, const LaneTargets& reach,
                      const QVariant& value, const QVariant& previousValue,
                      const QList<Tesmo::SignalGroup*>& previousSignalGroups);
};

} // namespace Kovra

#endif // LANEGROUPING_H
