#ifndef SUMOADDITIONALDATA_P_H
#define SUMOADDITIONALDATA_P_H

#include "sumoelementcounts_p.h"
#include "sumonetdata_p.h"

#include <QHash>
#include <QPair>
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

// One route of a <routeDistribution>: its own edges, or the id of a route
// defined elsewhere ("refId"), with its probability (SUMO's default 1).
struct SumoRouteChoice
{
    QString routeId;
    QStringList edges;
    double probability = 1.0;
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
    QString routeId; // a <route> or <routeDistribution> defined on its own
    QStringList edges; // the edges of its own <route>, when it has one
    QVector<SumoRouteChoice> routeChoices; // its own <routeDistribution>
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
    QVector<SumoRouteChoice> routeChoices; // its own <routeDistribution>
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
    // Traffic-light programs, in the order the files give them.
    QVector<SumoTlLogicRecord> tlLogics;
    // <routeDistribution> id -> its routes.
    QHash<QString, QVector<SumoRouteChoice>> routeDistributions;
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

    // The routes a vehicle takes that names `routeId` or has `edges` or
    // `choices` of its own, each with its share (the shares add up to 1).
    // Empty when `routeId` names neither a route nor a distribution, or a
    // distribution refers to an unknown route (`*missing` then names it).
    QVector<QPair<QStringList, double>> routeShares(const QString& routeId, const QStringList& edges,
                                                    const QVector<SumoRouteChoice>& choices,
                                                    QString* missing) const
    {
        QVector<QPair<QStringList, double>> result;
        if (!edges.isEmpty()) {
            result.append(qMakePair(edges, 1.0));
            return result;
        }
        const QVector<SumoRouteChoice>* members = &choices;
        if (choices.isEmpty()) {
            if (const SumoRouteRecord* route = this->route(routeId)) {
                result.append(qMakePair(route->edges, 1.0));
                return result;
            }
            const auto it = routeDistributions.constFind(routeId);
            if (it == routeDistributions.constEnd()) {
                *missing = routeId;
                return result;
            }
            members = &it.value();
        }
        double total = 0.0;
        for (const SumoRouteChoice& choice : *members)
            total += choice.probability > 0.0 ? choice.probability : 0.0;
        for (const SumoRouteChoice& choice : *members) {
            if (!(choice.probability > 0.0) || !(total > 0.0))
                continue;
            const SumoRouteRecord* route = choice.edges.isEmpty() ? this->route(choice.routeId) : nullptr;
            if (choice.edges.isEmpty() && !route) {
                *missing = choice.routeId;
                return QVector<QPair<QStringList, double>>();
            }
            result.append(qMakePair(route ? route->edges : choice.edges, choice.probability / total));
        }
        return result;
    }
};

} // namespace Tesmo

#endif // SUMOADDITIONALDATA_P_H
