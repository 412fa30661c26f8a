/*
 * Walks the XML of a network file and appends one record per known element to the data. readNet()
 * hands each child of the root to the method for its element. That method must consume the element
 * to its end, by looping over the children or by skipCurrent(), so that the next readNextChild()
 * finds a sibling. The reader holds the error text, each level returns false at once, and parse()
 * copies the text out. Appending is the last step of a method, so a record with a rejected
 * attribute does not get in, but records of earlier elements remain after a failure.
 */
#include "sumonetparser_p.h"

#include "sumonetdata_p.h"
#include "sumotext_p.h"
#include "sumovehicleclasses_p.h"
#include "sumoxmlreader_p.h"

namespace Tesmo {

namespace {

// Elements of a network file that carry nothing the road network needs.
bool isIgnoredElement(const QStringRef& name)
{
    // Elements listed here are dropped silently; a name that is not in the list gets counted by
    // skipUnknown().
    static const char* const names[] = {"location", "type", "roundabout", "prohibition", "param",
                                        "restriction", "neigh", "stopOffset", "request"};
    for (const char* ignored : names) {
        if (name == QLatin1String(ignored))
            return true;
    }
    return false;
}

} // namespace

SumoNetParser::SumoNetParser(SumoXmlReader* reader, SumoNetData* data)
    : m_reader(reader)
    , m_data(data)
{
}

bool SumoNetParser::parse(QIODevice* device, const QString& fileName, SumoNetData* data, QString* error)
{
    SumoXmlReader reader(device, fileName);
    data->fileName = fileName;
    SumoNetParser parser(&reader, data);
    // finish() is called only after readNet() succeeded. If either fails, the message comes from
    // the reader.
    const bool ok = parser.readNet() && reader.finish();
    if (!ok && error)
        *error = reader.errorString();
    return ok;
}

bool SumoNetParser::readNet()
{
    if (!m_reader->readNextChild()) {
        // Finding no root element has two causes: an XML error, for which finish() returns false,
        // or a document without elements, which needs a message of its own.
        if (!m_reader->finish())
            return false;
        return m_reader->fail(SumoText::tr("not a SUMO network: the file holds no XML element"));
    }
    if (m_reader->name() != QLatin1String("net")) {
        return m_reader->fail(SumoText::tr("not a SUMO network: the root element is <%1>, not <net>")
                                  .arg(m_reader->name()));
    }
    while (m_reader->readNextChild()) {
        const QStringRef name = m_reader->name();
        bool ok = true;
        if (name == QLatin1String("edge"))
            ok = readEdge();
        else if (name == QLatin1String("junction"))
            ok = readJunction();
        else if (name == QLatin1String("connection"))
            ok = readConnection();
        else if (name == QLatin1String("tlLogic"))
            ok = readTlLogic(m_reader, &m_data->tlLogics);
        else
            skipUnknown();
        if (!ok)
            return false;
    }
    // The loop ends in the same way at the end of the root and at an XML error; only hasError()
    // tells them apart.
    return !m_reader->hasError();
}

void SumoNetParser::skipUnknown()
{
    const QStringRef name = m_reader->name();
    // A QStringRef does not own its characters, so the name has to be used before skipCurrent()
    // moves the reader on.
    if (!isIgnoredElement(name))
        m_data->unknownElements.add(name.toString());
    m_reader->skipCurrent();
}

bool SumoNetParser::readEdge()
{
    SumoEdgeRecord edge;
    edge.line = m_reader->lineNumber();
    if (!m_reader->requiredText("id", &edge.id))
        return false;
    const QString function = m_reader->text("function");
    // No function means a normal edge. A function outside this list fails the whole file, unlike
    // an unknown element, which is only counted.
    if (function.isEmpty() || function == QLatin1String("normal"))
        edge.function = SumoEdgeRecord::Normal;
    else if (function == QLatin1String("internal"))
        edge.function = SumoEdgeRecord::Internal;
    else if (function == QLatin1String("crossing"))
        edge.function = SumoEdgeRecord::Crossing;
    else if (function == QLatin1String("walkingarea"))
        edge.function = SumoEdgeRecord::WalkingArea;
    else if (function == QLatin1String("connector"))
        edge.function = SumoEdgeRecord::Connector;
    else
        return m_reader->fail(SumoText::tr("<edge id=\"%1\">: unknown function '%2'").arg(edge.id, function));
    // Only a normal edge must name its two junctions. For the other kinds `from` and `to` stay
    // empty, even if the file gives them.
    if (edge.function == SumoEdgeRecord::Normal) {
        if (!m_reader->requiredText("from", &edge.from) || !m_reader->requiredText("to", &edge.to))
            return false;
    }

    while (m_reader->readNextChild()) {
        if (m_reader->name() == QLatin1String("lane")) {
            if (!readLane(&edge.lanes))
                return false;
        } else {
            skipUnknown();
        }
    }
    // Without this test an edge cut off by an XML error would be stored with only some of its
    // lanes.
    if (m_reader->hasError())
        return false;
    m_data->edges.append(edge);
    return true;
}

bool SumoNetParser::readLane(QVector<SumoLaneRecord>* lanes)
{
    SumoLaneRecord lane;
    lane.line = m_reader->lineNumber();
    // The position serves as default: the third lane gets index 2 unless the attribute says
    // otherwise. `speed` and `width` keep the defaults of the record in the same way.
    lane.index = lanes->size();
    if (!m_reader->requiredText("id", &lane.id) || !m_reader->integer("index", &lane.index)
        || !m_reader->number("speed", &lane.speed) || !m_reader->number("width", &lane.width)) {
        return false;
    }
    if (!m_reader->hasAttribute("shape"))
        return m_reader->fail(SumoText::tr("<lane id=\"%1\"> lacks the attribute \"shape\"").arg(lane.id));
    if (!m_reader->shape("shape", &lane.shape, &lane.heights))
        return false;
    if (lane.shape.size() < 2)
        return m_reader->fail(SumoText::tr("<lane id=\"%1\">: the shape has fewer than two points").arg(lane.id));
    // The length measured along the shape is the default, so it must be set before number() reads
    // the optional attribute over it.
    lane.length = lane.shape.length();
    if (!m_reader->number("length", &lane.length))
        return false;
    if (lane.index < 0) {
        return m_reader->fail(SumoText::tr("<lane id=\"%1\">: the index %2 is negative")
                                  .arg(lane.id, QString::number(lane.index)));
    }
    // Zero is accepted for both; SumoGeometry::slope() returns 0 for a lane without length.
    if (lane.length < 0.0 || lane.speed < 0.0)
        return m_reader->fail(SumoText::tr("<lane id=\"%1\">: a negative length or speed").arg(lane.id));

    const bool hasAllow = m_reader->hasAttribute("allow");
    const bool hasDisallow = m_reader->hasAttribute("disallow");
    const QString allow = m_reader->text("allow");
    const QString disallow = m_reader->text("disallow");
    // A missing attribute is passed as a null pointer, which keeps it apart from one that is
    // present but empty.
    lane.allowed = SumoVehicleClasses::fromPermissions(hasAllow ? &allow : nullptr,
                                                       hasDisallow ? &disallow : nullptr,
                                                       &m_data->unknownVehicleClasses);
    m_reader->skipCurrent();
    lanes->append(lane);
    return true;
}

bool SumoNetParser::readJunction()
{
    SumoJunctionRecord junction;
    junction.line = m_reader->lineNumber();
    double x = 0.0;
    double y = 0.0;
    if (!m_reader->requiredText("id", &junction.id) || !m_reader->requiredNumber("x", &x)
        || !m_reader->requiredNumber("y", &y)) {
        return false;
    }
    junction.type = m_reader->text("type");
    junction.position = QPointF(x, y);
    // SkipEmptyParts makes an empty list give no ids; a plain split would give one empty id.
    junction.internalLanes = m_reader->text("intLanes").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    m_reader->skipCurrent();
    m_data->junctions.append(junction);
    return true;
}

bool SumoNetParser::readConnection()
{
    SumoConnectionRecord connection;
    connection.line = m_reader->lineNumber();
    // `linkIndex` is the only optional attribute here. It stays -1 when missing, and the test
    // below then clears `tl`.
    if (!m_reader->requiredText("from", &connection.from) || !m_reader->requiredText("to", &connection.to)
        || !m_reader->requiredInteger("fromLane", &connection.fromLane)
        || !m_reader->requiredInteger("toLane", &connection.toLane)
        || !m_reader->integer("linkIndex", &connection.linkIndex)) {
        return false;
    }
    connection.via = m_reader->text("via");
    connection.tl = m_reader->text("tl");
    connection.dir = m_reader->text("dir");
    // A connection with "tl" but a negative link index (netconvert writes
    // them at rail crossings) is a movement that the light does not control.
    if (connection.linkIndex < 0)
        connection.tl.clear();
    m_reader->skipCurrent();
    m_data->connections.append(connection);
    return true;
}

bool SumoNetParser::readTlLogic(SumoXmlReader* reader, QVector<SumoTlLogicRecord>* logics)
{
    SumoTlLogicRecord logic;
    logic.line = reader->lineNumber();
    // Taken from the reader and not from SumoNetData, because this static method also runs for
    // additional files.
    logic.file = reader->fileName();
    if (!reader->requiredText("id", &logic.id) || !reader->number("offset", &logic.offset))
        return false;
    logic.type = reader->text("type");
    logic.programId = reader->text("programID");
    while (reader->readNextChild()) {
        // Other children are passed over uncounted, since `unknownElements` is out of reach here.
        if (reader->name() != QLatin1String("phase")) {
            reader->skipCurrent();
            continue;
        }
        SumoPhaseRecord phase;
        phase.line = reader->lineNumber();
        // `minDur` stays NaN when missing. The state is kept as plain text; its length is not
        // compared with the number of signals here.
        if (!reader->requiredNumber("duration", &phase.duration) || !reader->requiredText("state", &phase.state)
            || !reader->number("minDur", &phase.minDur)) {
            return false;
        }
        if (phase.duration < 0.0) {
            return reader->fail(SumoText::tr("<tlLogic id=\"%1\">: a phase with the negative duration %2")
                                    .arg(logic.id, QString::number(phase.duration)));
        }
        phase.name = reader->text("name");
        reader->skipCurrent();
        logic.phases.append(phase);
    }
    // A logic cut off by an XML error is dropped whole, so that no program is stored with only
    // some of its phases.
    if (reader->hasError())
        return false;
    logics->append(logic);
    return true;
}

} // namespace Tesmo
