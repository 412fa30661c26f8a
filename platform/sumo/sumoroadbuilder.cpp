/*
 * Turns the records of a SUMO network into nodes, edges, lanes, crosswalks and lane connections.
 * The steps share look-up tables in the build context, keyed by SUMO ids, and a step reads what
 * earlier ones entered, so their order is fixed. Connections come last because they need finished
 * lanes and crosswalks; two passes over them fill the builder's own tables before a third makes
 * the objects. Duplicate ids and references of edges or connections that do not resolve end the
 * build with an error, while most of what has no counterpart here is reported as skipped.
 */
#include "sumoroadbuilder_p.h"

#include "sumobuildcontext_p.h"
#include "sumogeometry_p.h"
#include "sumotext_p.h"
#include "tesmoconnection.h"
#include "tesmocrosswalk.h"
#include "tesmoedge.h"
#include "tesmolane.h"
#include "tesmonetwork.h"
#include "tesmonode.h"
#include "tesmostopline.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace Tesmo {

namespace {

// SUMO's default lane width, for lanes that do not give one.
const double defaultLaneWidth = 3.2;
// The longest chain of internal lanes followed through one junction.
const int maxInternalLanes = 16;

// SUMO writes speeds in m/s with two decimals (13.89 for 50 km/h); to a
// tenth of a km/h the speed is again the one that was meant.
double kmh(double metresPerSecond)
{
    // The product is the speed in tenths of a km/h, rounded before the division: 13.89 * 36 =
    // 500.04 becomes 500 and then 50.0, where a plain factor of 3.6 would give 50.004.
    return std::round(metresPerSecond * 36.0) / 10.0;
}

Node::Type nodeType(const QString& sumoType)
{
    // A prefix test, so that variants such as traffic_light_right_on_red count as traffic lights
    // too; the names below are compared whole.
    if (sumoType.startsWith(QLatin1String("traffic_light")))
        return Node::TrafficLight;
    if (sumoType.isEmpty() || sumoType == QLatin1String("dead_end") || sumoType == QLatin1String("unregulated")
        || sumoType == QLatin1String("district")) {
        // buildEdge() leaves the stop lines in front of a Plain node unmarked, so this choice also
        // decides where vehicles wait.
        return Node::Plain;
    }
    // priority, priority_stop, right_before_left, allway_stop, zipper,
    // rail_signal, rail_crossing, ...: some rule decides who goes first.
    return Node::Priority;
}

// A lane that only pedestrians use is a sidewalk; pedestrians reach the
// graph through the crosswalks instead.
bool isSidewalk(const SumoLaneRecord& lane)
{
    // Equality, not a test for the pedestrian bit: a lane shared by pedestrians and bicycles is no
    // sidewalk and stays in the graph.
    return lane.allowed == Lane::VehicleClasses(Lane::Pedestrian);
}

// Track that trams use and road vehicles do not.
bool isTramTrack(const Lane& lane)
{
    return (lane.allowed() & Lane::Tram) && !(lane.allowed() & Lane::RoadVehicles);
}

// Translates SUMO's direction letter into a Connection direction. An unknown letter returns false
// and leaves `*value` as it was, so the caller can name the letter in its error.
bool direction(const QString& dir, int* value)
{
    // A missing or "invalid" direction is read as straight on and is no error.
    if (dir == QLatin1String("s") || dir.isEmpty() || dir == QLatin1String("invalid"))
        *value = Connection::Straight;
    else if (dir == QLatin1String("l") || dir == QLatin1String("L"))
        *value = Connection::Left;
    else if (dir == QLatin1String("r") || dir == QLatin1String("R"))
        *value = Connection::Right;
    else if (dir == QLatin1String("t") || dir == QLatin1String("T")) // "T": a U-turn where traffic keeps left
        *value = Connection::UTurn;
    else
        return false;
    return true;
}

QString connectionText(const SumoConnectionRecord& record)
{
    return QStringLiteral("<connection from=\"%1\" to=\"%2\">").arg(record.from, record.to);
}

} // namespace

SumoRoadBuilder::SumoRoadBuilder(SumoBuildContext* context)
    : m_context(context)
{
}

// Edges look up the nodes of their ends, crossings the node of their junction, and connections
// both lanes and crosswalks, hence this order. A false return undoes nothing: objects made before
// the error stay in the network.
bool SumoRoadBuilder::build(QString* error)
{
    if (!buildJunctions(error) || !buildEdges(error))
        return false;
    buildCrossings();
    return buildConnections(error);
}

