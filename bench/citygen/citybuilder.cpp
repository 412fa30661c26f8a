#include "citybuilder.h"

#include "cityids.h"

#include "tesmoconnection.h"
#include "tesmoedge.h"
#include "tesmogranule.h"
#include "tesmolane.h"
#include "tesmonetwork.h"
#include "tesmonetworkbuilder.h"
#include "tesmonode.h"
#include "tesmoptstop.h"
#include "tesmoroute.h"
#include "tesmosignalgroup.h"
#include "tesmostopline.h"
#include "tesmotrafficstate.h"

#include <QLineF>
#include <QMap>
#include <QPair>
#include <QVector>

#include <array>
#include <cmath>
#include <memory>

namespace {

// What a lane does at the junction it runs into.
enum class Role {
    ThroughRight, // straight ahead and right
    Through,      // straight ahead
    ThroughLeft,  // straight ahead and left
    Left,         // left only, over the whole block
    Pocket,       // left only, a pocket at the end of the block
    Tram,         // the tram track, straight on
    Out           // a lane that leaves the city
};

enum Turn { TurnLeft = 1, TurnStraight = 2, TurnRight = 3 };

struct LanePlan
{
    Role role;
    double width;
    bool laneGroup; // carries "lane_group" 1
};

struct BuiltLane
{
    Tesmo::Lane* lane = nullptr;
    Role role = Role::Out;
};

struct BuiltEdge
{
    Tesmo::Edge* edge = nullptr;
    QPointF direction; // unit vector from the start node to the end node
    double width = 0;
    QVector<BuiltLane> lanes;

    // Lanes that traffic coming out of a junction may enter, right to left.
    QVector<Tesmo::Lane*> drivingLanes() const
    {
        QVector<Tesmo::Lane*> result;
        for (const BuiltLane& lane : lanes) {
            if (lane.role != Role::Pocket && lane.role != Role::Tram)
                result.append(lane.lane);
        }
        return result;
    }

    Tesmo::Lane* tramLane() const
    {
        for (const BuiltLane& lane : lanes) {
            if (lane.role == Role::Tram)
                return lane.lane;
        }
        return nullptr;
    }
};

// Stop lines stand this far from the junction centre, clear of the widest
// crossing road; the crosswalk lies just in front of them.
constexpr double StoplineSetback = 16.0;
constexpr double CrosswalkSetback = 13.0;
constexpr double PocketLength = 60.0;

constexpr Tesmo::Lane::VehicleClasses TurningVehicles =
        Tesmo::Lane::Car | Tesmo::Lane::Motorcycle | Tesmo::Lane::Taxi;

// Signal group numbers by the arm that a movement comes from (West, North,
// East, South): straight and right, dedicated left lanes, trams; and the
// crosswalk across each arm.
constexpr int ThroughGroup[4] = { 1, 5, 2, 6 };
constexpr int LeftGroup[4] = { 3, 9, 4, 10 };
constexpr int TramGroup[4] = { 7, 15, 8, 16 };
constexpr int CrosswalkGroup[4] = { 13, 11, 14, 12 };

QPointF unit(const QPointF& v)
{
    const double length = std::hypot(v.x(), v.y());
    return length > 0 ? v / length : QPointF();
}

// The right-hand normal of a direction, with y pointing north.
QPointF rightOf(const QPointF& u)
{
    return QPointF(u.y(), -u.x());
}

double cross(const QPointF& a, const QPointF& b)
{
    return a.x() * b.y() - a.y() * b.x();
}

double dot(const QPointF& a, const QPointF& b)
{
    return a.x() * b.x() + a.y() * b.y();
}

Turn turnBetween(const QPointF& in, const QPointF& out)
{
    if (dot(in, out) > 0.7)
        return TurnStraight;
    return cross(in, out) > 0 ? TurnLeft : TurnRight;
}

QVector<Turn> turnsOf(Role role)
{
    switch (role) {
    case Role::ThroughRight:
        return { TurnStraight, TurnRight };
    case Role::Through:
    case Role::Tram:
        return { TurnStraight };
    case Role::ThroughLeft:
        return { TurnStraight, TurnLeft };
    case Role::Left:
    case Role::Pocket:
        return { TurnLeft };
    case Role::Out:
        break;
    }
    return {};
}

CityLayout::Arm armOf(const QPointF& from, const QPointF& to)
{
    const QPointF v = to - from;
    if (std::abs(v.x()) >= std::abs(v.y()))
        return v.x() > 0 ? CityLayout::East : CityLayout::West;
    return v.y() > 0 ? CityLayout::North : CityLayout::South;
}

// The radius of the kerb-side curve from a lane's end into the next lane's
// start: the shorter distance to the corner where their lines meet, to half
// a metre.
double turnRadius(const QPointF& p0, const QPointF& u, const QPointF& p1, const QPointF& v)
{
    const double denominator = cross(u, v);
    if (std::abs(denominator) < 1e-9)
        return 0;
    const double t = cross(p1 - p0, v) / denominator;
    const QPointF corner = p0 + u * t;
    const double radius = qMin(QLineF(corner, p0).length(), QLineF(corner, p1).length());
    return std::round(radius * 2) / 2.0;
}

} // namespace

