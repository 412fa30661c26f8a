#ifndef TESMOLANE_H
#define TESMOLANE_H

#include "tesmonetobject.h"

#include <QFlags>

namespace Tesmo {

class Edge;
class Node;
class Stopline;
class PtStop;
class LanePrivate;

// A lane of a road edge. Lanes of an edge are ordered from right to left;
// the lane's polyline (polyline accessor) is its skeleton in driving
// direction. Children: its start line and stop line (Stopline) and its
// public-transport stops (PtStop). Dynamic property "lane_group": lanes
// with equal values form one approach at the stop line.
class TESMO_EXPORT Lane : public NetObject
{
    Q_OBJECT
public:
    enum VehicleClass : quint32 {
        Car = 0x1,
        Bus = 0x2,
        Truck = 0x4,
        Motorcycle = 0x8,
        Taxi = 0x10,
        Emergency = 0x20,
        Delivery = 0x40,
        Coach = 0x80,
        Bicycle = 0x100,
        Pedestrian = 0x200,
        Rail = 0x1000,
        Tram = 0x2000,
        // A lane closed to through traffic (parking strip, works, a lane
        // that only a closure lets through): it never forms an approach and
        // its movements take no share of the flow.
        Closed = 0x100000,
        RoadVehicles = Car | Bus | Truck | Motorcycle | Taxi | Emergency | Delivery | Coach
    };
    Q_DECLARE_FLAGS(VehicleClasses, VehicleClass)
    Q_FLAG(VehicleClasses)

    // Creates the lane as a child of `edge` and appends it to the edge's
    // lanes(), i.e. lanes are created from right to left.
    Lane(int id, Edge* edge);
    ~Lane() override;

    QString kindName() const override;

    Edge* edge() const;

    VehicleClasses allowed() const;
    void setAllowed(VehicleClasses classes);

    // The junction where the lane ends: normally its edge's end(); a lane
    // may end at another node (a lane that ends before the junction) or
    // nowhere (null).
    Node* endNode() const;
    // Makes the lane end at `node`; a null node makes it end nowhere.
    void setEndNode(Node* node);
    void clearEndNode(); // back to the edge's end()
    // True after setEndNode(), false when the lane follows its edge's end().
    bool hasOwnEndNode() const;

    // True when the lane has a stop line, and (when `node` is not null) the
    // lane ends at `node`.
    bool hasStopline(Node* node) const;

    // The neighbour on the left in the same edge, or null for the leftmost
    // lane. With `acrossMedian` true the leftmost lane continues to the
    // leftmost lane of the edge that runs the opposite way between the same
    // two nodes, when there is one.
    Lane* left(bool acrossMedian) const;
    // The neighbour on the right in the same edge, or null.
    Lane* right() const;
    // 0 for the rightmost lane of the edge.
    int index() const;

    double width() const;       // metres, 3.5 unless set
    void setWidth(double width);
    // Length in metres: the given length, or the length of fullSkeleton().
    double length() const;
    void setLength(double length);
    bool hasOwnLength() const; // setLength() was called
    double maxSpeed() const;    // km/h, 50 unless set
    void setMaxSpeed(double speed);

    // The line where the lane starts and the one where it ends; null when
    // the lane has none.
    Stopline* startline() const;
    Stopline* stopline() const;

    // The lane from its start line through its skeleton to its stop line:
    // the skeleton with the two line positions added at the ends where they
    // differ from the skeleton's ends. Public-transport stop distances are
    // measured along it.
    GeoPolyline fullSkeleton() const;

private:
    friend class Stopline;
    void setLine(Stopline* line);
    // Called by a dying line.
    void forgetLine(const Stopline* line);
    LanePrivate* d() const;
};

} // namespace Tesmo

Q_DECLARE_OPERATORS_FOR_FLAGS(Tesmo::Lane::VehicleClasses)

#endif // TESMOLANE_H
