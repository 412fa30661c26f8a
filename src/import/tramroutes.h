#ifndef TRAMROUTES_H
#define TRAMROUTES_H

class QObject;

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

    // An integer property of a route ("number", "tramSchedule", "speed") as
    // QVariant::toInt() reads it. A floating-point value that is not finite
    // or lies outside the int range reads as 0, like any value that does not
    // convert, so that no property value can drive the conversion out of
    // range.
    static int intProperty(const QObject* route, const char* name);

private:
    static void buildFrom(KovraNet* net, Tesmo::Network* network, KovraNode* start, int routeId);
    static void walk(KovraRoute* route, KovraNode* start, int number, bool forward);
};

} // namespace Kovra

#endif // TRAMROUTES_H
