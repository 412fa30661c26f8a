#ifndef CITYBUILDER_H
#define CITYBUILDER_H

#include "citylayout.h"

#include <QScopedPointer>
#include <QString>

namespace Tesmo {
class Network;
class TrafficState;
}

class CityBuilderPrivate;

// Builds the road network and the traffic state of a city layout:
//
// - every road is two road edges with the lanes of its class: avenues have
//   three-lane approaches (straight and right, straight, a 60 m left-turn
//   pocket) whose first two lanes form one lane group by the grouping rule;
//   streets have two-lane approaches, either one lane group by "lane_group"
//   (straight and right, left only) or by the grouping rule (straight and
//   right, straight and left);
// - tram corridors have a tram track on the left of each direction, with a
//   stop on every second block and two tram lines running both ways;
// - signalised junctions have a granule, signal groups by approach and
//   movement, and a crosswalk across every arm; the others are priority
//   junctions without signals;
// - turns have radii, the north-south roads have slopes;
// - the traffic state has input flows on every road that enters the city
//   and counted turn percentages at some junctions.
class CityBuilder
{
public:
    // A part of the city, so that a whole city never needs to be held: the
    // road edges (with their lanes, stop lines and stops) of the roads
    // [firstRoad, endRoad) of CityLayout::roads(), the connections,
    // crosswalks and signal groups of the nodes [firstNode, endNode) of
    // CityLayout::nodes(), and the nodes and roads these need. Every object
    // gets the id, the geometry and the order it has in the whole city; the
    // tram routes are all there, attached to the edges that are.
    struct Part
    {
        int firstRoad = 0;
        int endRoad = 0;
        int firstNode = 0;
        int endNode = 0;
        bool state = false; // the traffic state of the whole city
    };

    // The whole city.
    explicit CityBuilder(const CityLayout& layout);
    CityBuilder(const CityLayout& layout, const Part& part);
    ~CityBuilder();
    CityBuilder(const CityBuilder&) = delete;
    CityBuilder& operator=(const CityBuilder&) = delete;

    // Builds the city; false with errorString() when the network builder
    // refused an object (a fault in the generator, not in the input).
    bool build();
    QString errorString() const;

    // The results; the caller takes them over.
    Tesmo::Network* takeNetwork();
    Tesmo::TrafficState* takeState();

private:
    QScopedPointer<CityBuilderPrivate> d;
};

#endif // CITYBUILDER_H
