#ifndef TESMOEDGE_H
#define TESMOEDGE_H

#include "tesmonetobject.h"
#include "tesmoturnpercentage.h"

#include <QList>

namespace Tesmo {

class Network;
class Node;
class Lane;
class Connection;
class EdgePrivate;
class EdgeConnectionPrivate;

// A road edge: a one-way road section from a start node to an end node with
// its lanes (right to left) and the carriageway skeleton (the middle of the
// carriageway in driving direction).
class TESMO_EXPORT Edge : public NetObject
{
    Q_OBJECT
public:
    // One movement from this road edge into a following road edge, made of
    // the lane connections that lead there. Not a QObject; made by
    // Edge::connections(), deleted by the caller.
    class TESMO_EXPORT Connection
    {
    public:
        Connection(Edge* from, Edge* to, int type);
        ~Connection();
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;

        Edge* from() const;
        Edge* to() const;
        // The movement's direction value: 0 U-turn, 1 left, 2 straight,
        // 3 right (that of its first lane connection).
        int type() const;

        const QList<Tesmo::Connection*>& laneConnections() const;
        void addLaneConnection(Tesmo::Connection* connection);

        // Share of the edge's traffic in percent; valid after makeFlow().
        int flowPercent() const;
        void setFlowPercent(int percent);

        // Shares 100 percent over the movements of `connections` in
        // proportion to the default turn percentages of their directions
        // (see docs/network-format.md for the exact rule).
        static void makeFlow(QList<Connection*>& connections, const TurnPercentage& defaults);

    private:
        QScopedPointer<EdgeConnectionPrivate> d;
    };

    Edge(int id, Node* start, Node* end, Network* network);
    ~Edge() override;

    QString kindName() const override;

    Node* start() const;
    Node* end() const;

    // Lanes from right to left.
    const QList<Lane*>& lanes() const;
    int lanesCount() const;
    Lane* lane(int index) const; // null outside 0..lanesCount()-1

    // The edge's shape: polyline() returns the same polyline.
    const GeoPolyline& carriagewaySkeleton() const;
    void setCarriagewaySkeleton(const GeoPolyline& skeleton);

    double slope() const; // percent, positive uphill
    void setSlope(double percent);

    // One Edge::Connection per following road edge, in the order in which
    // the lanes (right to left) and their stop lines' connections first reach
    // it. The caller owns and deletes the objects.
    QList<Connection*> connections() const;

    // Objects attached to the edge (routes that use it), in attachment order.
    const QList<NetObject*>& attachedObjects() const;
    void attach(NetObject* object); // a Route also records the edge

    // The edge that runs the opposite way between the same nodes, or null.
    Edge* opposite() const;

private:
    friend class Lane;
    friend class NetObject;
    void addLane(Lane* lane);
    void removeLane(Lane* lane);
    void detach(NetObject* object);
    EdgePrivate* d() const;
};

} // namespace Tesmo

#endif // TESMOEDGE_H