class CityBuilderPrivate
{
public:
    CityBuilderPrivate(const CityLayout& layout, const CityBuilder::Part& part)
        : layout(layout)
        , part(part)
        , network(new Tesmo::Network)
        , state(new Tesmo::TrafficState)
        , builder(network.get())
    {
    }

    QVector<LanePlan> lanePlans(const CityLayout::Road& road, bool towardsJunction, int direction) const;
    void planArms();
    bool buildNodes();
    bool buildEdges();
    bool buildEdge(int roadIndex, bool forward);
    bool buildJunction(int nodeIndex);
    bool buildConnections(int nodeIndex);
    bool buildCrosswalks(int nodeIndex);
    bool buildStops();
    bool buildRoutes();
    void buildState();
    Tesmo::SignalGroup* signalGroup(int nodeIndex, int number);

    bool inPart(int roadIndex) const { return roadIndex >= part.firstRoad && roadIndex < part.endRoad; }
    const BuiltEdge& edgeAt(int number) const { return edges.at(edgeSlots.at(number)); }

    const CityLayout& layout;
    const CityBuilder::Part part;
    std::unique_ptr<Tesmo::Network> network;
    std::unique_ptr<Tesmo::TrafficState> state;
    Tesmo::NetworkBuilder builder;
    QString error;

    // Edges are numbered through the whole city: road i has edge 2i from
    // `from` to `to` and edge 2i + 1 back.
    static int edgeNumber(int roadIndex, bool forward) { return 2 * roadIndex + (forward ? 0 : 1); }

    QVector<Tesmo::Node*> nodes;       // per node of the layout; null when not built
    QVector<BuiltEdge> edges;          // the built edges, in the city's order
    QVector<int> edgeSlots;            // per edge number: index into edges, or -1
    // Per node and arm (West, North, East, South): the number of the edge
    // into the node from that arm and of the edge out of it along that
    // arm; -1 for none.
    QVector<std::array<int, 4>> incoming;
    QVector<std::array<int, 4>> outgoing;
    QMap<int, Tesmo::SignalGroup*> signalGroups; // by id
};

QVector<LanePlan> CityBuilderPrivate::lanePlans(const CityLayout::Road& road, bool towardsJunction,
                                                int direction) const
{
    QVector<LanePlan> lanes;
    if (!towardsJunction) {
        lanes = { { Role::Out, 3.25, false }, { Role::Out, road.avenue ? 3.25 : 3.0, false } };
    } else if (road.avenue) {
        lanes = { { Role::ThroughRight, 3.25, false },
                  { Role::Through, 3.25, false },
                  { Role::Pocket, 3.0, false } };
    } else if (CityLayout::mix(quint32(road.line), quint32(road.step), quint32(direction + 1)) % 2) {
        // One approach by its marking, though its lanes lead to different
        // roads under different signal groups.
        lanes = { { Role::ThroughRight, 3.25, true }, { Role::Left, 3.0, true } };
    } else {
        lanes = { { Role::ThroughRight, 3.25, false }, { Role::ThroughLeft, 3.0, false } };
    }
    if (road.tram)
        lanes.append({ Role::Tram, 3.0, false });
    return lanes;
}

