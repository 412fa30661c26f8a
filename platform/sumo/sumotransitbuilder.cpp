#include "sumotransitbuilder_p.h"

#include "sumoadditionaldata_p.h"
#include "sumobuildcontext_p.h"
#include "sumosignalplan_p.h"
#include "sumovehicleclasses_p.h"
#include "tesmoedge.h"
#include "tesmolane.h"
#include "tesmonetwork.h"
#include "tesmoptstop.h"
#include "tesmoroute.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace Tesmo {

namespace {

QString lineText(const SumoLineRecord& line)
{
    return QStringLiteral("<%1 id=\"%2\">").arg(line.element, line.id);
}

// The public line number: the line's text when it is a number, otherwise
// the first run of digits in it ("M10" gives 10); 0 when it has none.
int lineNumber(const QString& text)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (ok)
        return number;
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    const QRegularExpressionMatch match = digits.match(text);
    if (!match.hasMatch())
        return 0;
    const int value = match.captured(0).toInt(&ok);
    return ok ? value : 0;
}

} // namespace

SumoTransitBuilder::SumoTransitBuilder(SumoBuildContext* context, const SumoAdditionalData& data)
    : m_context(context)
    , m_data(data)
{
}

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
            *error = c.errorAt(record.source, QStringLiteral("<%1 id=\"%2\">: unknown lane '%3'")
                                                  .arg(record.kind, record.id, record.lane));
            return false;
        }
        Lane* lane = c.lanes.value(record.lane);
        if (!lane || !(lane->allowed() & Lane::Tram)) {
            c.report->skip(QStringLiteral("stops"), QStringLiteral("they are not on a tram lane"));
            continue;
        }
        // SUMO measures positions along the lane's length, which may differ
        // from the length of its shape; negative ones count from the end.
        const double length = lane->length();
        double position = std::isnan(record.endPos) ? length : record.endPos;
        if (position < 0.0)
            position += length;
        position = qBound(0.0, position, length);
        const double shapeLength = lane->polyline().length();
        const double distance = length > 0.0 ? position * shapeLength / length : 0.0;

        PtStop* stop = new PtStop(c.newId(), lane, distance);
        stop->setObjectName(record.id);
        if (!record.name.isEmpty())
            stop->setProperty("sumoName", record.name);
        if (durations.contains(record.id))
            stop->setProperty("timeStop", SumoSignalPlan::wholeSeconds(durations.value(record.id)));
        c.report->add(SumoReport::Stops);
    }
    return true;
}

bool SumoTransitBuilder::isTram(const SumoLineRecord& line) const
{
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
    *edges = line.edges;
    if (edges->isEmpty() && !line.routeId.isEmpty()) {
        const SumoRouteRecord* route = m_data.route(line.routeId);
        if (!route) {
            *error = m_context->errorAt(line.source,
                                        QStringLiteral("%1: unknown route '%2'").arg(lineText(line), line.routeId));
            return false;
        }
        *edges = route->edges;
    }
    for (const QString& edge : qAsConst(*edges)) {
        if (!m_context->edges.contains(edge)) {
            *error = m_context->errorAt(line.source,
                                        QStringLiteral("%1: unknown road edge '%2'").arg(lineText(line), edge));
            return false;
        }
    }
    return true;
}

bool SumoTransitBuilder::buildLine(const SumoLineRecord& line, QString* error)
{
    SumoBuildContext& c = *m_context;
    if (!isTram(line)) {
        c.report->skip(QStringLiteral("public-transport lines"), QStringLiteral("only tram lines are converted"));
        return true;
    }
    QStringList edges;
    if (!lineEdges(line, &edges, error))
        return false;
    if (edges.isEmpty()) {
        c.report->skip(QStringLiteral("tram lines"), QStringLiteral("they have no route"));
        return true;
    }
    const int number = lineNumber(line.line);
    if (number <= 0) {
        c.report->skip(QStringLiteral("tram lines"), QStringLiteral("their line has no number"));
        return true;
    }

    Route* route = new Route(c.newId(), c.network);
    route->setObjectName(line.id);
    route->setAllowedVehicles(Lane::VehicleClasses(Lane::Tram));
    route->setProperty("number", number);
    if (line.period > 0.0) {
        route->setProperty("tramSchedule", SumoSignalPlan::wholeSeconds(line.period));
    } else {
        c.report->addNote(QStringLiteral("tram line %1 (%2) has no period, so it gets no schedule")
                              .arg(QString::number(number), line.id));
    }
    for (const SumoVehicleTypeRecord& type : m_data.vehicleTypes) {
        if (type.id == line.type && type.maxSpeed > 0.0) {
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
