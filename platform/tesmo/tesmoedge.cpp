/*
 * Links two nodes by a directed edge that carries lanes and attached objects. The constructor
 * registers the edge with both nodes, and the destructor undoes this after its children are gone.
 * Lanes enter and leave through addLane() and removeLane(), while attach() records a link on both
 * sides. Turning movements are not stored: connections() derives them from the lanes' stop lines
 * on each call.
 */
#include "tesmoedge.h"

#include "tesmoconnection.h"
#include "tesmolane.h"
#include "tesmonetwork.h"
#include "tesmonode.h"
#include "tesmoroute.h"
#include "tesmostopline.h"

#include "tesmonetobject_p.h"

#include <QHash>
#include <QPointer>

namespace Tesmo {

class EdgePrivate : public NetObjectPrivate
{
public:
    // Guarded pointers turn null once a node is destroyed, so the edge's destructor skips a node
    // that went first.
    QPointer<Node> start;
    QPointer<Node> end;
    QList<Lane*> lanes;
    double slope = 0.0;
    QList<NetObject*> attached;
};

EdgePrivate* Edge::d() const
{
    return static_cast<EdgePrivate*>(record());
}

Edge::Edge(int id, Node* start, Node* end, Network* network)
    : NetObject(*new EdgePrivate, id, network)
{
    d()->start = start;
    d()->end = end;
    // Either end may be null; the flag tells the node whether the edge starts there (true) or ends
    // there (false).
    if (start)
        start->addEdge(this, true);
    if (end)
        end->addEdge(this, false);
}

Edge::~Edge()
{
    // The lanes leave lanes() as they go, so they must go while it exists.
    deleteChildrenNow();
    if (d()->start)
        d()->start->removeEdge(this);
    if (d()->end)
        d()->end->removeEdge(this);
    for (NetObject* object : qAsConst(d()->attached))
        object->removeAttachment(this);
}

QString Edge::kindName() const
{
    return QStringLiteral("edge");
}

Node* Edge::start() const
{
    return d()->start;
}

Node* Edge::end() const
{
    return d()->end;
}

const QList<Lane*>& Edge::lanes() const
{
    return d()->lanes;
}

int Edge::lanesCount() const
{
    return d()->lanes.count();
}

Lane* Edge::lane(int index) const
{
    return index >= 0 && index < d()->lanes.count() ? d()->lanes.at(index) : nullptr;
}

const GeoPolyline& Edge::carriagewaySkeleton() const
{
    return polyline();
}

void Edge::setCarriagewaySkeleton(const GeoPolyline& skeleton)
{
    setPolyline(skeleton);
}

double Edge::slope() const
{
    return d()->slope;
}

void Edge::setSlope(double percent)
{
    d()->slope = percent;
}

// Groups lane connections by target edge, in order of first appearance. Targets A, B, A give two
// movements: A with two lane connections and B with one. Each call creates new Connection objects,
// which the edge does not keep.
QList<Edge::Connection*> Edge::connections() const
{
    QList<Connection*> result;
    QHash<Edge*, Connection*> byTarget;
    for (Lane* lane : d()->lanes) {
        const Stopline* line = lane->stopline();
        if (!line)
            continue;
        for (Tesmo::Connection* laneConnection : line->connections()) {
            const Lane* endLane = laneConnection->endLane();
            Edge* target = endLane ? endLane->edge() : nullptr;
            if (!target)
                continue;
            // A reference into the hash: a new target yields null here, and the assignment below
            // fills the entry for later lanes. The first lane connection found sets the movement's
            // direction.
            Connection*& movement = byTarget[target];
            if (!movement) {
                movement = new Connection(const_cast<Edge*>(this), target,
                                          laneConnection->direction());
                result.append(movement);
            }
            movement->addLaneConnection(laneConnection);
        }
    }
    return result;
}

const QList<NetObject*>& Edge::attachedObjects() const
{
    return d()->attached;
}

void Edge::attach(NetObject* object)
{
    // A repeated attach changes nothing, so neither side gets a second entry.
    if (!object || d()->attached.contains(object))
        return;
    d()->attached.append(object);
    object->addAttachment(this);
    if (Route* route = qobject_cast<Route*>(object))
        route->addEdge(this);
}

Edge* Edge::opposite() const
{
    if (!d()->start || !d()->end)
        return nullptr;
    for (Edge* other : d()->end->outgoingEdges()) {
        // Excluding this edge matters when start and end are the same node.
        if (other != this && other->end() == d()->start)
            return other;
    }
    return nullptr;
}

void Edge::addLane(Lane* lane)
{
    d()->lanes.append(lane);
}

void Edge::removeLane(Lane* lane)
{
    d()->lanes.removeAll(lane);
}

void Edge::detach(NetObject* object)
{
    // Drops only this edge's entry; the object's own list is not touched here.
    d()->attached.removeAll(object);
}

} // namespace Tesmo