void CityBuilderPrivate::planArms()
{
    const QList<CityLayout::Node>& layoutNodes = layout.nodes();
    const QList<CityLayout::Road>& roads = layout.roads();
    incoming.fill({ -1, -1, -1, -1 }, layoutNodes.size());
    outgoing.fill({ -1, -1, -1, -1 }, layoutNodes.size());
    for (int i = 0; i < roads.size(); ++i) {
        const QPointF from = layoutNodes.at(roads.at(i).from).position;
        const QPointF to = layoutNodes.at(roads.at(i).to).position;
        outgoing[roads.at(i).from][armOf(from, to)] = edgeNumber(i, true);
        incoming[roads.at(i).to][armOf(to, from)] = edgeNumber(i, true);
        outgoing[roads.at(i).to][armOf(to, from)] = edgeNumber(i, false);
        incoming[roads.at(i).from][armOf(from, to)] = edgeNumber(i, false);
    }
}

bool CityBuilderPrivate::buildNodes()
{
    // The part's nodes and the ends of the roads that the part's roads and
    // junctions need.
    const QList<CityLayout::Node>& layoutNodes = layout.nodes();
    const QList<CityLayout::Road>& roads = layout.roads();
    QVector<bool> needed(layoutNodes.size(), false);
    for (int n = part.firstNode; n < part.endNode; ++n) {
        needed[n] = true;
        for (int arm = 0; arm < 4; ++arm) {
            for (int number : { incoming[n][arm], outgoing[n][arm] }) {
                if (number >= 0) {
                    needed[roads.at(number / 2).from] = true;
                    needed[roads.at(number / 2).to] = true;
                }
            }
        }
    }
    for (int i = part.firstRoad; i < part.endRoad; ++i) {
        needed[roads.at(i).from] = true;
        needed[roads.at(i).to] = true;
    }

    nodes.fill(nullptr, layoutNodes.size());
    for (int n = 0; n < layoutNodes.size(); ++n) {
        if (!needed.at(n))
            continue;
        const CityLayout::Node& plan = layoutNodes.at(n);
        Tesmo::Node* node = nullptr;
        if (plan.signalised) {
            node = builder.junction(plan.id, plan.position, plan.id, CityIds::granule(plan.id));
            if (node)
                node->granule()->setObjectName(plan.name);
        } else {
            node = builder.node(plan.id, plan.position,
                                plan.junction ? Tesmo::Node::Priority : Tesmo::Node::Plain);
        }
        if (!node)
            return false;
        node->setObjectName(plan.name);
        nodes[n] = node;
    }
    return true;
}

bool CityBuilderPrivate::buildEdges()
{
    // The part's roads and the roads of the part's junctions.
    const QList<CityLayout::Road>& roads = layout.roads();
    QVector<bool> needed(roads.size(), false);
    for (int i = part.firstRoad; i < part.endRoad; ++i)
        needed[i] = true;
    for (int n = part.firstNode; n < part.endNode; ++n) {
        if (!layout.nodes().at(n).junction)
            continue;
        for (int arm = 0; arm < 4; ++arm) {
            for (int number : { incoming[n][arm], outgoing[n][arm] }) {
                if (number >= 0)
                    needed[number / 2] = true;
            }
        }
    }
    edgeSlots.fill(-1, 2 * roads.size());
    for (int i = 0; i < roads.size(); ++i) {
        if (needed.at(i) && (!buildEdge(i, true) || !buildEdge(i, false)))
            return false;
    }
    return true;
}

