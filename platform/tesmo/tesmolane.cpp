#include "tesmolane.h"

#include "tesmoedge.h"
#include "tesmonode.h"
#include "tesmostopline.h"

#include "tesmonetobject_p.h"

#include <QPointer>

namespace Tesmo {

class LanePrivate : public NetObjectPrivate
{
public:
    // The flags side by side, so that the record stays within the
    // allocator's next smaller size (a city has hundreds of thousands).
    bool endNodeSet = false;
    bool lengthSet = false;
    Lane::VehicleClasses allowed = Lane::RoadVehicles;
    QPointer<Edge> edge;
    QPointer<Node> endNode;
    double width = 3.5;
    double length = 0.0;
    double maxSpeed = 50.0;
    // Plain pointers, which a dying line clears, so that lines carry no
    // shared count for weak references (a city has hundreds of thousands).
    Stopline* startline = nullptr;
    Stopline* stopline = nullptr;
};

LanePrivate* Lane::d() const
{
    return static_cast<LanePrivate*>(record());
}

Lane::Lane(int id, Edge* edge)
    : NetObject(*new LanePrivate, id, edge)
{
    d()->edge = edge;
    if (edge)
        edge->addLane(this);
}

Lane::~Lane()
{
    if (d()->edge)
        d()->edge->removeLane(this);
}

QString Lane::kindName() const
{
    return QStringLiteral("lane");
}

Edge* Lane::edge() const
{
    return d()->edge;
}

Lane::VehicleClasses Lane::allowed() const
{
    return d()->allowed;
}

void Lane::setAllowed(VehicleClasses classes)
{
    d()->allowed = classes;
}

Node* Lane::endNode() const
{
    if (d()->endNodeSet)
        return d()->endNode;
    return d()->edge ? d()->edge->end() : nullptr;
}

void Lane::setEndNode(Node* node)
{
    d()->endNodeSet = true;
    d()->endNode = node;
}

void Lane::clearEndNode()
{
    d()->endNodeSet = false;
    d()->endNode = nullptr;
}

bool Lane::hasOwnEndNode() const
{
    return d()->endNodeSet;
}

bool Lane::hasStopline(Node* node) const
{
    if (!d()->stopline)
        return false;
    return !node || endNode() == node;
}

Lane* Lane::left(bool acrossMedian) const
{
    if (!d()->edge)
        return nullptr;
    const QList<Lane*>& lanes = d()->edge->lanes();
    const int i = lanes.indexOf(const_cast<Lane*>(this));
    if (i >= 0 && i + 1 < lanes.count())
        return lanes.at(i + 1);
    if (!acrossMedian)
        return nullptr;
    // Seen from the leftmost lane, the next lane to the left is the leftmost
    // lane of the carriageway that runs the other way.
    const Edge* opposite = d()->edge->opposite();
    return opposite && !opposite->lanes().isEmpty() ? opposite->lanes().constLast() : nullptr;
}

Lane* Lane::right() const
{
    const int i = index();
    return i > 0 ? d()->edge->lanes().at(i - 1) : nullptr;
}

int Lane::index() const
{
    return d()->edge ? d()->edge->lanes().indexOf(const_cast<Lane*>(this)) : -1;
}

double Lane::width() const
{
    return d()->width;
}

void Lane::setWidth(double width)
{
    d()->width = width;
}

double Lane::length() const
{
    return d()->lengthSet ? d()->length : fullSkeleton().length();
}

void Lane::setLength(double length)
{
    d()->length = length;
    d()->lengthSet = true;
}

bool Lane::hasOwnLength() const
{
    return d()->lengthSet;
}

double Lane::maxSpeed() const
{
    return d()->maxSpeed;
}

void Lane::setMaxSpeed(double speed)
{
    d()->maxSpeed = speed;
}

Stopline* Lane::startline() const
{
    return d()->startline;
}

Stopline* Lane::stopline() const
{
    return d()->stopline;
}

GeoPolyline Lane::fullSkeleton() const
{
    GeoPolyline points = polyline();
    // A line without a position of its own lies at the skeleton's end
    // already; only lines placed elsewhere extend the lane.
    if (d()->startline && d()->startline->hasOwnPosition()) {
        const QPointF p = d()->startline->position();
        if (points.isEmpty() || points.constFirst() != p)
            points.prepend(p);
    }
    if (d()->stopline && d()->stopline->hasOwnPosition()) {
        const QPointF p = d()->stopline->position();
        if (points.isEmpty() || points.constLast() != p)
            points.append(p);
    }
    return points;
}

void Lane::setLine(Stopline* line)
{
    if (line->role() == Stopline::StartLine)
        d()->startline = line;
    else
        d()->stopline = line;
}

void Lane::forgetLine(const Stopline* line)
{
    if (d()->startline == line)
        d()->startline = nullptr;
    if (d()->stopline == line)
        d()->stopline = nullptr;
}

} // namespace Tesmo
