/*
 * Stores a line's vehicle classes and the edges it runs over. Edge, as a friend, appends itself
 * through addEdge(), and the weak pointers let an edge die before the route.
 */
#include "tesmoroute.h"

#include "tesmoedge.h"
#include "tesmonetwork.h"

#include "tesmonetobject_p.h"

#include <QPointer>

namespace Tesmo {

class RoutePrivate : public NetObjectPrivate
{
public:
    Lane::VehicleClasses allowed = Lane::Tram;
    QList<QPointer<Edge>> edges;
};

RoutePrivate* Route::d() const
{
    return static_cast<RoutePrivate*>(record());
}

Route::Route(int id, Network* network)
    : NetObject(*new RoutePrivate, id, network)
{
}

Route::~Route() = default;

QString Route::kindName() const
{
    return QStringLiteral("route");
}

Lane::VehicleClasses Route::allowedVehicles() const
{
    return d()->allowed;
}

void Route::setAllowedVehicles(Lane::VehicleClasses classes)
{
    d()->allowed = classes;
}

QList<Edge*> Route::edges() const
{
    QList<Edge*> result;
    result.reserve(d()->edges.count());
    // Skips edges that have been destroyed: with three attached and the second deleted, the result
    // has two, so an index here is not the position of attachment.
    for (const QPointer<Edge>& edge : qAsConst(d()->edges)) {
        if (edge)
            result.append(edge);
    }
    return result;
}

void Route::addEdge(Edge* edge)
{
    d()->edges.append(edge);
}

} // namespace Tesmo