bool SumoRoadBuilder::buildJunctions(QString* error)
{
    SumoBuildContext& c = *m_context;
    for (const SumoJunctionRecord& record : c.net.junctions) {
        // Internal junctions only split a turn inside a real junction. They get no node, and the
        // lanes they list are not entered in the table below.
        if (record.type == QLatin1String("internal"))
            continue;
        if (c.nodes.contains(record.id)) {
            *error = c.errorAt(record.line, SumoText::tr("a second junction with the id '%1'").arg(record.id));
            return false;
        }
        Node* node = new Node(c.newId(), c.network);
        // The SUMO id doubles as the object name; addPedestrianLink() reads it back from there to
        // name the junction of a signal.
        node->setObjectName(record.id);
        node->setPosition(record.position);
        node->setType(nodeType(record.type));
        c.nodes.insert(record.id, node);
        for (const QString& lane : record.internalLanes)
            c.internalLaneJunctions.insert(lane, record.id);
        c.report->add(SumoReport::Junctions);
    }
    return true;
}

// Checks each edge record and passes the road edges on to buildEdge(). Crossings and internal
// edges are left out without a report entry, because buildCrossings() and internalPath() pick them
// up later.
bool SumoRoadBuilder::buildEdges(QString* error)
{
    SumoBuildContext& c = *m_context;
    QSet<QString> seen;
    for (const SumoEdgeRecord& record : c.net.edges) {
        // Checked before the function is looked at, so a repeated id is an error even between
        // edges that are skipped below. c.edges could not serve for this, as it holds only the
        // edges that were built.
        if (seen.contains(record.id)) {
            *error = c.errorAt(record.line, SumoText::tr("a second edge with the id '%1'").arg(record.id));
            return false;
        }
        seen.insert(record.id);
        switch (record.function) {
        case SumoEdgeRecord::Normal:
            break;
        case SumoEdgeRecord::WalkingArea:
            c.report->skip(SumoText::tr("walking areas"),
                           SumoText::tr("pedestrian areas are not part of the road network"));
            continue;
        case SumoEdgeRecord::Connector:
            c.report->skip(SumoText::tr("district connectors"),
                           SumoText::tr("they join traffic zones, not junctions"));
            continue;
        case SumoEdgeRecord::Internal:
        case SumoEdgeRecord::Crossing:
            continue;
        }
        if (!c.nodes.contains(record.from) || !c.nodes.contains(record.to)) {
            // When both junctions are unknown, the message names the one at the start.
            const QString missing = c.nodes.contains(record.from) ? record.to : record.from;
            *error = c.errorAt(record.line, SumoText::tr("<edge id=\"%1\">: unknown junction '%2'")
                                                .arg(record.id, missing));
            return false;
        }
        buildEdge(record);
    }
    return true;
}

