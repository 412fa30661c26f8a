/*
 * Reads a SUMO additional or route file in one forward pass and appends what it finds to the
 * caller's data. The document loop picks a method by element name; that method reads the
 * attributes it needs, then its children, and leaves the reader past the whole element. Attributes
 * must be read before the first move to a child, because the reader shows only the element it
 * stands on. Routes, stops and distributions can be nested in several kinds of element, so those
 * readers are shared and fill a target the caller gives. A false result travels straight up to the
 * entry point, which takes the message from the reader.
 */
#include "sumoadditionalparser_p.h"

#include "sumonetparser_p.h"
#include "sumotext_p.h"
#include "sumoxmlreader_p.h"

namespace Tesmo {

namespace {

// The roots SUMO's own files use for additional and route files, and the
// one netconvert gives its public-transport line output.
bool isAdditionalRoot(const QStringRef& name)
{
    static const char* const names[] = {"additional", "add", "a", "routes", "tlLogics", "ptLines", "additionals"};
    for (const char* root : names) {
        if (name == QLatin1String(root))
            return true;
    }
    return false;
}

} // namespace

// Both pointers are kept and used during the whole read, so the reader and the data must outlive
// the parser.
SumoAdditionalParser::SumoAdditionalParser(SumoXmlReader* reader, SumoAdditionalData* data)
    : m_reader(reader)
    , m_data(data)
{
}

// Records are appended as they are read, so after a failure `data` may hold those that came before
// the error. `error` may be null and is written only on failure.
bool SumoAdditionalParser::parse(QIODevice* device, const QString& fileName, SumoAdditionalData* data,
                                 QString* error)
{
    SumoXmlReader reader(device, fileName);
    SumoAdditionalParser parser(&reader, data);
    const bool ok = parser.readDocument() && reader.finish();
    if (!ok && error)
        *error = reader.errorString();
    return ok;
}

// Gives the place of the reader at this moment. Call it while the reader is still on the element's
// start, before its children move the line number on.
SumoSource SumoAdditionalParser::source() const
{
    SumoSource result;
    result.file = m_reader->fileName();
    result.line = m_reader->lineNumber();
    return result;
}

bool SumoAdditionalParser::readDocument()
{
    // With no root element there are two cases: finish() fails and its error stands, or it
    // succeeds and the missing element is reported here.
    if (!m_reader->readNextChild()) {
        if (!m_reader->finish())
            return false;
        return m_reader->fail(SumoText::tr("not a SUMO additional file: the file holds no XML element"));
    }
    const QStringRef root = m_reader->name();
    // A wrong root ends the read before anything is stored.
    if (!isAdditionalRoot(root)) {
        return m_reader->fail(SumoText::tr("not a SUMO additional or route file: the root element is <%1>, "
                                             "not <additional>, <add>, <routes>, <tlLogics> or <ptLines>")
                                  .arg(root));
    }
    while (m_reader->readNextChild()) {
        const QString name = m_reader->name().toString();
        bool ok = true;
        if (name == QLatin1String("busStop") || name == QLatin1String("trainStop")) {
            ok = readStop();
        } else if (name == QLatin1String("ptLine")) {
            ok = readPtLine();
        } else if (name == QLatin1String("route")) {
            SumoRouteRecord route;
            ok = readRoute(&route);
            if (ok)
                m_data->addRoute(route);
        } else if (name == QLatin1String("routeDistribution")) {
            // The id has to be taken now, as reading the distribution moves the reader past this
            // element.
            const QString id = m_reader->text("id");
            QVector<SumoRouteChoice> choices;
            ok = readRouteDistribution(&choices);
            // The first distribution with an id wins, as with routes. One without an id cannot be
            // referred to and is dropped, though its routes that have edges were already added.
            if (ok && !id.isEmpty() && !m_data->routeDistributions.contains(id))
                m_data->routeDistributions.insert(id, choices);
        } else if (name == QLatin1String("tlLogic")) {
            ok = SumoNetParser::readTlLogic(m_reader, &m_data->tlLogics);
        } else if (name == QLatin1String("vType")) {
            ok = readVehicleType();
        } else if (name == QLatin1String("flow")) {
            ok = readFlow();
        } else if (name == QLatin1String("vehicle")) {
            ok = readVehicle();
        } else {
            // Counting the element lets the caller see what was passed over. The skip takes its
            // children along, so nothing nested in it is read.
            m_data->skippedElements.add(name);
            m_reader->skipCurrent();
        }
        if (!ok)
            return false;
    }
    // readNextChild() returns false at the end of the children and on an error alike; hasError()
    // tells the two apart. The other loops end the same way.
    return !m_reader->hasError();
}

bool SumoAdditionalParser::readStop()
{
    SumoStopRecord stop;
    stop.source = source();
    stop.kind = m_reader->name().toString();
    // An end position that is not given stays NaN, which stands for the lane's end.
    if (!m_reader->requiredText("id", &stop.id) || !m_reader->requiredText("lane", &stop.lane)
        || !m_reader->number("startPos", &stop.startPos) || !m_reader->number("endPos", &stop.endPos)) {
        return false;
    }
    stop.name = m_reader->text("name");
    // Anything but "true" or "1" counts as false, as does a missing attribute.
    const QString friendly = m_reader->text("friendlyPos");
    stop.friendlyPos = friendly == QLatin1String("true") || friendly == QLatin1String("1");
    m_reader->skipCurrent();
    m_data->stops.append(stop);
    return true;
}

// The line is appended only after all its children have been read, so a failure inside it leaves
// no half-filled line.
bool SumoAdditionalParser::readPtLine()
{
    SumoLineRecord line;
    line.element = QStringLiteral("ptLine");
    line.source = source();
    if (!m_reader->requiredText("id", &line.id) || !m_reader->number("period", &line.period))
        return false;
    line.line = m_reader->text("line");
    line.type = m_reader->text("type");
    while (m_reader->readNextChild()) {
        const QStringRef name = m_reader->name();
        // Inside a <ptLine> a stop is named by its own "id", not by a "busStop" attribute as in a
        // <stop>, so readStopCall() does not fit here. The duration stays -1, not given.
        if (name == QLatin1String("busStop") || name == QLatin1String("trainStop")) {
            SumoStopCall call;
            if (!m_reader->requiredText("id", &call.stopId))
                return false;
            line.stops.append(call);
            m_reader->skipCurrent();
        } else if (name == QLatin1String("route")) {
            SumoRouteRecord route;
            if (!readRoute(&route))
                return false;
            line.edges = route.edges;
        } else {
            m_reader->skipCurrent();
        }
    }
    if (m_reader->hasError())
        return false;
    m_data->lines.append(line);
    return true;
}

// Fills `route` without storing it, because callers differ: some add it to the data, others take
// only its edges or stops. An element without "edges" is an error.
bool SumoAdditionalParser::readRoute(SumoRouteRecord* route)
{
    route->source = source();
    route->id = m_reader->text("id");
    QString edges;
    if (!m_reader->requiredText("edges", &edges))
        return false;
    // Skipping empty parts keeps doubled or trailing spaces from making edges without a name: "a
    // b " gives two edges.
    route->edges = edges.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    while (m_reader->readNextChild()) {
        if (m_reader->name() == QLatin1String("stop")) {
            if (!readStopCall(&route->stops))
                return false;
        } else {
            m_reader->skipCurrent();
        }
    }
    return !m_reader->hasError();
}

// Appends to `choices` and leaves what is already there. Children other than <route> are skipped.
bool SumoAdditionalParser::readRouteDistribution(QVector<SumoRouteChoice>* choices)
{
    while (m_reader->readNextChild()) {
        if (m_reader->name() != QLatin1String("route")) {
            m_reader->skipCurrent();
            continue;
        }
        SumoRouteChoice choice;
        // Has to come before readRoute(), which moves past the element. Without the attribute the
        // choice keeps its default of 1.
        if (!m_reader->number("probability", &choice.probability))
            return false;
        if (m_reader->hasAttribute("edges")) {
            SumoRouteRecord route;
            if (!readRoute(&route))
                return false;
            choice.routeId = route.id;
            choice.edges = route.edges;
            // Its routes are routes of their own too.
            m_data->addRoute(route);
        } else {
            // Only the id is kept, since the route may be defined later in the file; it is looked
            // up when the shares are worked out.
            if (!m_reader->requiredText("refId", &choice.routeId))
                return false;
            m_reader->skipCurrent();
        }
        choices->append(choice);
    }
    return !m_reader->hasError();
}

bool SumoAdditionalParser::readStopCall(QVector<SumoStopCall>* stops)
{
    SumoStopCall call;
    // "busStop" goes first; "trainStop" is read only when the former is missing or empty.
    call.stopId = m_reader->text("busStop");
    if (call.stopId.isEmpty())
        call.stopId = m_reader->text("trainStop");
    if (!m_reader->number("duration", &call.duration))
        return false;
    // A stop on a bare lane position names no stopping place: nothing to keep.
    if (!call.stopId.isEmpty())
        stops->append(call);
    m_reader->skipCurrent();
    return true;
}

bool SumoAdditionalParser::readVehicleType()
{
    SumoVehicleTypeRecord type;
    if (!m_reader->requiredText("id", &type.id) || !m_reader->number("maxSpeed", &type.maxSpeed))
        return false;
    type.vClass = m_reader->text("vClass");
    m_reader->skipCurrent();
    m_data->vehicleTypes.append(type);
    return true;
}

// Wraps readRate() with one check for all the ways to give a rate. `*rate` must be -1 on entry,
// the mark for a rate that is not known.
bool SumoAdditionalParser::flowRate(double* rate)
{
    if (!readRate(rate))
        return false;
    // Exactly -1 has to pass, as it is what remains when the flow gives no usable rate.
    if (*rate < 0.0 && *rate != -1.0)
        return m_reader->fail(SumoText::tr("<flow id=\"%1\">: a negative rate").arg(m_reader->text("id")));
    return true;
}

// Turns whichever form is present into vehicles per hour. The first one found decides, in the
// order of the tests below; `*rate` is left alone when none gives a result.
bool SumoAdditionalParser::readRate(double* rate)
{
    // SUMO gives the rate of a flow in one of four ways.
    double value = 0.0;
    if (m_reader->hasAttribute("vehsPerHour")) {
        if (!m_reader->number("vehsPerHour", &value))
            return false;
        *rate = value;
        return true;
    }
    if (m_reader->hasAttribute("period")) {
        const QString period = m_reader->text("period").trimmed();
        if (period.startsWith(QLatin1String("exp(")) && period.endsWith(QLatin1Char(')'))) {
            // A Poisson process: the argument is the rate per second.
            bool ok = false;
            // The 4 skips "exp(" and the 5 also takes off the closing bracket: "exp(0.5)" has 8
            // characters, so 3 are read from position 4. The result 0.5 per second becomes 1800
            // per hour.
            value = period.midRef(4, period.size() - 5).toDouble(&ok);
            if (!ok || !(value > 0.0) || value > 1e9) {
                return m_reader->fail(SumoText::tr("<flow>: the attribute \"period\" is not a rate: '%1'")
                                          .arg(period));
            }
            *rate = value * 3600.0;
            return true;
        }
        if (!m_reader->number("period", &value))
            return false;
        // A period of 30 seconds gives 120 vehicles per hour. The test also keeps a period of 0
        // from dividing by zero; the rate then stays not known.
        if (value > 0.0)
            *rate = 3600.0 / value;
        return true;
    }
    if (m_reader->hasAttribute("probability")) {
        // The probability is that of a vehicle in each second, so 0.1 gives 360 per hour.
        if (!m_reader->number("probability", &value))
            return false;
        *rate = value * 3600.0;
        return true;
    }
    if (m_reader->hasAttribute("number") && m_reader->hasAttribute("end")) {
        double begin = 0.0;
        double end = 0.0;
        if (!m_reader->number("number", &value) || !m_reader->number("begin", &begin)
            || !m_reader->number("end", &end)) {
            return false;
        }
        // 100 vehicles between 0 and 1800 seconds give 200 per hour. An empty or reversed interval
        // gives no rate.
        if (end > begin)
            *rate = value * 3600.0 / (end - begin);
    }
    return true;
}

// Stores the element as a public-transport line when it has a line name, otherwise as plain
// traffic.
bool SumoAdditionalParser::readFlow()
{
    const SumoSource where = source();
    const QString id = m_reader->text("id");
    const QString lineName = m_reader->text("line");
    double rate = -1.0;
    if (!flowRate(&rate))
        return false;

    // The last attributes are taken here, before readVehicleChildren() moves the reader on.
    const QString routeId = m_reader->text("route");
    const QString type = m_reader->text("type");
    const QString from = m_reader->text("from");
    QStringList edges;
    QVector<SumoRouteChoice> choices;
    QVector<SumoStopCall> stops;
    if (!readVehicleChildren(&edges, &choices, &stops))
        return false;

    if (!lineName.isEmpty()) {
        SumoLineRecord line;
        line.element = QStringLiteral("flow");
        line.id = id;
        line.line = lineName;
        line.type = type;
        // Lines keep the seconds between vehicles, so 120 per hour becomes 30. A rate of 0 or an
        // unknown one becomes -1, which avoids a division by zero.
        line.period = rate > 0.0 ? 3600.0 / rate : -1.0;
        line.routeId = routeId;
        line.edges = edges;
        line.routeChoices = choices;
        line.stops = stops;
        line.source = where;
        m_data->lines.append(line);
        return true;
    }

    SumoFlowRecord flow;
    flow.id = id;
    flow.rate = rate;
    flow.routeId = routeId;
    flow.edges = edges;
    flow.routeChoices = choices;
    flow.from = from;
    flow.source = where;
    m_data->flows.append(flow);
    // A plain flow record has no stops, so they go to the common list, where their durations still
    // count.
    m_data->otherStopCalls += stops;
    return true;
}

// A vehicle with a line name is kept like a flow of that line, but its period stays -1, as one
// vehicle shows no interval.
bool SumoAdditionalParser::readVehicle()
{
    const SumoSource where = source();
    SumoLineRecord line;
    line.element = QStringLiteral("vehicle");
    line.id = m_reader->text("id");
    line.line = m_reader->text("line");
    line.type = m_reader->text("type");
    line.routeId = m_reader->text("route");
    line.source = where;
    if (!readVehicleChildren(&line.edges, &line.routeChoices, &line.stops))
        return false;
    if (line.line.isEmpty()) {
        // A single vehicle gives no rate; only the durations of its stops count.
        m_data->skippedElements.add(QStringLiteral("vehicle"));
        m_data->otherStopCalls += line.stops;
        return true;
    }
    m_data->lines.append(line);
    return true;
}

// Shared by flows and vehicles. Stops from a nested <route> and those directly in the element end
// up in one list, in file order, while a later <route> replaces the edges of an earlier one.
bool SumoAdditionalParser::readVehicleChildren(QStringList* edges, QVector<SumoRouteChoice>* choices,
                                               QVector<SumoStopCall>* stops)
{
    while (m_reader->readNextChild()) {
        const QStringRef name = m_reader->name();
        if (name == QLatin1String("routeDistribution")) {
            if (!readRouteDistribution(choices))
                return false;
        } else if (name == QLatin1String("route")) {
            SumoRouteRecord route;
            if (!readRoute(&route))
                return false;
            *edges = route.edges;
            *stops += route.stops;
        } else if (name == QLatin1String("stop")) {
            if (!readStopCall(stops))
                return false;
        } else {
            m_reader->skipCurrent();
        }
    }
    return !m_reader->hasError();
}

} // namespace Tesmo
