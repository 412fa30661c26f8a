/*
 * Turns the stops and tram lines read from SUMO's additional files into objects of the network
 * under construction. The build context supplies the lanes and edges by their SUMO ids, hands out
 * new ids and collects the report. Stops come first, each placed on a tram lane with a halt time
 * gathered beforehand from the stop calls. Then each line is filtered to trams, resolved to a list
 * of edges, checked against what the graph can use, and attached as a route to those edges. A
 * reference to an unknown lane, route or edge ends the build with an error, while a stop or line
 * that merely does not fit is reported and the build goes on.
 */
#include "sumotransitbuilder_p.h"

#include "sumoadditionaldata_p.h"
#include "sumobuildcontext_p.h"
#include "sumosignalplan_p.h"
#include "sumotext_p.h"
#include "sumovehicleclasses_p.h"
#include "tesmoedge.h"
#include "tesmolane.h"
#include "tesmonetwork.h"
#include "tesmonode.h"
#include "tesmoptstop.h"
#include "tesmoroute.h"

#include <QHash>
#include <QSet>
#include <QRegularExpression>

#include <cmath>

namespace Tesmo {

namespace {

QString lineText(const SumoLineRecord& line)
{
    // The two-argument form of arg() fills both places in one pass, so a "%1" inside an id stays
    // as it is.
    return QStringLiteral("<%1 id=\"%2\">").arg(line.element, line.id);
}

// The public line number: the line's text when it is a number, otherwise
// the first run of digits in it ("M10" gives 10); 0 when it has none.
int lineNumber(const QString& text)
{
    // A text that is a number as a whole keeps its sign, so "-5" gives -5, which buildLine() turns
    // down together with 0.
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (ok)
        return number;
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    const QRegularExpressionMatch match = digits.match(text);
    if (!match.hasMatch())
        return 0;
    // A run of digits too long for an int fails to convert and counts as no number.
    const int value = match.captured(0).toInt(&ok);
    return ok ? value : 0;
}

} // namespace

// The data is kept by reference, so it has to outlive the builder.
SumoTransitBuilder::SumoTransitBuilder(SumoBuildContext* context, const SumoAdditionalData& data)
    : m_context(context)
    , m_data(data)
{
}

// Stops at the first error; what was made before it stays in the network.
bool SumoTransitBuilder::build(QString* error)
{
    if (!buildStops(error))
        return false;
    for (const SumoLineRecord& line : m_data.lines) {
        if (!buildLine(line, error))
            return false;
    }
    return true;
}

bool SumoTransitBuilder::buildStops(QString* error)
{
    SumoBuildContext& c = *m_context;
    // A stop's time is the first duration that a line, then any other
    // vehicle, spends at it.
    QHash<QString, double> durations;
    // The first duration noted for a stop wins, so the order of the calls below sets the priority:
    // with 20 s from a line and 30 s from a route, the stop gets 20 s. Negative and NaN durations
    // fail the comparison and leave the stop open for a later call.
    const auto note = [&durations](const QVector<SumoStopCall>& calls) {
        for (const SumoStopCall& call : calls) {
            if (call.duration >= 0.0 && !durations.contains(call.stopId))
                durations.insert(call.stopId, call.duration);
        }
    };
    for (const SumoLineRecord& line : m_data.lines)
        note(line.stops);
    for (const SumoRouteRecord& route : m_data.routes)
        note(route.stops);
    note(m_data.otherStopCalls);

    for (const SumoStopRecord& record : m_data.stops) {
        if (!c.lanes.contains(record.lane)) {
            *error = c.errorAt(record.source, SumoText::tr("<%1 id=\"%2\">: unknown lane '%3'")
                                                  .arg(record.kind, record.id, record.lane));
            return false;
        }
        Lane* lane = stopLane(record.lane);
        if (!lane) {
            c.report->skip(SumoText::tr("stops"), SumoText::tr("they are not on a tram lane"));
            continue;
        }
        // SUMO measures positions along the lane's length, which may differ
        // from the length of its shape; negative ones count from the end.
        const double length = lane->length();
        // Without an end position the stop lies at the lane's end. On a lane of length 100, an end
        // position of -10 becomes 90; the clamp then catches values that are still outside the
        // lane.
        double position = std::isnan(record.endPos) ? length : record.endPos;
        if (position < 0.0)
            position += length;
        position = qBound(0.0, position, length);
        const double shapeLength = lane->polyline().length();
        // Scales the position to the drawn shape: 90 on a lane of length 100 whose shape measures
        // 110 gives 99. A lane of length 0 would divide by zero, so its stop goes to the start.
        const double distance = length > 0.0 ? position * shapeLength / length : 0.0;

        PtStop* stop = new PtStop(c.newId(), lane, distance);
        stop->setObjectName(record.id);
        if (!record.name.isEmpty())
            stop->setProperty("sumoName", record.name);
        // A stop at which no call gave a usable duration gets no "timeStop" property at all,
        // rather than a 0.
        if (durations.contains(record.id))
            stop->setProperty("timeStop", SumoSignalPlan::wholeSeconds(durations.value(record.id)));
        c.report->add(SumoReport::Stops);
    }
    return true;
}

Lane* SumoTransitBuilder::stopLane(const QString& laneId) const
{
    const SumoBuildContext& c = *m_context;
    Lane* lane = c.lanes.value(laneId);
    if (lane && (lane->allowed() & Lane::Tram))
        return lane;
    // netconvert puts the stops of a track with a guessed sidewalk on the
    // sidewalk, where the passengers wait: the trams halt on the track
    // beside it.
    if (lane)
        return nullptr;
    // Reached only when the map gives no lane object for the id, which includes an id stored with
    // a null pointer, as buildStops() tests only for the key. The edge id is what precedes the
    // last underscore, since edge ids may contain underscores themselves: "a_1_0" belongs to edge
    // "a_1".
    const int cut = laneId.lastIndexOf(QLatin1Char('_'));
    const Edge* edge = cut > 0 ? c.edges.value(laneId.left(cut)) : nullptr;
    if (!edge)
        return nullptr;
    for (Lane* candidate : edge->lanes()) {
        if (candidate->allowed() & Lane::Tram)
            return candidate;
    }
    return nullptr;
}

bool SumoTransitBuilder::isTram(const SumoLineRecord& line) const
{
    // A ptLine names its kind of transport directly; for other elements the type is the id of a
    // vehicle type, whose class decides. An id that is not among the vehicle types makes the line
    // no tram line.
    if (line.element == QLatin1String("ptLine"))
        return line.type == QLatin1String("tram");
    for (const SumoVehicleTypeRecord& type : m_data.vehicleTypes) {
        if (type.id == line.type)
            return SumoVehicleClasses::fromVehicleClass(type.vClass) & Lane::Tram;
    }
    return false;
}

bool SumoTransitBuilder::lineEdges(const SumoLineRecord& line, QStringList* edges, QString* error) const
{
    edges->clear();
    if (!line.edges.isEmpty() || !line.routeId.isEmpty() || !line.routeChoices.isEmpty()) {
        QString missing;
        const QVector<QPair<QStringList, double>> routes =
            m_data.routeShares(line.routeId, line.edges, line.routeChoices, &missing);
        // A missing route is an error only when no route at all could be found. A line that names
        // no route passes with an empty list, which buildLine() reports.
        if (routes.isEmpty() && !missing.isEmpty()) {
            *error = m_context->errorAt(line.source,
                                        SumoText::tr("%1: unknown route '%2'").arg(lineText(line), missing));
            return false;
        }
        // A line on a route distribution runs on its most probable route.
        double best = -1.0;
        // Starting below zero lets a route with probability 0 be chosen too, and the strict
        // comparison keeps the first of equals: shares of 0.3, 0.5 and 0.5 give the second route.
        for (const auto& route : routes) {
            if (route.second > best) {
                best = route.second;
                *edges = route.first;
            }
        }
        if (routes.size() > 1) {
            m_context->report->addNote(SumoText::tr("tram line %1 takes the most probable of the %2 routes of "
                                                      "its route distribution")
                                           .arg(line.id, QString::number(routes.size())));
        }
    }
    for (const QString& edge : qAsConst(*edges)) {
        if (!m_context->edges.contains(edge)) {
            *error = m_context->errorAt(line.source,
                                        SumoText::tr("%1: unknown road edge '%2'").arg(lineText(line), edge));
            return false;
        }
    }
    return true;
}

// Needs a non-empty list whose edges are all known, because it takes the first edge and follows
// the looked-up pointers unchecked; buildLine() calls it only after lineEdges() and the test for
// an empty list.
QString SumoTransitBuilder::whyNoRoute(const QStringList& edges) const
{
    const SumoBuildContext& c = *m_context;
    bool signalised = false;
    // The last edge is left out here, because the line ends on it and does not pass the junction
    // at its end.
    for (int i = 0; i + 1 < edges.size() && !signalised; ++i) {
        const Node* end = c.edges.value(edges.at(i))->end();
        signalised = end && end->granule();
    }
    if (!signalised)
        return SumoText::tr("it passes no signalised junction");

    const Edge* first = c.edges.value(edges.first());
    const QSet<QString> ownEdges(edges.constBegin(), edges.constEnd());
    for (const Lane* lane : first->lanes()) {
        if (!(lane->allowed() & Lane::Tram))
            continue;
        // The first tram lane found leading into the first edge settles the reason: a loop if it
        // lies on one of the line's own edges, otherwise a start in the middle of the track.
        for (const QString& feeder : c.incomingLanes.value(lane->objectName())) {
            const Lane* from = c.lanes.value(feeder);
            if (!from || !(from->allowed() & Lane::Tram))
                continue;
            if (ownEdges.contains(from->edge()->objectName()))
                return SumoText::tr("its route is a loop, so it has no first stop line to begin at");
            return SumoText::tr("it begins on lane %1, which other lanes with trams lead into (%2), so it has "
                                  "no first stop line to begin at")
                .arg(lane->objectName(), feeder);
        }
    }

    // A trace of the graph runs from one signalised stop line to another;
    // each signalised junction that the line enters gives one at most.
    int signalisedEnds = 0;
    // Here the last edge counts as well, since the line reaches the stop line at its end. Two
    // edges that both end at signals give 2 and pass; with a signal after the first only, the
    // count is 1.
    for (const QString& id : edges) {
        const Node* end = c.edges.value(id)->end();
        if (end && end->granule())
            ++signalisedEnds;
    }
    if (signalisedEnds < 2) {
        return SumoText::tr("it passes only one signalised junction, and a trace of the graph runs from one "
                              "signalised stop line to another");
    }
    return QString();
}

bool SumoTransitBuilder::buildLine(const SumoLineRecord& line, QString* error)
{
    SumoBuildContext& c = *m_context;
    // Tested before the edges are resolved, so that a bus line over an unknown route is skipped
    // instead of failing the whole build.
    if (!isTram(line)) {
        c.report->skip(SumoText::tr("public-transport lines"), SumoText::tr("only tram lines are converted"));
        return true;
    }
    QStringList edges;
    if (!lineEdges(line, &edges, error))
        return false;
    const int number = lineNumber(line.line);
    // Counts the line under one common reason in the report and puts its own reason in a note.
    const auto lost = [&c, &line](const QString& reason) {
        c.report->skip(SumoText::tr("tram lines"), SumoText::tr("the graph has no route for them (see the notes)"));
        c.report->addNote(SumoText::tr("tram line %1 (%2) is no route of the graph: %3")
                              .arg(line.line, line.id, reason));
    };
    if (edges.isEmpty()) {
        lost(SumoText::tr("it has no route"));
        return true;
    }
    if (number <= 0) {
        lost(SumoText::tr("its line has no number"));
        return true;
    }

    // A reason found here is only reported: the route is still made and attached to its edges
    // below.
    const QString reason = whyNoRoute(edges);
    if (!reason.isEmpty())
        lost(reason);

    Route* route = new Route(c.newId(), c.network);
    route->setObjectName(line.id);
    route->setAllowedVehicles(Lane::VehicleClasses(Lane::Tram));
    route->setProperty("number", number);
    if (line.period > 0.0) {
        // The schedule is the period in whole seconds. A line without one is reported only if no
        // reason was given above, so that it is not counted as lost twice.
        route->setProperty("tramSchedule", SumoSignalPlan::wholeSeconds(line.period));
    } else if (reason.isEmpty()) {
        lost(SumoText::tr("it has no period, so it gets no schedule"));
    }
    for (const SumoVehicleTypeRecord& type : m_data.vehicleTypes) {
        if (type.id == line.type && type.maxSpeed > 0.0) {
            // SUMO gives speeds in m/s, and the factor 3.6 makes km/h of them: 13.89 becomes 50.
            route->setProperty("speed", SumoSignalPlan::wholeSeconds(type.maxSpeed * 3.6));
            break;
        }
    }
    for (const QString& id : qAsConst(edges))
        c.edges.value(id)->attach(route);
    c.report->add(SumoReport::Routes);
    return true;
}

} // namespace Tesmo