// Makes one edge with its vehicle lanes and the two lines of each lane. The lane records need a
// shape with at least one point, since the lines are placed at its first and last point.
void SumoRoadBuilder::buildEdge(const SumoEdgeRecord& record)
{
    SumoBuildContext& c = *m_context;
    QVector<const SumoLaneRecord*> lanes;
    for (const SumoLaneRecord& lane : record.lanes) {
        if (isSidewalk(lane)) {
            // The null entry marks the lane as known but not built; buildConnection() skips
            // connections whose lane has no object.
            c.lanes.insert(lane.id, nullptr);
            continue;
        }
        lanes.append(&lane);
    }
    // Lane index 0 is SUMO's rightmost lane, as the first lane is here.
    std::stable_sort(lanes.begin(), lanes.end(),
                     [](const SumoLaneRecord* a, const SumoLaneRecord* b) { return a->index < b->index; });
    // What the filter above took out: three lanes of which two were kept make one sidewalk.
    const int sidewalks = record.lanes.size() - lanes.size();
    // Nothing is left to drive on, so no edge is made and c.edges gets no entry. The lanes count
    // as a footpath here, not as sidewalks as well.
    if (lanes.isEmpty()) {
        c.report->skip(SumoText::tr("footpaths"), SumoText::tr("edges that only pedestrians use"));
        return;
    }
    if (sidewalks > 0) {
        c.report->skip(SumoText::tr("sidewalk lanes"), SumoText::tr("pedestrians cross at the crosswalks"),
                       sidewalks);
    }

    Node* start = c.nodes.value(record.from);
    Node* end = c.nodes.value(record.to);
    Edge* edge = new Edge(c.newId(), start, end, c.network);
    edge->setObjectName(record.id);
    edge->setCarriagewaySkeleton(SumoGeometry::carriageway(lanes));
    // One lane stands for the whole edge: after the sorting, the rightmost one that is no
    // sidewalk.
    edge->setSlope(SumoGeometry::slope(*lanes.first()));
    c.edges.insert(record.id, edge);

    // Lanes are created in ascending index order, so the sorting above has to come first.
    for (const SumoLaneRecord* laneRecord : qAsConst(lanes)) {
        Lane* lane = new Lane(c.newId(), edge);
        lane->setObjectName(laneRecord->id);
        lane->setAllowed(laneRecord->allowed);
        // A width of zero or less counts as not given.
        lane->setWidth(laneRecord->width > 0.0 ? laneRecord->width : defaultLaneWidth);
        lane->setLength(laneRecord->length);
        lane->setMaxSpeed(kmh(laneRecord->speed));
        lane->setPolyline(laneRecord->shape);

        Stopline* startLine = new Stopline(c.newId(), lane, Stopline::StartLine);
        startLine->setPosition(laneRecord->shape.constFirst());
        Stopline* stopLine = new Stopline(c.newId(), lane, Stopline::StopLine);
        stopLine->setPosition(laneRecord->shape.constLast());
        // Where nothing rules the junction, vehicles do not wait at a line.
        stopLine->setMarked(end->type() != Node::Plain);

        c.lanes.insert(laneRecord->id, lane);
        c.report->add(SumoReport::Lanes);
    }
    c.report->add(SumoReport::RoadEdges);
}

// Makes a crosswalk for every crossing whose junction can be found. A crossing that cannot be
// placed is skipped and reported, and addPedestrianLink() then finds no crosswalk for its signal.
void SumoRoadBuilder::buildCrossings()
{
    SumoBuildContext& c = *m_context;
    for (const SumoEdgeRecord& record : c.net.edges) {
        if (record.function != SumoEdgeRecord::Crossing)
            continue;
        if (record.lanes.isEmpty()) {
            c.report->skip(SumoText::tr("crossings"), SumoText::tr("a crossing without a lane has no shape"));
            continue;
        }
        // Only the first lane gives the crosswalk its shape, length and speed.
        const SumoLaneRecord& lane = record.lanes.first();
        QString junction = c.internalLaneJunctions.value(lane.id);
        if (junction.isEmpty()) {
            // SUMO names a crossing ":JUNCTION_cN".
            const int cut = record.id.lastIndexOf(QLatin1Char('_'));
            // The last underscore counts, as a junction id may hold some itself: ":A_B_c2" is cut
            // at position 4 and gives "A_B". With `cut` above 1, at least one character remains
            // for the name.
            if (record.id.startsWith(QLatin1Char(':')) && cut > 1)
                junction = record.id.mid(1, cut - 1);
        }
        Node* node = c.nodes.value(junction);
        if (!node) {
            c.report->skip(SumoText::tr("crossings"), SumoText::tr("no junction lists their lane"));
            continue;
        }
        CrossWalk* walk = new CrossWalk(c.newId(), node);
        walk->setObjectName(record.id);
        walk->setPolyline(lane.shape);
        walk->setLength(lane.length);
        walk->setMaxSpeed(kmh(lane.speed));
        c.crossings.insert(record.id, walk);
        c.report->add(SumoReport::Crosswalks);
    }
}

// Makes the lane connections in three passes over the same records. The two tables must be
// complete before the first connection is built, because a record may rely on others that stand
// further down in the list.
bool SumoRoadBuilder::buildConnections(QString* error)
{
    SumoBuildContext& c = *m_context;
    // First the connections inside junctions, which chain the internal lanes
    // of a turn.
    for (const SumoConnectionRecord& record : c.net.connections) {
        const SumoEdgeRecord* from = c.edgeRecord(record.from);
        // Without a `via`, the internal lane is the last of its turn; it gets no entry, and
        // internalPath() ends there.
        if (!from || from->function != SumoEdgeRecord::Internal || record.via.isEmpty())
            continue;
        const SumoLaneRecord* lane = c.laneRecord(record.from, record.fromLane);
        // A turn split into two internal lanes gives one entry, from the first lane's id to the
        // second's.
        if (lane)
            m_nextInternal.insert(lane->id, record.via);
    }
    // Lanes that lead somewhere other than back, for the turnarounds below.
    for (const SumoConnectionRecord& record : c.net.connections) {
        if (record.dir != QLatin1String("t") && record.dir != QLatin1String("T"))
            m_leadOn.insert(qMakePair(record.from, record.fromLane));
    }
    for (const SumoConnectionRecord& record : c.net.connections) {
        if (!buildConnection(record, error))
            return false;
    }
    return true;
}