bool CityBuilderPrivate::buildEdge(int roadIndex, bool forward)
{
    const CityLayout::Road& road = layout.roads().at(roadIndex);
    const int from = forward ? road.from : road.to;
    const int to = forward ? road.to : road.from;
    const CityLayout::Node& start = layout.nodes().at(from);
    const CityLayout::Node& end = layout.nodes().at(to);

    BuiltEdge built;
    built.direction = unit(end.position - start.position);
    const QPointF right = rightOf(built.direction);
    const QPointF first = start.position + built.direction * (start.junction ? StoplineSetback : 0.0);
    const QPointF last = end.position - built.direction * (end.junction ? StoplineSetback : 0.0);

    const QVector<LanePlan> plans = lanePlans(road, end.junction, forward ? 0 : 1);
    for (const LanePlan& plan : plans)
        built.width += plan.width;

    const int edgeId = CityIds::edge(edgeNumber(roadIndex, forward) + 1);
    built.edge = builder.edge(edgeId, nodes.at(from), nodes.at(to),
                              { first + right * (built.width / 2), last + right * (built.width / 2) });
    if (!built.edge)
        return false;
    built.edge->setObjectName(road.name);
    built.edge->setSlope(forward ? road.slope : -road.slope);

    // Lanes from right to left: the rightmost lies farthest from the
    // centre line.
    double outward = built.width;
    for (int index = 0; index < plans.size(); ++index) {
        const LanePlan& plan = plans.at(index);
        outward -= plan.width;
        const QPointF offset = right * (outward + plan.width / 2);
        QPointF laneStart = first + offset;
        if (plan.role == Role::Pocket)
            laneStart = last - built.direction * PocketLength + offset;
        Tesmo::Lane::VehicleClasses vehicles = Tesmo::Lane::RoadVehicles;
        if (plan.role == Role::Tram)
            vehicles = Tesmo::Lane::Tram;
        else if (plan.role != Role::ThroughRight && plan.role != Role::Out)
            vehicles = TurningVehicles;

        const int laneId = CityIds::lane(edgeId, index);
        Tesmo::Lane* lane = builder.lane(laneId, built.edge, { laneStart, last + offset }, plan.width,
                                         vehicles, Tesmo::NetworkBuilder::NoLines);
        if (!lane || !builder.line(CityIds::startLine(laneId), lane, Tesmo::Stopline::StartLine)
            || !builder.line(CityIds::stopLine(laneId), lane, Tesmo::Stopline::StopLine))
            return false;
        lane->setMaxSpeed(plan.role == Role::Tram ? 40 : 50);
        if (plan.laneGroup)
            lane->setProperty("lane_group", 1);
        built.lanes.append({ lane, plan.role });
    }

    edgeSlots[edgeNumber(roadIndex, forward)] = edges.size();
    edges.append(built);
    return true;
}

Tesmo::SignalGroup* CityBuilderPrivate::signalGroup(int nodeIndex, int number)
{
    const CityLayout::Node& plan = layout.nodes().at(nodeIndex);
    if (!plan.signalised)
        return nullptr;
    const int id = CityIds::signalGroup(plan.id, number);
    Tesmo::SignalGroup*& group = signalGroups[id];
    if (!group)
        group = builder.signalGroup(id, nodes.at(nodeIndex), number);
    return group;
}

bool CityBuilderPrivate::buildJunction(int nodeIndex)
{
    if (!buildConnections(nodeIndex))
        return false;
    return !layout.nodes().at(nodeIndex).signalised || buildCrosswalks(nodeIndex);
}

bool CityBuilderPrivate::buildConnections(int nodeIndex)
{
    const int junctionId = layout.nodes().at(nodeIndex).id;
    int count = 0;
    for (int origin = 0; origin < 4; ++origin) {
        const int in = incoming[nodeIndex][origin];
        if (in < 0)
            continue;
        const BuiltEdge& from = edgeAt(in);

        // One exit per other arm; there are no U-turns.
        QMap<int, int> exits; // turn -> edge index
        for (int arm = 0; arm < 4; ++arm) {
            const int out = outgoing[nodeIndex][arm];
            if (arm != origin && out >= 0)
                exits.insert(turnBetween(from.direction, edgeAt(out).direction), out);
        }

        QVector<Tesmo::Lane*> straightLanes;
        for (const BuiltLane& lane : from.lanes) {
            if (lane.role == Role::ThroughRight || lane.role == Role::Through
                || lane.role == Role::ThroughLeft)
                straightLanes.append(lane.lane);
        }

        for (const BuiltLane& lane : from.lanes) {
            const QVector<Turn> turns = turnsOf(lane.role);
            for (Turn turn : turns) {
                const int out = exits.value(turn, -1);
                if (out < 0)
                    continue;
                const BuiltEdge& to = edgeAt(out);
                Tesmo::Lane* target = nullptr;
                int group = ThroughGroup[origin];
                double speed = 50;
                if (lane.role == Role::Tram) {
                    target = to.tramLane();
                    group = TramGroup[origin];
                    speed = 30;
                } else {
                    const QVector<Tesmo::Lane*> driving = to.drivingLanes();
                    if (driving.isEmpty())
                        continue;
                    if (turn == TurnRight)
                        target = driving.first();
                    else if (turn == TurnLeft)
                        target = driving.last();
                    else
                        target = driving.at(qMin(straightLanes.indexOf(lane.lane), driving.size() - 1));
                    if (lane.role == Role::Left || lane.role == Role::Pocket)
                        group = LeftGroup[origin];
                    if (turn != TurnStraight)
                        speed = turn == TurnLeft ? 30 : 20;
                }
                if (!target)
                    continue;

                ++count;
                Tesmo::Connection* connection =
                        builder.connect(CityIds::connection(junctionId, count), lane.lane,
                                        target, turn, signalGroup(nodeIndex, group));
                if (!connection)
                    return false;
                connection->setMaxSpeed(speed);
                if (turn != TurnStraight) {
                    connection->setTurnRadius(turnRadius(lane.lane->polyline().last(), from.direction,
                                                         target->polyline().first(), to.direction));
                }
            }
        }
    }
    return true;
}

