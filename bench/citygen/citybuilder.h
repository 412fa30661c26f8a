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
    explicit CityBuilder(const CityLayout& layout);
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
