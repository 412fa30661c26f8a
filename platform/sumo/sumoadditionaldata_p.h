#ifndef SUMOADDITIONALDATA_P_H
#define SUMOADDITIONALDATA_P_H

#include "sumoelementcounts_p.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <limits>

namespace Tesmo {

// What the additional-file reader keeps of SUMO's additional and route files:
// public-transport stops, lines, routes, flows and vehicle types, each with
// the file and line it came from. Times are seconds, rates vehicles per hour.

struct SumoSource
{
    QString file;
    int line = 0;
};

struct SumoStopRecord
{
    QString id;
    QString kind; // "busStop" or "trainStop"
    QString name;
    QString lane;
    double startPos = 0.0;
    double endPos = std::numeric_limits<double>::quiet_NaN(); // NaN: the lane's end
    bool friendlyPos = false;
    SumoSource source;
};

// A stop that a line or a vehicle makes at a stopping place.
struct SumoStopCall
{
    QString stopId;
    double duration = -1.0; // -1: not given
};

struct SumoRouteRecord
{
    QString id;
    QStringList edges;
    QVector<SumoStopCall> stops;
    SumoSource source;
};

// A public-transport line: a <ptLine>, or a <flow> or <vehicle> with a
// "line" attribute.
struct SumoLineRecord
{
    QString element; // "ptLine", "flow" or "vehicle"
    QString id;
    QString line;
    QString type;   // the <ptLine> type ("tram", "bus", ...) or the vehicle type id
    double period = -1.0; // seconds between vehicles; -1: not known
    QString routeId; // a <route> defined on its own
    QStringList edges; // the edges of its own <route>, when it has one
    QVector<SumoStopCall> stops;
    SumoSource source;
};

// A traffic flow: a <flow> without a line.
struct SumoFlowRecord
{
    QString id;
    double rate = -1.0; // vehicles per hour; -1: not known
    QString routeId;
    QStringList edges;
    QString from;
    SumoSource source;
};

struct SumoVehicleTypeRecord
{
    QString id;
    QString vClass;
    double maxSpeed = -1.0; // m/s; -1: not given
};

struct SumoAdditionalData
{
    QVector<SumoStopRecord> stops;
    QVector<SumoRouteRecord> routes; // append with addRoute()
    QVector<SumoLineRecord> lines;
    QVector<SumoFlowRecord> flows;
    QVector<SumoVehicleTypeRecord> vehicleTypes;
    // Stops that vehicles without a line make (their durations count too).
    QVector<SumoStopCall> otherStopCalls;
    // Elements that are read but not converted, and unknown ones.
    SumoElementCounts skippedElements;
    // Route id -> index in `routes` of the first route with that id.
    QHash<QString, int> routeIndex;

    void addRoute(const SumoRouteRecord& route)
    {
        if (!route.id.isEmpty() && !routeIndex.contains(route.id))
            routeIndex.insert(route.id, routes.size());
        routes.append(route);
    }

    // The first route with the id `id`, or null. Lines and flows name the
    // route they take by its id; a later route with the same id is not used.
    const SumoRouteRecord* route(const QString& id) const
    {
        const auto it = routeIndex.constFind(id);
        return it == routeIndex.constEnd() ? nullptr : &routes.at(it.value());
    }
};

} // namespace Tesmo

#endif // SUMOADDITIONALDATA_P_H