bool CityBuilderPrivate::buildCrosswalks(int nodeIndex)
{
    const CityLayout::Node& junction = layout.nodes().at(nodeIndex);
    // Across the north, south, west and east arms, in this order.
    const int arms[4] = { CityLayout::North, CityLayout::South, CityLayout::West, CityLayout::East };
    int count = 0;
    for (int arm : arms) {
        const int out = outgoing[nodeIndex][arm];
        const int in = incoming[nodeIndex][arm];
        if (out < 0 || in < 0)
            continue;
        const QPointF direction = edgeAt(out).direction;
        const QPointF middle = junction.position + direction * CrosswalkSetback;
        const QPointF right = rightOf(direction);
        // Kerb to kerb: the outgoing carriageway lies on the right of the
        // arm, the incoming one on its left.
        const Tesmo::GeoPolyline skeleton{ middle + right * (edgeAt(out).width + 1.0),
                                           middle - right * (edgeAt(in).width + 1.0) };
        ++count;
        if (!builder.crossWalk(CityIds::crossWalk(junction.id, count), nodes.at(nodeIndex), skeleton,
                               signalGroup(nodeIndex, CrosswalkGroup[arm])))
            return false;
    }
    return true;
}

bool CityBuilderPrivate::buildStops()
{
    const QList<CityLayout::Road>& roads = layout.roads();
    int count = 0;
    for (int i = 0; i < roads.size(); ++i) {
        const CityLayout::Road& road = roads.at(i);
        const bool inside = layout.nodes().at(road.from).junction && layout.nodes().at(road.to).junction;
        if (!road.tram || !inside || road.step % 2 != 0)
            continue;
        // Every tram road has a tram lane both ways; stops are counted
        // through the whole city and made on the part's roads.
        for (int direction = 0; direction < 2; ++direction) {
            ++count;
            if (!inPart(i))
                continue;
            Tesmo::Lane* lane = edgeAt(edgeNumber(i, direction == 0)).tramLane();
            const int dwell = 20 + int(CityLayout::mix(quint32(i), quint32(direction), 11) % 11);
            Tesmo::PtStop* stop = builder.ptStop(CityIds::stop(count), lane, lane->length() / 2, dwell, 10);
            if (!stop)
                return false;
            stop->setObjectName(road.name + QStringLiteral(" block %1").arg(road.step));
        }
    }
    return true;
}

