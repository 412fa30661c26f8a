#ifndef TESMOROUTE_H
#define TESMOROUTE_H

#include "tesmolane.h"
#include "tesmonetobject.h"

#include <QList>

namespace Tesmo {

class Edge;
class Network;
class RoutePrivate;

// A public-transport line. Dynamic properties "number" (the public line
// number), "tramSchedule" (the interval in seconds) and "speed" (km/h, 0 for
// the speed of each edge). A route is attached to the edges it uses
// (Edge::attach).
class TESMO_EXPORT Route : public NetObject
{
    Q_OBJECT
public:
    Route(int id, Network* network);
    ~Route() override;

    QString kindName() const override;

    Lane::VehicleClasses allowedVehicles() const; // Tram unless set
    void setAllowedVehicles(Lane::VehicleClasses classes);

    // The edges the route is attached to, in the order of attachment.
    QList<Edge*> edges() const;

private:
    friend class Edge;
    void addEdge(Edge* edge);
    RoutePrivate* d() const;
};

} // namespace Tesmo

#endif // TESMOROUTE_H
