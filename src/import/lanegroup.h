#ifndef LANEGROUP_H
#define LANEGROUP_H

#include "edgepositions.h"

#include <QPair>
#include <QVector>

namespace Tesmo {
class Connection;
class Edge;
class Lane;
} // namespace Tesmo

class KovraEdge;
class KovraNode;

namespace Kovra {

// One approach to a junction: neighbouring lanes of a road edge that end at
// its stop lines and act as one. The record lives only while a road network
// is imported; the import driver owns it.
//
// The targets and the target edges keep the order in which they were
// entered. That order decides which lane connection gives the group its
// stop-line node and in which order nodes and edges are created, so keeping
// it (instead of a hash order) makes every import of the same network give
// the same graph.
struct LaneGroup
{
    // A road edge that the group leads to, with the first lane connection
    // found that reaches it.
    using Target = QPair<Tesmo::Edge*, Tesmo::Connection*>;
    // A target road edge with the connection edge made for it.
    using TargetEdge = QPair<Tesmo::Edge*, KovraEdge*>;
    // In one block each: a list of pairs would allocate every pair apart.
    using Targets = QVector<Target>;
    using TargetEdges = QVector<TargetEdge>;

    LaneGroup(Tesmo::Edge* roadEdge, Tesmo::Lane* lane, const Targets& laneTargets);

    bool hasTarget(Tesmo::Edge* edge) const;
    // Enters the targets that the group does not lead to yet; a target it
    // already holds keeps its lane connection.
    void addTargets(const Targets& laneTargets);
    // The connection edge made for `edge`; an earlier one is replaced.
    void setTargetEdge(Tesmo::Edge* edge, KovraEdge* connectionEdge);

    int portionSum = 0;
    bool tram = false;
    Tesmo::Edge* edge = nullptr;
    Targets targets;
    Tesmo::Lane* firstLane = nullptr;
    Tesmo::Lane* lastLane = nullptr;
    int laneCount = 0;
    double width = 0.0;
    KovraNode* stoplineNode = nullptr;
    TargetEdges targetEdges;

private:
    EdgePositions m_targetPositions;
    EdgePositions m_targetEdgePositions;
};

} // namespace Kovra

#endif // LANEGROUP_H