bool CityBuilderPrivate::buildRoutes()
{
    // Tram corridors: the tram rows from north to south, then the tram
    // columns from west to east. Each carries two lines both ways.
    QMap<QPair<int, int>, QList<Tesmo::Edge*>> corridors; // (vertical, line) -> edges
    const QList<CityLayout::Road>& roads = layout.roads();
    for (int direction = 0; direction < 2; ++direction) {
        // Out along the corridor, then back in the opposite order.
        for (int k = 0; k < roads.size(); ++k) {
            const int i = direction == 0 ? k : roads.size() - 1 - k;
            const CityLayout::Road& road = roads.at(i);
            if (!road.tram)
                continue;
            QList<Tesmo::Edge*>& corridorEdges = corridors[qMakePair(int(road.vertical), road.line)];
            const int slot = edgeSlots.at(edgeNumber(i, direction == 0));
            if (slot >= 0)
                corridorEdges.append(edges.at(slot).edge);
        }
    }

    int count = 0;
    int corridor = 0;
    for (auto it = corridors.cbegin(); it != corridors.cend(); ++it, ++corridor) {
        const QString name = it.key().first ? layout.columnName(it.key().second)
                                            : layout.rowName(it.key().second);
        const int lines[2][3] = { { 2 * corridor + 1, 600, 30 }, { 2 * corridor + 2, 900, 0 } };
        for (const auto& line : lines) {
            ++count;
            Tesmo::Route* route = builder.route(CityIds::route(count), it.value(), line[0], line[1], line[2]);
            if (!route)
                return false;
            route->setObjectName(QStringLiteral("Tram %1 (%2)").arg(line[0]).arg(name));
        }
    }
    return true;
}

void CityBuilderPrivate::buildState()
{
    state->setDefaultTurnPercentage(Tesmo::TurnPercentage(0, 12, 68, 20));
    const QList<CityLayout::Node>& layoutNodes = layout.nodes();

    // Flows into the city on every road from the border. The state holds
    // edge ids only: it needs no built edges.
    const QList<CityLayout::Road>& roads = layout.roads();
    for (int i = 0; i < roads.size(); ++i) {
        const CityLayout::Road& road = roads.at(i);
        for (bool forward : { true, false }) {
            if (layoutNodes.at(forward ? road.from : road.to).junction)
                continue;
            const int edgeId = CityIds::edge(edgeNumber(i, forward) + 1);
            const int flow = (road.avenue ? 700 : 300) + 10 * int(CityLayout::mix(quint32(edgeId), 0, 13) % 21);
            state->setInputFlow(edgeId, flow);
        }
    }

    // Counted turns of the approach from the west at every fourth junction.
    for (int n = 0; n < layoutNodes.size(); ++n) {
        const CityLayout::Node& junction = layoutNodes.at(n);
        if (!junction.junction || (junction.column + junction.row) % 4 != 0)
            continue;
        const int in = incoming[n][CityLayout::West];
        if (in < 0)
            continue;
        const quint32 dice = CityLayout::mix(quint32(junction.column), quint32(junction.row), 17);
        const int left = 8 + int(dice % 8);
        const int right = 10 + int((dice >> 8) % 10);
        const int percents[3][2] = { { CityLayout::North, left },
                                     { CityLayout::East, 100 - left - right },
                                     { CityLayout::South, right } };
        for (const auto& entry : percents) {
            const int out = outgoing[n][entry[0]];
            if (out >= 0)
                state->setTurnPercentage(CityIds::edge(in + 1), CityIds::edge(out + 1), entry[1]);
        }
    }
}

CityBuilder::CityBuilder(const CityLayout& layout)
    : CityBuilder(layout, Part{ 0, int(layout.roads().size()), 0, int(layout.nodes().size()), true })
{
}

CityBuilder::CityBuilder(const CityLayout& layout, const Part& part)
    : d(new CityBuilderPrivate(layout, part))
{
}

CityBuilder::~CityBuilder() = default;

bool CityBuilder::build()
{
    d->planArms();
    bool ok = d->buildNodes() && d->buildEdges();
    for (int n = d->part.firstNode; ok && n < d->part.endNode; ++n) {
        if (d->layout.nodes().at(n).junction)
            ok = d->buildJunction(n);
    }
    ok = ok && d->buildStops() && d->buildRoutes();
    if (!ok) {
        d->error = d->builder.errorString();
        return false;
    }
    if (d->part.state)
        d->buildState();
    return true;
}

QString CityBuilder::errorString() const
{
    return d->error;
}

Tesmo::Network* CityBuilder::takeNetwork()
{
    return d->network.release();
}

Tesmo::TrafficState* CityBuilder::takeState()
{
    return d->state.release();
}
