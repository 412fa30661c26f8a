#ifndef LANEGROUPBUILDER_H
#define LANEGROUPBUILDER_H

#include "tesmogeopolyline.h"

#include <QList>
#include <QPair>
#include <QString>

namespace Tesmo {
class Connection;
class Edge;
class Lane;
class TrafficState;
} // namespace Tesmo

class KovraCrossroad;
class KovraEdge;
class KovraNet;
class KovraNode;
class KovraRegistry;

namespace Kovra {

struct LaneGroup;

// Turns a lane group into graph elements: the node of its stop line, a
// connection edge and a node for every road edge it leads to, the node at
// the start of its own road edge and the lane edge into the stop line; on
// tram lanes also the node of the lane's start line and one node per
// public-transport stop, which split the lane edge.
class LaneGroupBuilder
{
public:
    // Every start node made here whose road edge has an input flow in
    // `state` is appended to `inputFlows` with that flow, in the order the
    // nodes are made. `state` and `inputFlows` may be null: then no input
    // flow is recorded.
    LaneGroupBuilder(KovraNet* net, Tesmo::TrafficState* state,
                     QList<QPair<KovraNode*, int>>* inputFlows);

    // Builds `group`, whose road edge runs into the junction of `crossroad`
    // (null when the junction has none). Returns false when a graph element
    // cannot be made; the reason is then errorString() and what was made so
    // far stays in the net.
    bool build(LaneGroup* group, KovraCrossroad* crossroad);
    QString errorString() const { return m_error; }

    // Records on `node` every tram route attached to `edge` that has a
    // positive number.
    static void attachTramRoutes(Tesmo::Edge* edge, KovraNode* node);

private:
    bool makeStoplineNode(LaneGroup* group, Tesmo::Connection* connection,
                          const Tesmo::GeoPolyline& joined, KovraCrossroad* crossroad);
    KovraNode* targetNode(LaneGroup* group, Tesmo::Edge* target, Tesmo::Connection* connection);
    KovraNode* startNode(LaneGroup* group);
    bool makeStartlineNode(LaneGroup* group);
    void splitAtStops(Tesmo::Lane* lane, KovraEdge* laneEdge);

    bool fail(const QString& message);

    KovraNet* m_net;
    KovraRegistry* m_registry;
    Tesmo::TrafficState* m_state;
    QList<QPair<KovraNode*, int>>* m_inputFlows;
    // The curve from a group's stop line into one target, reused for every
    // connection: a curve is sampled every quarter metre, and allocating a
    // block that size for each of a city's connections keeps the allocator
    // busy tidying up.
    Tesmo::GeoPolyline m_joined;
    // The points of the curve that its connection edge is made from, reused
    // the same way.
    Tesmo::GeoPolyline m_simplified;
    QString m_error;
};

} // namespace Kovra

#endif // LANEGROUPBUILDER_H
