/*
 * Forms the lane groups of a road edge in one pass over its lanes. formGroups filters the lanes
 * with qualifies, collects what each stop line leads to with laneTargets, and lets joins decide
 * whether the lane extends the current group or opens a new one. Targets are compared with all
 * that the group has gathered, signal groups and classes with its last lane alone.
 */
#include "lanegrouping.h"

#include "vehicleclasses.h"

#include "tesmoconnection.h"
#include "tesmoedge.h"
#include "tesmolane.h"
#include "tesmosignalgroup.h"
#include "tesmostopline.h"


namespace Kovra {

bool LaneGrouping::qualifies(Tesmo::Lane* lane, Tesmo::Edge* edge)
{
    return lane && edge && lane->hasStopline(nullptr) && lane->endNode() == edge->end()
        && !isClosedLane(lane);
}

LaneGrouping::LaneTargets LaneGrouping::laneTargets(Tesmo::Lane* lane, Tesmo::Edge* edge)
{
    LaneTargets result;
    Tesmo::Stopline* stopline = lane ? lane->stopline() : nullptr;
    if (!stopline)
        return result;
    // The road edges reached so far: those of result.targets.
    EdgePositions reached;
    const QList<Tesmo::Connection*> connections = stopline->connections();
    for (Tesmo::Connection* connection : connections) {
        if (!connection)
            continue;
        // Signal groups are collected before the target checks, so a connection that yields no
        // target, such as one back into `edge`, still counts when lanes are compared.
        const QList<Tesmo::SignalGroup*> groups = connection->signalGroups();
        for (Tesmo::SignalGroup* group : groups) {
            if (group && !result.signalGroups.contains(group))
                result.signalGroups.append(group);
        }
        Tesmo::Lane* endLane = connection->endLane();
        Tesmo::Edge* target = endLane ? endLane->edge() : nullptr;
        if (!target || target == edge || reached.find(result.targets, target) >= 0
            || target->carriagewaySkeleton().isEmpty())
            continue;
        result.targets.append(LaneGroup::Target(target, connection));
        reached.appended(result.targets);
    }
    return result;
}

bool LaneGrouping::joins(const LaneGroup& group, Tesmo::Lane* lane, const LaneTargets& reach,
                         const QVariant& value, const QVariant& previousValue,
                         const QList<Tesmo::SignalGroup*>& previousSignalGroups)
{
    // Two lanes without "lane_group" compare equal here and go on to the
    // three-way rule below.
    if (value != previousValue)
        return false;
    // An equal, set value is enough on its own, even when the lanes share no target.
    if (value.isValid())
        return true;

    bool sharesTarget = false;
    for (const LaneGroup::Target& target : reach.targets) {
        if (group.hasTarget(target.first)) {
            sharesTarget = true;
            break;
        }
    }
    if (!sharesTarget)
        return false;
    // After lanes showing {A, B} and then {A}, a lane showing {B} is refused, although the group
    // has shown B. A lane without signal groups passes.
    for (Tesmo::SignalGroup* signalGroup : reach.signalGroups) {
        if (!previousSignalGroups.contains(signalGroup))
            return false;
    }
    // Subset test on the flags: with 3 on the last lane and 1 here, 3 & 1 = 1 passes; the other
    // way round, 1 & 3 = 1 differs from 3 and fails.
    const quint32 classes = vehicleClasses(lane);
    return (vehicleClasses(group.lastLane) & classes) == classes;
}

std::vector<std::unique_ptr<LaneGroup>> LaneGrouping::formGroups(Tesmo::Edge* edge)
{
    std::vector<std::unique_ptr<LaneGroup>> groups;
    if (!edge)
        return groups;

    LaneGroup* current = nullptr;
    QVariant previousValue;
    QList<Tesmo::SignalGroup*> previousSignalGroups;
    const QList<Tesmo::Lane*> lanes = edge->lanes();
    for (Tesmo::Lane* lane : lanes) {
        if (!qualifies(lane, edge))
            continue;
        LaneTargets targets = laneTargets(lane, edge);
        // A lane that leads nowhere joins no group and is not the lane that
        // the next one is compared with.
        if (targets.targets.isEmpty())
            continue;
        const QVariant value = lane->property("lane_group");
        if (current && joins(*current, lane, targets, value, previousValue, previousSignalGroups)) {
            current->addTargets(targets.targets);
        } else {
            groups.push_back(std::make_unique<LaneGroup>(edge, lane, targets.targets));
            // This pointer survives growth of the vector, which moves the unique_ptrs but not the
            // groups they own.
            current = groups.back().get();
        }
        // These three change only after joins has read the values of the lane before.
        current->lastLane = lane;
        previousValue = value;
        previousSignalGroups = targets.signalGroups;
    }
    return groups;
}

} // namespace Kovra
