/*
 * Creates the objects of a road network one call at a time and hands each back, or returns null
 * after recording why not. A creating method checks its arguments first, settles the id through
 * takeId() next and constructs last, so a refused argument uses up no automatic id. All failures
 * go through fail(), which keeps the first message. junction() and lane() build their companions
 * through granule() and line(), and delete what they made when a companion fails.
 */
#include "tesmonetworkbuilder.h"

#include "tesmocrosswalk.h"
#include "tesmoedge.h"
#include "tesmogeometry.h"
#include "tesmogranule.h"
#include "tesmonetwork.h"
#include "tesmoptstop.h"
#include "tesmoroute.h"
#include "tesmosignalgroup.h"

#include <QPointer>

#include <limits>

namespace Tesmo {

class NetworkBuilderPrivate
{
public:
    // Becomes null when the network is destroyed before the builder, which takeId() checks ahead
    // of each creation.
    QPointer<Network> network;
    int autoIdBase = 1000000;
    // 64 bits wide, so that its smallest value can mean "none handed out yet" without matching any
    // int id, and so that adding one to the largest int does not overflow.
    qint64 lastAutoId = std::numeric_limits<qint64>::min();
    QString error;

    // Returns false so that a check can record its reason and fail in one statement. Only the
    // first message is kept, because later failures often just follow from it.
    bool fail(const QString& message)
    {
        if (error.isEmpty())
            error = message;
        return false;
    }
};

NetworkBuilder::NetworkBuilder(Network* network)
    : d(new NetworkBuilderPrivate)
{
    d->network = network;
}

NetworkBuilder::~NetworkBuilder() = default;

Network* NetworkBuilder::network() const
{
    return d->network;
}

int NetworkBuilder::autoIdBase() const
{
    return d->autoIdBase;
}

void NetworkBuilder::setAutoIdBase(int base)
{
    d->autoIdBase = base;
}

// Takes the largest of three candidates: the base, the network's largest id plus one, and the last
// automatic id plus one. With the base at 1000000 and 2000000 as the largest id, the first call
// gives 2000001 and the next 2000002, even if nothing was created with the first.
int NetworkBuilder::newId()
{
    qint64 next = d->autoIdBase;
    // maxId() is 0 for an empty network too, so the lookup makes sure that an object really has
    // that id. Without it, a negative base would be pushed up to 1 in an empty network.
    if (d->network && d->network->findObject(d->network->maxId()))
        next = qMax<qint64>(next, qint64(d->network->maxId()) + 1);
    if (d->lastAutoId != std::numeric_limits<qint64>::min())
        next = qMax(next, d->lastAutoId + 1);
    // When the range is used up, lastAutoId stays as it was and AutoId itself comes back, which
    // takeId() reads as failure.
    if (next > std::numeric_limits<int>::max()) {
        d->fail(QStringLiteral("no free id is left above %1").arg(d->autoIdBase));
        return AutoId;
    }
    d->lastAutoId = next;
    return static_cast<int>(next);
}

// Resolves AutoId and checks that the id is free; false (with the reason
// recorded) when nothing may be created.
static bool takeId(NetworkBuilder* builder, NetworkBuilderPrivate* d, int* id, const char* kind)
{
    if (!d->network)
        return d->fail(QStringLiteral("no network to build in"));
    if (*id == NetworkBuilder::AutoId) {
        *id = builder->newId();
        // newId() has recorded the reason already.
        if (*id == NetworkBuilder::AutoId)
            return false;
    }
    if (d->network->contains(*id)) {
        return d->fail(QStringLiteral("%1 %2: the id is already used by %3")
                           .arg(QLatin1String(kind)).arg(*id)
                           .arg(d->network->findObject(*id)->printableName()));
    }
    return true;
}

// Takes a plain const void pointer so that one function serves objects of every type. A null start
// node, for instance, gives "edge: the start node is missing".
static bool need(NetworkBuilderPrivate* d, const void* object, const char* kind, const char* what)
{
    if (object)
        return true;
    return d->fail(QStringLiteral("%1: %2 is missing").arg(QLatin1String(kind), QLatin1String(what)));
}

Node* NetworkBuilder::node(int id, const QPointF& position, Node::Type type)
{
    if (!takeId(this, d.data(), &id, "node"))
        return nullptr;
    Node* node = new Node(id, d->network);
    node->setPosition(position);
    node->setType(type);
    return node;
}

// The node has to exist first because the granule is made for it. If the granule is refused, for
// instance because its id is taken, the node is deleted again, and the recorded error is the one
// from granule().
Node* NetworkBuilder::junction(int id, const QPointF& position, int tlId, int granuleId)
{
    Node* junction = node(id, position, Node::TrafficLight);
    if (junction && !granule(granuleId, junction, tlId)) {
        delete junction;
        return nullptr;
    }
    return junction;
}

Granule* NetworkBuilder::granule(int id, Node* node, int tlId)
{
    if (!need(d.data(), node, "granule", "the node"))
        return nullptr;
    // A node has at most one granule. This is tested before takeId(), so the refusal costs no
    // automatic id.
    if (node->granule()) {
        d->fail(QStringLiteral("granule: %1 has a granule already").arg(node->printableName()));
        return nullptr;
    }
    if (!takeId(this, d.data(), &id, "granule"))
        return nullptr;
    Granule* granule = new Granule(id, tlId, node);
    granule->setPosition(node->position());
    node->setType(Node::TrafficLight);
    return granule;
}

Edge* NetworkBuilder::edge(int id, Node* start, Node* end, const GeoPolyline& skeleton)
{
    // The start node is checked first, so when both are missing the message names that one.
    if (!need(d.data(), start, "edge", "the start node") || !need(d.data(), end, "edge", "the end node"))
        return nullptr;
    if (!takeId(this, d.data(), &id, "edge"))
        return nullptr;
    Edge* edge = new Edge(id, start, end, d->network);
    edge->setCarriagewaySkeleton(skeleton);
    return edge;
}

Lane* NetworkBuilder::lane(int id, Edge* edge, const GeoPolyline& skeleton, double width,
                           Lane::VehicleClasses allowed, Lines lines)
{
    if (!need(d.data(), edge, "lane", "the edge"))
        return nullptr;
    if (!takeId(this, d.data(), &id, "lane"))
        return nullptr;
    Lane* lane = new Lane(id, edge);
    lane->setPolyline(skeleton);
    lane->setWidth(width);
    lane->setAllowed(allowed);
    // The two flags are tested separately, so either line can be asked for alone. When a line
    // fails the lane goes as well, and the message from line() stays.
    if ((lines & WithStartLine) && !line(AutoId, lane, Stopline::StartLine)) {
        delete lane;
        return nullptr;
    }
    if ((lines & WithStopLine) && !line(AutoId, lane, Stopline::StopLine)) {
        delete lane;
        return nullptr;
    }
    return lane;
}

Stopline* NetworkBuilder::line(int id, Lane* lane, Stopline::Role role, bool marked)
{
    if (!need(d.data(), lane, "line", "the lane"))
        return nullptr;
    // A lane has at most one line of each role, so only the line of the requested role matters
    // here.
    if ((role == Stopline::StartLine ? lane->startline() : lane->stopline()) != nullptr) {
        d->fail(QStringLiteral("line: %1 has a %2 already")
                    .arg(lane->printableName(),
                         role == Stopline::StartLine ? QStringLiteral("start line")
                                                     : QStringLiteral("stop line")));
        return nullptr;
    }
    if (!takeId(this, d.data(), &id, "line"))
        return nullptr;
    Stopline* line = new Stopline(id, lane, role);
    line->setMarked(marked);
    return line;
}

SignalGroup* NetworkBuilder::signalGroup(int id, Node* junction, int number)
{
    if (!need(d.data(), junction, "signal group", "the junction"))
        return nullptr;
    // The group is created below the granule and not below the node, so junction() or granule()
    // must have run for this node before.
    if (!junction->granule()) {
        d->fail(QStringLiteral("signal group: %1 has no granule").arg(junction->printableName()));
        return nullptr;
    }
    if (!takeId(this, d.data(), &id, "signal group"))
        return nullptr;
    return new SignalGroup(id, number, junction->granule());
}

Connection* NetworkBuilder::connect(int id, Lane* from, Lane* to, int direction, SignalGroup* group)
{
    if (!need(d.data(), from, "connection", "the lane it leaves")
        || !need(d.data(), to, "connection", "the lane it enters"))
        return nullptr;
    // A connection joins two lines and not two lanes, so a lane made with NoLines needs line()
    // before it can be used here.
    if (!from->stopline()) {
        d->fail(QStringLiteral("connection: %1 has no stop line").arg(from->printableName()));
        return nullptr;
    }
    if (!to->startline()) {
        d->fail(QStringLiteral("connection: %1 has no start line").arg(to->printableName()));
        return nullptr;
    }
    if (!takeId(this, d.data(), &id, "connection"))
        return nullptr;
    // The parent decides where NetworkObjects writes the connection: inside the node when that
    // lies directly below the network, otherwise in the list at the top of the document.
    QObject* parent = from->endNode();
    if (!parent)
        parent = d->network;
    Connection* connection = new Connection(id, from->stopline(), to->startline(), parent);
    connection->setDirection(direction);

    const GeoPolyline in = from->fullSkeleton();
    const GeoPolyline out = to->fullSkeleton();
    // The curve needs a last segment to leave along and a first segment to enter along, hence at
    // least two points on both sides.
    if (in.count() >= 2 && out.count() >= 2) {
        // Thinned to 5 cm: the shape stays, the straight parts lose
        // the points that only sampling put there.
        connection->setPolyline(
            flatAestheticJoinLines(in.lastLine(), out.firstLine(), true).simplified(0.05));
    } else {
        // With a skeleton too short to give a direction, the connection is the straight segment
        // between the two lines.
        connection->setPolyline(GeoPolyline{from->stopline()->position(),
                                            to->startline()->position()});
    }
    if (group)
        group->addConnection(connection);
    return connection;
}

CrossWalk* NetworkBuilder::crossWalk(int id, Node* junction, const GeoPolyline& polyline,
                                     SignalGroup* group)
{
    if (!need(d.data(), junction, "crosswalk", "the junction"))
        return nullptr;
    if (!takeId(this, d.data(), &id, "crosswalk"))
        return nullptr;
    CrossWalk* walk = new CrossWalk(id, junction);
    walk->setPolyline(polyline);
    if (group)
        group->addCrossWalk(walk);
    return walk;
}

PtStop* NetworkBuilder::ptStop(int id, Lane* lane, double distance, const QVariant& timeStop,
                               const QVariant& tramDeviation)
{
    if (!need(d.data(), lane, "stop", "the lane"))
        return nullptr;
    if (!takeId(this, d.data(), &id, "stop"))
        return nullptr;
    PtStop* stop = new PtStop(id, lane, distance);
    // Validity is tested and not the value, so a given 0 is still set, while a left-out argument
    // leaves the property absent.
    if (timeStop.isValid())
        stop->setProperty("timeStop", timeStop);
    if (tramDeviation.isValid())
        stop->setProperty("tramDeviation", tramDeviation);
    return stop;
}

Route* NetworkBuilder::route(int id, const QList<Edge*>& edges, int number, int tramSchedule,
                             int speed, Lane::VehicleClasses vehicles)
{
    // Every edge is checked before anything is created, so a null in the middle of the list leaves
    // no half-attached route. An empty list passes and gives a route without edges.
    for (const Edge* edge : edges) {
        if (!need(d.data(), edge, "route", "an edge"))
            return nullptr;
    }
    if (!takeId(this, d.data(), &id, "route"))
        return nullptr;
    Route* route = new Route(id, d->network);
    route->setAllowedVehicles(vehicles);
    route->setProperty("number", number);
    route->setProperty("tramSchedule", tramSchedule);
    route->setProperty("speed", speed);
    // The edges hold the link to the route, and NetworkObjects::routeIds() reads it back from
    // there.
    for (Edge* edge : edges)
        edge->attach(route);
    return route;
}

// The error is never cleared, so one check after a whole series of calls is enough to learn
// whether any of them failed.
bool NetworkBuilder::hasError() const
{
    return !d->error.isEmpty();
}

QString NetworkBuilder::errorString() const
{
    return d->error;
}

} // namespace Tesmo
