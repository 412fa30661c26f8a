#include "tramroutes.h"

#include "kovraarith_p.h"
#include "kovranode.h"
#include "kovraregistry_p.h"
#include "kovraroute.h"

#include "tesmonetwork.h"
#include "tesmoroute.h"

#include <QSet>
#include <QVariant>

namespace Kovra {

void TramRoutes::build(KovraNet* net, Tesmo::Network* network)
{
    const KovraRegistry* registry = KovraRegistry::of(net);
    if (!registry || !network)
        return;
    // Registry order: ascending id, the most recently registered first. The
    // walk adds routes, never nodes.
    for (KovraNode* node : registry->allNodes()) {
        if (!node || !node->isTram() || node->edges().isEmpty() || !node->sourceEdges().isEmpty())
            continue;
        const QList<int> routeIds = node->tramRoutesId();
        for (int routeId : routeIds)
            buildFrom(net, network, node, routeId);
    }
}

int TramRoutes::intProperty(const QObject* route, const char* name)
{
    return checkedToInt(route->property(name));
}

void TramRoutes::buildFrom(KovraNet* net, Tesmo::Network* network, KovraNode* start, int routeId)
{
    auto* line = qobject_cast<Tesmo::Route*>(network->findObject(routeId));
    if (!line)
        return;
    const int interval = intProperty(line, "tramSchedule");
    if (interval <= 0)
        return;
    const int number = intProperty(line, "number");
    int speed = intProperty(line, "speed");
    if (speed == 0)
        speed = 40;

    // The first start node of a route number gives its forward trace, any
    // later one its back trace.
    KovraRegistry* registry = KovraRegistry::of(net);
    KovraRoute* route = nullptr;
    for (KovraRoute* existing : registry->routes()) {
        if (existing && existing->number() == number) {
            route = existing;
            break;
        }
    }
    const bool created = !route;
    if (created) {
        route = new KovraRoute(number, speed, net);
        registry->appendRoute(route);
    }

    walk(route, start, number, created);

    if (route->isEmpty()) {
        registry->removeRoute(route);
        delete route;
    }
    start->setTramSchedule(number, interval);
}

void TramRoutes::walk(KovraRoute* route, KovraNode* start, int number, bool forward)
{
    // Following the route from node to node would never end on a tram line
    // whose nodes form a loop that carries the route, so the walk stops at
    // the first node that it has reached before.
    QSet<KovraNode*> visited; // look-up only
    for (KovraNode* node = start; node && !visited.contains(node); node = node->nextRouteNode(number)) {
        visited.insert(node);
        route->addNode(node, forward);
    }
}

} // namespace Kovra
