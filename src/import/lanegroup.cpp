/*
 * Gathers a lane group's targets and connection edges in duplicate-free lists, each with a
 * position index that must be told of every append.
 */
#include "lanegroup.h"

#include "vehicleclasses.h"

namespace Kovra {

LaneGroup::LaneGroup(Tesmo::Edge* roadEdge, Tesmo::Lane* lane, const Targets& laneTargets)
    : tram(admitsTrams(lane))
    , edge(roadEdge)
    , firstLane(lane)
    , lastLane(lane)
{
    addTargets(laneTargets);
}

bool LaneGroup::hasTarget(Tesmo::Edge* target) const
{
    return m_targetPositions.find(targets, target) >= 0;
}

void LaneGroup::addTargets(const Targets& laneTargets)
{
    for (const Target& target : laneTargets) {
        if (m_targetPositions.find(targets, target.first) >= 0)
            continue;
        targets.append(target);
        // Has to follow the append, as it reads the last pair; the 17th target makes it index all
        // 17.
        m_targetPositions.appended(targets);
    }
}

void LaneGroup::setTargetEdge(Tesmo::Edge* target, KovraEdge* connectionEdge)
{
    const int at = m_targetEdgePositions.find(targetEdges, target);
    if (at >= 0) {
        // The pair keeps its position, so the index needs no update.
        targetEdges[at].second = connectionEdge;
        return;
    }
    targetEdges.append(TargetEdge(target, connectionEdge));
    m_targetEdgePositions.appended(targetEdges);
}

} // namespace Kovra
