#include "lanegroup.h"

#include "vehicleclasses.h"

namespace Kovra {

LaneGroup::LaneGroup(Tesmo::Edge* roadEdge, Tesmo::Lane* lane, const QList<Target>& laneTargets)
    : tram(admitsTrams(lane))
    , edge(roadEdge)
    , firstLane(lane)
    , lastLane(lane)
{
    addTargets(laneTargets);
}

bool LaneGroup::hasTarget(Tesmo::Edge* target) const
{
    return m_targetIndex.contains(target);
}

void LaneGroup::addTargets(const QList<Target>& laneTargets)
{
    for (const Target& target : laneTargets) {
        if (m_targetIndex.contains(target.first))
            continue;
        m_targetIndex.insert(target.first, targets.size());
        targets.append(target);
    }
}

void LaneGroup::setTargetEdge(Tesmo::Edge* target, KovraEdge* connectionEdge)
{
    const auto it = m_targetEdgeIndex.constFind(target);
    if (it != m_targetEdgeIndex.constEnd()) {
        targetEdges[it.value()].second = connectionEdge;
        return;
    }
    m_targetEdgeIndex.insert(target, targetEdges.size());
    targetEdges.append(TargetEdge(target, connectionEdge));
}

} // namespace Kovra