// Sorts out one record: it becomes a connection, goes to addPedestrianLink(), or is passed over.
// Returning true therefore does not mean that a connection was made; false is kept for records
// that cannot be resolved or read.
bool SumoRoadBuilder::buildConnection(const SumoConnectionRecord& record, QString* error)
{
    SumoBuildContext& c = *m_context;
    const SumoEdgeRecord* from = c.edgeRecord(record.from);
    const SumoEdgeRecord* to = c.edgeRecord(record.to);
    if (!from || !to) {
        *error = c.errorAt(record.line, SumoText::tr("%1: unknown edge '%2'")
                                            .arg(connectionText(record), from ? record.to : record.from));
        return false;
    }
    // These records have served their purpose in m_nextInternal; the road connection that enters
    // the junction stands for the whole turn.
    if (from->function == SumoEdgeRecord::Internal)
        return true;
    const auto isPedestrian = [](const SumoEdgeRecord* edge) {
        return edge->function == SumoEdgeRecord::Crossing || edge->function == SumoEdgeRecord::WalkingArea;
    };
    // Must come before the test for road edges below, which would drop these records together with
    // the signal of the crosswalk.
    if (isPedestrian(from) || isPedestrian(to)) {
        addPedestrianLink(record, *from, *to);
        return true;
    }
    if (from->function != SumoEdgeRecord::Normal || to->function != SumoEdgeRecord::Normal)
        return true;

    const SumoLaneRecord* fromLane = c.laneRecord(record.from, record.fromLane);
    const SumoLaneRecord* toLane = c.laneRecord(record.to, record.toLane);
    if (!fromLane || !toLane) {
        *error = c.errorAt(record.line, SumoText::tr("%1: the edge '%2' has no lane %3")
                                            .arg(connectionText(record), fromLane ? record.to : record.from,
                                                 QString::number(fromLane ? record.toLane : record.fromLane)));
        return false;
    }
    // Both lane records exist at this point, so a null lane is one that buildEdge() entered as a
    // sidewalk.
    Lane* startLane = c.lanes.value(fromLane->id);
    Lane* endLane = c.lanes.value(toLane->id);
    if (!startLane || !endLane) {
        c.report->skip(SumoText::tr("sidewalk connections"), SumoText::tr("they join sidewalks"));
        return true;
    }
    int dir = Connection::Straight;
    if (!direction(record.dir, &dir)) {
        *error = c.errorAt(record.line, SumoText::tr("%1: unknown direction '%2'")
                                            .arg(connectionText(record), record.dir));
        return false;
    }

    // A U-turn from tram track onto tram track, or from a lane with trams
    // that leads nowhere else (a dead end of a street with tram tracks), is
    // where a tram line reverses at its end; each direction is a SUMO line of
    // its own, and the turn would join the two into a ring in which no tram
    // line begins.
    const bool trams = (startLane->allowed() & Lane::Tram) && (endLane->allowed() & Lane::Tram);
    // A mixed lane that also has a connection straight on is in m_leadOn and keeps its U-turn; the
    // same lane with the U-turn as its only connection loses it. For pure tram track on both
    // sides, m_leadOn does not matter.
    if (dir == Connection::UTurn && trams
        && ((isTramTrack(*startLane) && isTramTrack(*endLane))
            || !m_leadOn.contains(qMakePair(record.from, record.fromLane)))) {
        c.report->skip(SumoText::tr("tram turnarounds"),
                       SumoText::tr("a tram reverses there at the end of its line; each direction is a line of "
                                      "its own"));
        return true;
    }

    Node* junction = startLane->edge()->end();
    Connection* connection = new Connection(c.newId(), startLane->stopline(), endLane->startline(), junction);
    connection->setObjectName(QStringLiteral("%1->%2").arg(fromLane->id, toLane->id));
    connection->setDirection(dir);

    const QVector<const SumoLaneRecord*> path = internalPath(record);
    GeoPolyline shape;
    double pathLength = 0.0;
    double speed = fromLane->speed;
    for (const SumoLaneRecord* lane : path) {
        for (const QPointF& point : lane->shape) {
            // Successive internal lanes share the point where they meet; it is taken once, so that
            // the line has no segment of zero length.
            if (shape.isEmpty() || shape.constLast() != point)
                shape.append(point);
        }
        pathLength += lane->length;
        // The approach lane's speed holds only if there is no internal lane. Otherwise the first
        // one replaces it and the lowest wins: 13.89, then 6.5 and 5.0 m/s, give 5.0, or 18 km/h.
        speed = lane == path.first() ? lane->speed : std::min(speed, lane->speed);
    }
    // Without a usable internal shape, a straight line joins the end of one lane to the start of
    // the next.
    if (shape.size() < 2)
        shape = GeoPolyline{fromLane->shape.constLast(), toLane->shape.constFirst()};
    connection->setPolyline(shape);
    // The lengths that SUMO gives for the internal lanes take precedence over the drawn line,
    // which is measured only when there are none.
    connection->setLength(path.isEmpty() ? shape.length() : pathLength);
    connection->setMaxSpeed(kmh(speed));
    connection->setTurnRadius(SumoGeometry::turnRadius(fromLane->shape, toLane->shape, pathLength));

    c.incomingLanes[toLane->id].append(fromLane->id);
    QStringList& targets = c.movements[record.from];
    // Movements are kept per edge: two lanes leading from A to B give B once, while
    // c.incomingLanes gets an entry for each.
    if (!targets.contains(record.to))
        targets.append(record.to);
    // Ties the connection to its signal. The signal builder later reads the link index as a
    // position in the state strings of the light's programs.
    if (!record.tl.isEmpty()) {
        SumoLink link;
        link.linkIndex = record.linkIndex;
        link.connection = connection;
        link.junction = from->to;
        link.line = record.line;
        c.addLink(record.tl, link);
    }
    c.report->add(SumoReport::Connections);
    return true;
}

