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

namespace {

// Lists up to this long are searched along; longer ones get a table.
constexpr int ShortList = 16;

template<typename Pairs>
int position(const Pairs& pairs, const QHash<Tesmo::Edge*, int>& index, Tesmo::Edge* edge)
{
    if (pairs.size() > ShortList)
        return index.value(edge, -1);
    for (int i = 0; i < pairs.size(); ++i) {
        if (pairs.at(i).first == edge)
            return i;
    }
    return -1;
}

// Enters the new last entry of `pairs` in `index`, making the table when
// the list grows long.
template<typename Pairs>
void indexLast(const Pairs& pairs, QHash<Tesmo::Edge*, int>* index)
{
    if (pairs.size() <= ShortList)
        return;
    if (index->isEmpty()) {
        // The first member of a key stays, as a search along would find it.
        for (int i = pairs.size() - 1; i >= 0; --i)
            index->insert(pairs.at(i).first, i);
    } else {
        index->insert(pairs.constLast().first, pairs.size() - 1);
    }
}

} // namespace

int LaneGroup::targetPosition(Tesmo::Edge* edge) const
{
    return position(targets, m_targetIndex, edge);
}

int LaneGroup::targetEdgePosition(Tesmo::Edge* edge) const
{
    return position(targetEdges, m_targetEdgeIndex, edge);
}

bool LaneGroup::hasTarget(Tesmo::Edge* target) const
{
    return targetPosition(target) >= 0;
}

void LaneGroup::addTargets(const QList<Target>& laneTargets)
{
    for (const Target& target : laneTargets) {
        if (targetPosition(target.first) >= 0)
            continue;
        targets.append(target);
        indexLast(targets, &m_targetIndex);
    }
}

void LaneGroup::setTargetEdge(Tesmo::Edge* target, KovraEdge* connectionEdge)
{
    const int at = targetEdgePosition(target);
    if (at >= 0) {
        targetEdges[at].second = connectionEdge;
        return;
    }
    targetEdges.append(TargetEdge(target, connectionEdge));
    indexLast(targetEdges, &m_targetEdgeIndex);
}

} // namespace Kovra
