#ifndef TRAMROUTES_H
#define TRAMROUTES_H

namespace Tesmo {
class Network;
} // namespace Tesmo

class KovraNet;
class KovraNode;
class KovraRoute;

namespace Kovra {

// Builds the tram routes of an imported graph: from every node where a tram
// line begins, each route recorded there is followed node by node and
// entered in the net's route list.
class TramRoutes
{
public:
    static void build(KovraNet* net, Tesmo::Network* network);

private:
    static void buildFrom(KovraNet* net, Tesmo::Network* network, KovraNode* start, int routeId);
    static void walk(KovraRoute* route, KovraNode* start, int number, bool forward);
};

} // namespace Kovra

#endif // TRAMROUTES_H