void SumoRoadBuilder::addPedestrianLink(const SumoConnectionRecord& record, const SumoEdgeRecord& from,
                                        const SumoEdgeRecord& to)
{
    // The signal of a crossing sits on the way onto it (from the walking
    // area before it); a link off a crossing is controlled the same way.
    if (record.tl.isEmpty())
        return;
    // If both ends are crossings, the one being entered is taken; between two walking areas there
    // is none, and the link is dropped.
    const SumoEdgeRecord& crossing = to.function == SumoEdgeRecord::Crossing ? to : from;
    if (crossing.function != SumoEdgeRecord::Crossing)
        return;
    CrossWalk* walk = m_context->crossings.value(crossing.id);
    if (!walk)
        return;
    SumoLink link;
    link.linkIndex = record.linkIndex;
    link.crossWalk = walk;
    link.junction = walk->junction()->objectName();
    link.line = record.line;
    m_context->addLink(record.tl, link);
}

// Follows a turn lane by lane from the connection's `via` through m_nextInternal. A name that does
// not resolve ends the walk, and the lanes found up to there are returned; without a `via` the
// path is empty.
QVector<const SumoLaneRecord*> SumoRoadBuilder::internalPath(const SumoConnectionRecord& record) const
{
    QVector<const SumoLaneRecord*> path;
    QString via = record.via;
    while (!via.isEmpty() && path.size() < maxInternalLanes) {
        // A lane id is its edge's id, an underscore and the index: ":J1_4_0" splits into edge
        // ":J1_4" and lane 0.
        const int cut = via.lastIndexOf(QLatin1Char('_'));
        bool ok = false;
        const int index = cut > 0 ? via.midRef(cut + 1).toInt(&ok) : -1;
        const SumoLaneRecord* lane = ok ? m_context->laneRecord(via.left(cut), index) : nullptr;
        // A lane met twice would lead round in circles. It also has to appear once only because
        // buildConnection() recognises the first lane by its pointer.
        if (!lane || path.contains(lane))
            break;
        path.append(lane);
        via = m_nextInternal.value(via);
    }
    return path;
}

} // namespace Tesmo
