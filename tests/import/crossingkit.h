#ifndef CROSSINGKIT_H
#define CROSSINGKIT_H

// A small road network for the import tests: one junction at the origin with
// an approach from the west and exits to the east (straight ahead), the
// north (left), the south (right) and back to the west (U-turn). Tests add
// the approach lanes they need and connect them; everything else is in place.
//
//   ids: nodes 1 west, 2 centre, 3 east, 4 north, 5 south
//        edges 10 approach, 20 east, 30 north, 40 south, 50 west;
//        exit lanes 21, 31, 41, 51
//        approach lanes: the ids the test gives (11, 12, ... by convention)
//   geometry (metres, y up): the approach runs from x = -100 to x = -10;
//        lane k (k = 0 rightmost) lies at y = -8.75 + 3.5 k.

#include "tesmoconnection.h"
#include "tesmoedge.h"
#include "tesmolane.h"
#include "tesmonetwork.h"
#include "tesmonetworkbuilder.h"
#include "tesmonode.h"
#include "tesmosignalgroup.h"
#include "tesmostopline.h"

#include <QString>

class CrossingKit
{
public:
    // With `tlId` 0 the junction is a plain one without a controller.
    explicit CrossingKit(int tlId = 0)
    {
        west = build.node(1, {-100, 0});
        centre = tlId ? build.junction(2, {0, 0}, tlId, 6) : build.node(2, {0, 0});
        east = build.node(3, {100, 0});
        north = build.node(4, {0, 100});
        south = build.node(5, {0, -100});
        approach = build.edge(10, west, centre, {{-100, 0}, {-10, 0}});
        toEast = build.edge(20, centre, east, {{10, 0}, {100, 0}});
        eastLane = build.lane(21, toEast, {{10, -1.75}, {100, -1.75}});
        toNorth = build.edge(30, centre, north, {{0, 10}, {0, 100}});
        northLane = build.lane(31, toNorth, {{1.75, 10}, {1.75, 100}});
        toSouth = build.edge(40, centre, south, {{0, -10}, {0, -100}});
        southLane = build.lane(41, toSouth, {{-1.75, -10}, {-1.75, -100}});
        toWest = build.edge(50, centre, west, {{-10, 10}, {-100, 10}});
        westLane = build.lane(51, toWest, {{-10, 11.75}, {-100, 11.75}});
    }

    // The next approach lane from the right.
    Tesmo::Lane* addLane(int id, double width = 3.5,
                         Tesmo::Lane::VehicleClasses classes = Tesmo::Lane::RoadVehicles,
                         Tesmo::NetworkBuilder::Lines lines = Tesmo::NetworkBuilder::WithLines)
    {
        const double y = -8.75 + 3.5 * approach->lanesCount();
        return build.lane(id, approach, {{-100, y}, {-10, y}}, width, classes, lines);
    }

    // The exit lane in the direction given by one letter: E, N, S or U.
    Tesmo::Lane* exitLane(QChar direction) const
    {
        if (direction == QLatin1Char('N'))
            return northLane;
        if (direction == QLatin1Char('S'))
            return southLane;
        if (direction == QLatin1Char('U'))
            return westLane;
        return eastLane;
    }

    static int directionTo(QChar direction)
    {
        if (direction == QLatin1Char('N'))
            return Tesmo::Connection::Left;
        if (direction == QLatin1Char('S'))
            return Tesmo::Connection::Right;
        if (direction == QLatin1Char('U'))
            return Tesmo::Connection::UTurn;
        return Tesmo::Connection::Straight;
    }

    // Connects `lane` to every exit named in `exits` ("EN": east and north),
    // with the direction that leads there; the connections get the ids
    // `firstId`, `firstId` + 1, ...
    void connectTo(Tesmo::Lane* lane, const QString& exits, int firstId,
                   Tesmo::SignalGroup* group = nullptr)
    {
        int id = firstId;
        for (const QChar exit : exits)
            build.connect(id++, lane, exitLane(exit), directionTo(exit), group);
    }

    Tesmo::Network network;
    Tesmo::NetworkBuilder build{&network};
    Tesmo::Node* west = nullptr;
    Tesmo::Node* centre = nullptr;
    Tesmo::Node* east = nullptr;
    Tesmo::Node* north = nullptr;
    Tesmo::Node* south = nullptr;
    Tesmo::Edge* approach = nullptr;
    Tesmo::Edge* toEast = nullptr;
    Tesmo::Edge* toNorth = nullptr;
    Tesmo::Edge* toSouth = nullptr;
    Tesmo::Edge* toWest = nullptr;
    Tesmo::Lane* eastLane = nullptr;
    Tesmo::Lane* northLane = nullptr;
    Tesmo::Lane* southLane = nullptr;
    Tesmo::Lane* westLane = nullptr;
};

#endif // CROSSINGKIT_H
