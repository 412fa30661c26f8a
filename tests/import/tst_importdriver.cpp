/*
 * Runs whole imports through KovraNet::loadTesmo and checks the resulting graph, the error string
 * and the warnings. The networks are built in code with CrossingKit or NetworkBuilder, except in
 * the last test, which reads one from a file. Graphs are compared as text: dump() turns the
 * registry of a net into a list of lines, so two imports agree when their lists are equal. The
 * controller directory handed to loadTesmo determines which junctions get a crossroad. A missing
 * controller file only causes a warning, while a null network or a lane without a skeleton makes
 * the load return false.
 */
#include "crossingkit.h"

#include "kovracrossroad.h"
#include "kovraedge.h"
#include "kovranet.h"
#include "kovranode.h"
#include "kovraregistry_p.h"
#include "kovraroute.h"
#include "kovratestbuilder.h"

#include "tesmocrosswalk.h"
#include "tesmonetworkfile.h"
#include "tesmoroute.h"
#include "tesmotrafficstate.h"

#include <QFile>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <limits>
#include <memory>

class TestImportDriver : public QObject
{
    Q_OBJECT

private slots:
    void nullNetworkEmptiesTheNet();
    void oneCrossroadPerJunction_data();
    void oneCrossroadPerJunction();
    void loadingTwiceReplacesTheGraph();
    void importFromAWarningSlotIsRefused_data();
    void importFromAWarningSlotIsRefused();
    void crosswalks();
    void inputFlowsArePropagated_data();
    void inputFlowsArePropagated();
    void tramRoutes_data();
    void tramRoutes();
    void tramLoopEnds();
    void routePropertiesBeyondTheIntRange_data();
    void routePropertiesBeyondTheIntRange();
    void failedLaneGroupStopsTheImport();
    void wholeNetwork_data();
    void wholeNetwork();
};

namespace {

// Must stay above the three constants that append to it, since constants in one source file are
// initialised in the order they are written. KOVRA_TEST_DATA has to be a string literal, because
// it is joined to "/import" by the compiler.
const QString dataDir = QStringLiteral(KOVRA_TEST_DATA "/import");
const QString cnfControllers = dataDir + QStringLiteral("/controllers-cnf");
const QString jsonControllers = dataDir + QStringLiteral("/controllers-json");
// A directory that does not exist: every junction lacks its controller file.
const QString noControllers = dataDir + QStringLiteral("/no-controllers");

using KovraTest::fields;

KovraRegistry* registryOf(KovraNet& net)
{
    return KovraRegistry::of(&net);
}

// Copies the pointers into a plain list so that tests can use size() and first(). The routes
// themselves still belong to the net.
QList<KovraRoute*> routesOf(KovraNet& net)
{
    QList<KovraRoute*> routes;
    for (KovraRoute* route : registryOf(net)->routes())
        routes << route;
    return routes;
}

// The dash lets an edge that lacks an end be printed and show up as a difference instead of
// crashing the dump.
QString nodeId(KovraNode* node)
{
    return node ? node->id() : QStringLiteral("-");
}

// The expected file of wholeNetwork() contains lines of exactly this form, so a change to the
// format needs a matching change there. The four strings go through a single arg() call, which
// fills them in one pass; a percent sign inside an id is therefore not taken for a placeholder.
QString edgeLine(const QString& key, KovraEdge* edge)
{
    return QStringLiteral("%1 %2 %3>%4 portion=%5 lanes=%6 tram=%7")
        .arg(key, fields(edge).id, nodeId(edge->source()), nodeId(edge->target()))
        .arg(edge->portion())
        .arg(edge->lanesCount())
        .arg(int(edge->isTram()));
}

// A step reads as node@time/dist, for instance "sl13@4/50", and steps are joined by commas. An
// empty trace gives an empty text, so a route with no way back ends in "back=".
QString traceText(const QList<KovraTest::TraceStep>& trace)
{
    QStringList entries;
    for (const KovraTest::TraceStep& entry : trace)
        entries << QStringLiteral("%1@%2/%3").arg(nodeId(entry.node)).arg(entry.time).arg(entry.dist);
    return entries.join(QLatin1Char(','));
}

// The whole graph, one line per registry entry, in registry order.
QStringList dump(KovraNet& net)
{
    const KovraRegistry* registry = registryOf(net);
    QStringList lines;
    // The range is kept in a variable so that begin() and end() come from the same object.
    const KovraRegistry::NodeRange nodes = registry->allNodes();
    for (auto it = nodes.begin(); it != nodes.end(); ++it) {
        KovraNode* node = it.value();
        QStringList routes;
        for (int id : node->tramRoutesId())
            routes << QString::number(id);
        // QString reads %10 as the tenth placeholder, not as %1 followed by a zero. Each arg()
        // fills the lowest number still open, so the calls must keep the order of the fields.
        QString line = QStringLiteral("node %1 %2 %3 (%4,%5) cr=%6 capacity=%7 intensity=%8 tram=%9 routes=%10")
                           .arg(it.key())
                           .arg(node->id(), node->type())
                           .arg(node->modelPos().x())
                           .arg(node->modelPos().y())
                           .arg(node->crossroad() ? node->crossroad()->id() : QStringLiteral("-"))
                           .arg(node->capacity())
                           .arg(node->avgIntensity())
                           .arg(int(node->isTram()))
                           .arg(routes.join(QLatin1Char(',')));
        QStringList schedule;
        const QJsonArray tramSchedule = fields(node).tramSchedule;
        for (const QJsonValue& entry : tramSchedule) {
            // An entry is written as route number and interval, so route 3 every 6 becomes "3:6".
            schedule << QStringLiteral("%1:%2").arg(entry.toObject().value("route").toInt())
                                               .arg(entry.toObject().value("interval").toInt());
        }
        // The field is left out when the node has no schedule, so ordinary road nodes have no
        // trailing "schedule=".
        if (!schedule.isEmpty())
            line += QStringLiteral(" schedule=") + schedule.join(QLatin1Char(','));
        lines << line;
    }
    const KovraRegistry::EdgeRange edges = registry->allEdges();
    for (auto it = edges.begin(); it != edges.end(); ++it)
        lines << edgeLine(QStringLiteral("edge %1").arg(it.key()), it.value());
    // Split edges are listed without a key, so the fixed word "split" takes the place of the id.
    for (KovraEdge* edge : registry->splitEdges())
        lines << edgeLine(QStringLiteral("split"), edge);
    const KovraRegistry::AliasRange aliases = registry->stoplineAliases();
    for (auto it = aliases.begin(); it != aliases.end(); ++it)
        lines << QStringLiteral("alias %1>%2").arg(it.key()).arg(it.value());
    const KovraRegistry::CrossroadRange crossroads = registry->allCrossroads();
    for (auto it = crossroads.begin(); it != crossroads.end(); ++it)
        lines << QStringLiteral("crossroad %1 %2").arg(it.key()).arg(it.value()->id());
    for (KovraRoute* route : registry->routes()) {
        const KovraTest::RouteFields rd = fields(route);
        lines << QStringLiteral("route %1 forward=%2 back=%3")
                     .arg(route->number())
                     .arg(traceText(rd.forward), traceText(rd.back));
    }
    return lines;
}

// A junction with approaches from the west, the north and the south, each
// with one lane that goes straight or turns into the east exit.
struct ThreeApproaches
{
    // The 12 is the controller id the import looks up; it reappears in the warning about granule
    // 12 and in the crossroad id cr12.
    CrossingKit kit{12};
    Tesmo::SignalGroup* group = kit.build.signalGroup(200, kit.centre, 1);
    QList<Tesmo::Lane*> lanes;

    ThreeApproaches()
    {
        lanes << kit.addLane(11);
        Tesmo::Edge* fromNorth = kit.build.edge(60, kit.north, kit.centre, {{0, 100}, {0, 10}});
        // The lane lies 1.75 to the right of its edge as seen by the driver: heading south that is
        // -x, and for the approach from the south it is +x.
        lanes << kit.build.lane(61, fromNorth, {{-1.75, 100}, {-1.75, 10}});
        Tesmo::Edge* fromSouth = kit.build.edge(70, kit.south, kit.centre, {{0, -100}, {0, -10}});
        lanes << kit.build.lane(71, fromSouth, {{1.75, -100}, {1.75, -10}});
        kit.build.connect(100, lanes.at(0), kit.eastLane, Tesmo::Connection::Straight, group);
        // Heading south, the east exit is on the left; for the approach from the south it is on
        // the right.
        kit.build.connect(101, lanes.at(1), kit.eastLane, Tesmo::Connection::Left, group);
        kit.build.connect(102, lanes.at(2), kit.eastLane, Tesmo::Connection::Right, group);
    }
};

} // namespace

void TestImportDriver::nullNetworkEmptiesTheNet()
{
    CrossingKit kit;
    kit.connectTo(kit.addLane(11), QStringLiteral("E"), 100);
    KovraNet net;
    // The net is filled first. Otherwise an empty dump after the failed call would not show that
    // the call clears the old graph.
    QVERIFY(net.loadTesmo(&kit.network, QString(), nullptr));
    QVERIFY(registryOf(net)->nodeCount() != 0);

    QVERIFY(!net.loadTesmo(nullptr, QString(), nullptr));
    QCOMPARE(net.errorString(), QStringLiteral("Empty tesmo object"));
    QVERIFY(dump(net).isEmpty());
}

void TestImportDriver::oneCrossroadPerJunction_data()
{
    QTest::addColumn<QString>("configDir");
    QTest::addColumn<bool>("made");
    QTest::addColumn<QStringList>("warnings");

    QTest::newRow(".cnf controller") << cnfControllers << true << QStringList();
    QTest::newRow(".json controller") << jsonControllers << true << QStringList();
    // A missing controller file is not an error: the load still succeeds, reports the junction
    // once and makes no crossroad for it.
    QTest::newRow("no controller file")
        << noControllers << false << QStringList{"Configuration file for granule 12 not exists"};
}

void TestImportDriver::oneCrossroadPerJunction()
{
    QFETCH(QString, configDir);
    QFETCH(bool, made);
    QFETCH(QStringList, warnings);

    ThreeApproaches junction;
    KovraNet net;
    QSignalSpy spy(&net, &KovraNet::warning);
    QVERIFY2(net.loadTesmo(&junction.kit.network, configDir, nullptr), qPrintable(net.errorString()));

    QStringList emitted;
    // An entry of the spy is the argument list of one emission, and the first argument is the
    // message text.
    for (const QList<QVariant>& arguments : qAsConst(spy))
        emitted << arguments.at(0).toString();
    QCOMPARE(emitted, warnings);
    QCOMPARE(registryOf(net)->crossroadCount(), made ? 1 : 0);
    // The lookup gives null when no crossroad was made. The loop below can therefore use one
    // comparison for both cases: the nodes must point to this crossroad, or to none.
    KovraCrossroad* crossroad = registryOf(net)->crossroad(12);
    if (made)
        QCOMPARE(crossroad->id(), QStringLiteral("cr12"));
    // All three approaches run into the one crossroad, or, without it, are
    // still built.
    for (Tesmo::Lane* lane : qAsConst(junction.lanes)) {
        KovraNode* node = net.node(lane->stopline()->id());
        QVERIFY(node);
        QCOMPARE(node->crossroad(), crossroad);
    }
}

void TestImportDriver::loadingTwiceReplacesTheGraph()
{
    ThreeApproaches junction;
    KovraNet net;
    QSignalSpy spy(&net, &KovraNet::warning);
    QVERIFY(net.loadTesmo(&junction.kit.network, noControllers, nullptr));
    const QStringList first = dump(net);
    // Equal dumps cannot tell a rebuilt graph from one that was left alone. The QPointer can: it
    // turns null only when the node of the first load has really been deleted.
    QPointer<KovraNode> old = net.node(junction.lanes.first()->stopline()->id());

    QVERIFY(net.loadTesmo(&junction.kit.network, noControllers, nullptr));
    QCOMPARE(dump(net), first);
    QVERIFY(old.isNull());
    QCOMPARE(spy.count(), 2); // the failing junction is reported again
}

void TestImportDriver::importFromAWarningSlotIsRefused_data()
{
    QTest::addColumn<bool>("clear"); // clear() instead of loadTesmo() from the slot
    QTest::newRow("loadTesmo") << false;
    QTest::newRow("clear") << true;
}

// A slot connected to warning() runs while the graph is half built. A nested loadTesmo() or
// clear() must be turned down there, and the outer import must finish as if nothing had happened.
void TestImportDriver::importFromAWarningSlotIsRefused()
{
    QFETCH(bool, clear);

    ThreeApproaches junction;
    // Loaded without any interference, this net supplies the graph that the disturbed import has
    // to match.
    KovraNet reference;
    QVERIFY(reference.loadTesmo(&junction.kit.network, noControllers, nullptr));

    // The missing controller file is reported before the approaches are
    // built, so the slot runs in the middle of the import.
    KovraNet net;
    int warnings = 0;
    bool refused = false;
    QString reason;
    // Sender and receiver live in the same thread, so the lambda runs inside the emission and the
    // nested call really happens during the import.
    connect(&net, &KovraNet::warning, &net, [&] {
        // Only the first warning starts a nested call: the counter is 0 then and is raised
        // afterwards. Later warnings are just counted, which also prevents endless recursion
        // should a nested load be accepted and warn in turn.
        if (warnings++ > 0)
            return;
        refused = clear ? !net.clear() : !net.loadTesmo(&junction.kit.network, noControllers, nullptr);
        // Has to be read right here, because the outer load leaves an empty error string once it
        // succeeds.
        reason = net.errorString();
    });
    QVERIFY2(net.loadTesmo(&junction.kit.network, noControllers, nullptr), qPrintable(net.errorString()));

    QVERIFY(refused);
    QVERIFY(!reason.isEmpty());
    QCOMPARE(net.errorString(), QString());
    QCOMPARE(dump(net), dump(reference));
    // A nested load that had gone ahead would have reported the missing file a second time.
    QCOMPARE(warnings, 1);
    // Once the import is over, the net can be cleared again.
    QVERIFY(net.clear());
    QVERIFY(dump(net).isEmpty());
}

void TestImportDriver::crosswalks()
{
    // Junction 12 has a controller and a road edge into it; junction 13 has
    // a controller file too, but no road edge runs into it, so no crossroad
    // is ever made for it; junction 14 has a road edge into it and no
    // controller file.
    CrossingKit kit(12);
    kit.connectTo(kit.addLane(11), QStringLiteral("E"), 100);
    kit.build.crossWalk(80, kit.centre, {{-12, -8}, {-12, 8}});
    Tesmo::Node* quiet = kit.build.junction(7, {300, 300}, 13, 8);
    kit.build.crossWalk(81, quiet, {{300, 290}, {310, 290}});
    Tesmo::Node* failing = kit.build.junction(90, {300, 0}, 14, 91);
    // This road edge makes the import attempt a crossroad for junction 14, and the attempt fails
    // for want of a file.
    kit.build.edge(92, kit.east, failing, {{110, 0}, {290, 0}});
    kit.build.crossWalk(82, failing, {{290, -8}, {290, 8}});
    // The builder remembers its errors, so one check before the import is enough to keep a badly
    // built network from being mistaken for an import failure.
    QVERIFY2(!kit.build.hasError(), qPrintable(kit.build.errorString()));

    KovraNet net;
    QSignalSpy spy(&net, &KovraNet::warning);
    QVERIFY(net.loadTesmo(&kit.network, cnfControllers, nullptr));
    // The one warning belongs to junction 14. Junction 13 causes none, since no crossroad is
    // attempted there.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(registryOf(net)->crossroadCount(), 1);
    QVERIFY(registryOf(net)->crossroad(12));

    // A crosswalk becomes two nodes and one edge, registered under the id of the crosswalk itself.
    const QList<KovraNode*> signalised = net.nodes(80);
    QCOMPARE(signalised.size(), 2);
    for (KovraNode* node : signalised)
        QCOMPARE(node->crossroad(), registryOf(net)->crossroad(12));
    QVERIFY(registryOf(net)->edge(80));

    // Without an attempted crossroad the crosswalk is still built, only with nodes that belong to
    // none.
    const QList<KovraNode*> unattempted = net.nodes(81);
    QCOMPARE(unattempted.size(), 2);
    for (KovraNode* node : unattempted)
        QVERIFY(!node->crossroad());
    QVERIFY(registryOf(net)->edge(81));

    // After a failed attempt the crosswalk is dropped altogether. Road approaches are treated
    // differently: oneCrossroadPerJunction() expects them even when the controller file is
    // missing.
    QVERIFY(net.nodes(82).isEmpty());
    QVERIFY(!registryOf(net)->edge(82));
}

void TestImportDriver::inputFlowsArePropagated_data()
{
    QTest::addColumn<bool>("withState");
    QTest::addColumn<int>("flow");

    QTest::newRow("traffic state") << true << 1000;
    QTest::newRow("no traffic state") << false << 0;
}

void TestImportDriver::inputFlowsArePropagated()
{
    QFETCH(bool, withState);
    QFETCH(int, flow);

    // The approach leads east; the east road edge goes on through the next
    // junction. Its start node is made as the approach's target, so the
    // flow given for the east road edge itself is never recorded.
    CrossingKit kit;
    kit.connectTo(kit.addLane(11), QStringLiteral("E"), 100);
    Tesmo::Node* far = kit.build.node(8, {200, 0});
    Tesmo::Edge* onward = kit.build.edge(90, kit.east, far, {{110, 0}, {200, 0}});
    kit.build.connect(101, kit.eastLane, kit.build.lane(91, onward, {{110, -1.75}, {200, -1.75}}));
    // Stays null in the second row, so that loadTesmo() receives no traffic state at all.
    std::unique_ptr<Tesmo::TrafficState> state;
    if (withState) {
        state.reset(new Tesmo::TrafficState);
        state->setInputFlow(10, 1000);
        state->setInputFlow(20, 500);
    }
    KovraNet net;
    QVERIFY(net.loadTesmo(&kit.network, QString(), state.get()));

    // These ids follow the traffic from west to east; 10, 20 and 90 are road edges, the other two
    // are stop lines. Each stop line on the way has a single connection, so the flow is never
    // divided and 1000 arrives at the last node unchanged. The 500 set for edge 20 must not appear
    // anywhere.
    for (int id : {10, kit.approach->lane(0)->stopline()->id(), 20, kit.eastLane->stopline()->id(), 90})
        QCOMPARE(net.node(id)->avgIntensity(), flow);
}

// Empty lists mean that no route is expected. The second row lacks a signalised stop line and the
// third a positive schedule, and either is enough to drop the route.
void TestImportDriver::tramRoutes_data()
{
    QTest::addColumn<int>("tlId");      // 0: a plain junction
    QTest::addColumn<int>("schedule");  // "tramSchedule" of the route
    QTest::addColumn<QStringList>("forward");
    QTest::addColumn<QStringList>("back");

    // Lines named "<lane>.<start|stop>".
    QTest::newRow("signalised junction")
        << 12 << 6 << QStringList{"11.stop", "22.start"} << QStringList{"61.stop", "71.start"};
    QTest::newRow("no signalised stop line on the way") << 0 << 6 << QStringList() << QStringList();
    QTest::newRow("route without schedule") << 12 << 0 << QStringList() << QStringList();
}

void TestImportDriver::tramRoutes()
{
    QFETCH(int, tlId);
    QFETCH(int, schedule);
    QFETCH(QStringList, forward);
    QFETCH(QStringList, back);

    // Tram tracks through the junction both ways; one route with the
    // number 3 uses all four road edges.
    CrossingKit kit(tlId);
    const auto tram = Tesmo::Lane::Tram;
    // A plain junction has no signal group, so its connections are built without one and no stop
    // line on the tram line is signalised.
    Tesmo::SignalGroup* group = tlId ? kit.build.signalGroup(200, kit.centre, 1) : nullptr;
    Tesmo::Lane* in = kit.build.lane(11, kit.approach, {{-100, 1.75}, {-10, 1.75}}, 3.5, tram);
    Tesmo::Lane* out = kit.build.lane(22, kit.toEast, {{10, 1.75}, {100, 1.75}}, 3.5, tram);
    Tesmo::Edge* backIn = kit.build.edge(60, kit.east, kit.centre, {{100, 5}, {10, 5}});
    Tesmo::Lane* backInLane = kit.build.lane(61, backIn, {{100, 5}, {10, 5}}, 3.5, tram);
    Tesmo::Edge* backOut = kit.build.edge(70, kit.centre, kit.west, {{-10, 5}, {-100, 5}});
    Tesmo::Lane* backOutLane = kit.build.lane(71, backOut, {{-10, 5}, {-100, 5}}, 3.5, tram);
    kit.build.connect(100, in, out, Tesmo::Connection::Straight, group);
    kit.build.connect(101, backInLane, backOutLane, Tesmo::Connection::Straight, group);
    // The four edges are given as one list. Edges 20 and 60 meet at the east node, but no
    // connection joins lanes 22 and 61, so the list falls into two separate lines. These are
    // expected as the forward and the back trace.
    kit.build.route(80, {kit.approach, kit.toEast, backIn, backOut}, 3, schedule);
    QVERIFY2(!kit.build.hasError(), qPrintable(kit.build.errorString()));

    KovraNet net;
    QVERIFY(net.loadTesmo(&kit.network, cnfControllers, nullptr));

    // The rows can name lanes but not stop lines, whose ids the builder assigns. This table leads
    // from the lane name to the lane.
    const QMap<QString, Tesmo::Lane*> lanes{{"11", in}, {"22", out}, {"61", backInLane}, {"71", backOutLane}};
    // Turns a row's names into node ids: for "22.start" the part before the dot selects lane 22,
    // the ending selects its start line, and the result is "sl" followed by that line's id.
    auto ids = [&](const QStringList& names) {
        QStringList result;
        for (const QString& name : names) {
            Tesmo::Lane* lane = lanes.value(name.section(QLatin1Char('.'), 0, 0));
            Tesmo::Stopline* line = name.endsWith(QLatin1String("start")) ? lane->startline() : lane->stopline();
            result << QStringLiteral("sl%1").arg(line->id());
        }
        return result;
    };
    // Reduces a trace to its node ids; times and distances are not compared in this test.
    auto traceIds = [](const QList<KovraTest::TraceStep>& trace) {
        QStringList result;
        for (const KovraTest::TraceStep& entry : trace)
            result << entry.node->id();
        return result;
    };

    const QList<KovraRoute*> routes = routesOf(net);
    QCOMPARE(routes.size(), forward.isEmpty() ? 0 : 1);
    // Needed because first() must not be called on an empty list.
    if (!forward.isEmpty()) {
        const KovraTest::RouteFields route = fields(routes.first());
        QCOMPARE(routes.first()->number(), 3);
        QCOMPARE(route.speed, 40); // the route's speed 0 stands for 40
        QCOMPARE(traceIds(route.forward), ids(forward));
        QCOMPARE(traceIds(route.back), ids(back));
    }
    // Both lines begin at the start line of a tram lane; each start node
    // gets the route's interval, also when the route itself was dropped.
    for (Tesmo::Lane* lane : {in, backInLane}) {
        KovraNode* start = net.node(lane->startline()->id());
        QVERIFY(start);
        // The interval is the route's schedule, and "route" holds its number 3, not its id 80.
        // With a schedule of 0 no entry is made at all.
        const QJsonArray expected = schedule > 0
            ? QJsonArray{QJsonObject{{"interval", schedule}, {"route", 3}}}
            : QJsonArray();
        QCOMPARE(fields(start).tramSchedule, expected);
    }
}

void TestImportDriver::tramLoopEnds()
{
    // After its first junction the tram line runs round a loop through the
    // junctions A (signalised) and B; the walk stops where it comes round.
    Tesmo::Network network;
    Tesmo::NetworkBuilder build(&network);
    const auto tram = Tesmo::Lane::Tram;
    Tesmo::Node* s = build.node(1, {-100, 0});
    Tesmo::Node* a = build.junction(2, {0, 0}, 12, 6);
    Tesmo::Node* b = build.node(3, {100, 0});
    Tesmo::SignalGroup* group = build.signalGroup(200, a, 1);
    Tesmo::Edge* lead = build.edge(10, s, a, {{-100, 0}, {-10, 0}});
    Tesmo::Edge* there = build.edge(20, a, b, {{10, 0}, {90, 0}});
    Tesmo::Edge* back = build.edge(30, b, a, {{90, 5}, {10, 5}});
    Tesmo::Lane* leadLane = build.lane(11, lead, {{-100, 0}, {-10, 0}}, 3.5, tram);
    Tesmo::Lane* thereLane = build.lane(21, there, {{10, 0}, {90, 0}}, 3.5, tram);
    Tesmo::Lane* backLane = build.lane(31, back, {{90, 5}, {10, 5}}, 3.5, tram);
    build.connect(100, leadLane, thereLane, Tesmo::Connection::Straight, group);
    build.connect(101, thereLane, backLane, Tesmo::Connection::UTurn);
    // Closes the loop: from the end of the return track the tram turns back onto the track it came
    // along.
    build.connect(102, backLane, thereLane, Tesmo::Connection::UTurn, group);
    build.route(80, {lead, there, back}, 3, 6);
    QVERIFY2(!build.hasError(), qPrintable(build.errorString()));

    KovraNet net;
    QVERIFY(net.loadTesmo(&network, cnfControllers, nullptr));

    QCOMPARE(registryOf(net)->routeCount(), 1);
    QStringList trace;
    const QList<KovraTest::TraceStep> steps = fields(routesOf(net).first()).forward;
    for (const KovraTest::TraceStep& entry : steps)
        trace << entry.node->id();
    // The trace covers the lead-in and one full turn of the loop. From the last stop line,
    // connection 102 leads to the start line of lane 21, which is already the second entry, so the
    // walk ends after five nodes.
    const QStringList expected{
        QStringLiteral("sl%1").arg(leadLane->stopline()->id()),
        QStringLiteral("sl%1").arg(thereLane->startline()->id()),
        QStringLiteral("sl%1").arg(thereLane->stopline()->id()),
        QStringLiteral("sl%1").arg(backLane->startline()->id()),
        QStringLiteral("sl%1").arg(backLane->stopline()->id()),
    };
    QCOMPARE(trace, expected);
}

void TestImportDriver::routePropertiesBeyondTheIntRange_data()
{
    // One property of route 3 (schedule 6, speed 0) is replaced by a value
    // that a network document or a host may give it.
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    // Being recorded and being built are separate outcomes: a route with an unusable schedule
    // still appears on the tram nodes although no KovraRoute comes of it.
    QTest::addColumn<bool>("attached"); // the route is recorded on the tram nodes
    QTest::addColumn<int>("speed");     // of the route built; 0: no route

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Numbers in a JSON document are doubles, so 6.0 has to be accepted just like the int 6.
    QTest::newRow("whole-number schedule from a document") << "tramSchedule" << QVariant(6.0) << true << 40;
    QTest::newRow("schedule beyond the int range") << "tramSchedule" << QVariant(1e300) << true << 0;
    QTest::newRow("schedule that is not a number") << "tramSchedule" << QVariant(nan) << true << 0;
    QTest::newRow("speed from a document") << "speed" << QVariant(30.0) << true << 30;
    // Falls back to 0 and from there to the default of 40, so a bad speed does not cost the route.
    QTest::newRow("speed beyond the int range") << "speed" << QVariant(-1e300) << true << 40;
    QTest::newRow("number beyond the int range") << "number" << QVariant(1e300) << false << 0;
}

void TestImportDriver::routePropertiesBeyondTheIntRange()
{
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QFETCH(bool, attached);
    QFETCH(int, speed);

    // Values that no int holds read as 0, like values that do not convert:
    // a route without a positive number is recorded nowhere, one without a
    // positive schedule is not built, and a speed of 0 stands for 40.
    CrossingKit kit(12);
    const auto tram = Tesmo::Lane::Tram;
    Tesmo::SignalGroup* group = kit.build.signalGroup(200, kit.centre, 1);
    Tesmo::Lane* in = kit.build.lane(11, kit.approach, {{-100, 1.75}, {-10, 1.75}}, 3.5, tram);
    Tesmo::Lane* out = kit.build.lane(22, kit.toEast, {{10, 1.75}, {100, 1.75}}, 3.5, tram);
    kit.build.connect(100, in, out, Tesmo::Connection::Straight, group);
    Tesmo::Route* line = kit.build.route(80, {kit.approach, kit.toEast}, 3, 6);
    QVERIFY2(!kit.build.hasError(), qPrintable(kit.build.errorString()));
    // The route is built with valid ints first, and one property is then overwritten with a value
    // of another type, so a row differs from a good route in just one place. The text made by
    // qPrintable() lives until the end of the statement, which is long enough for this call.
    line->setProperty(qPrintable(property), value);

    KovraNet net;
    QVERIFY(net.loadTesmo(&kit.network, cnfControllers, nullptr));

    KovraNode* start = net.node(in->startline()->id());
    QVERIFY(start);
    // The node records the route by its id 80, while the schedule entries below use its number 3.
    QCOMPARE(start->tramRoutesId(), attached ? QList<int>{80} : QList<int>());
    const QList<KovraRoute*> routes = routesOf(net);
    // The speed column doubles as a flag: 0 means that no route may exist, since a built route has
    // at least the default speed.
    QCOMPARE(routes.size(), speed ? 1 : 0);
    if (speed) {
        QCOMPARE(routes.first()->number(), 3);
        QCOMPARE(fields(routes.first()).speed, speed);
        // A route that was built has the schedule 6 in each of these rows, including the one that
        // supplies it as the double 6.0.
        QCOMPARE(fields(start).tramSchedule,
                 (QJsonArray{QJsonObject{{"interval", 6}, {"route", 3}}}));
    } else {
        QVERIFY(fields(start).tramSchedule.isEmpty());
    }
}

void TestImportDriver::failedLaneGroupStopsTheImport()
{
    // Five approaches into one junction; the fifth one's lane has no
    // skeleton. What the first four made stays; nothing after the walk of
    // road edges happens.
    Tesmo::Network network;
    Tesmo::NetworkBuilder build(&network);
    Tesmo::Node* centre = build.junction(1, {0, 0}, 12, 2);
    Tesmo::Node* east = build.node(3, {100, 0});
    Tesmo::Edge* exit = build.edge(69, centre, east, {{10, 0}, {100, 0}});
    Tesmo::Lane* exitLane = build.lane(691, exit, {{10, -1.75}, {100, -1.75}});
    // The ids follow the counter: round 5 makes edge 65 and lane 601 + 50 = 651, the lane named in
    // the expected error. The road edge of that round still has its polyline; only the lane lacks
    // one.
    for (int i = 1; i <= 5; ++i) {
        Tesmo::Node* from = build.node(70 + i, {-100, 20.0 * i});
        Tesmo::Edge* approach = build.edge(60 + i, from, centre, {{-100, 20.0 * i}, {-10, 0}});
        const Tesmo::GeoPolyline skeleton = i < 5 ? Tesmo::GeoPolyline{{-100, 20.0 * i}, {-10, 0}}
                                                  : Tesmo::GeoPolyline();
        build.connect(100 + i, build.lane(601 + 10 * i, approach, skeleton), exitLane);
    }
    // The crosswalk, the route and the input flow exist only to be skipped. Each would leave a
    // trace in the net if the import carried on after the failure.
    build.crossWalk(80, centre, {{-12, -8}, {-12, 8}});
    build.route(90, {exit}, 3, 600);
    QVERIFY2(!build.hasError(), qPrintable(build.errorString()));
    Tesmo::TrafficState state;
    state.setInputFlow(61, 500);

    KovraNet net;
    // A failed import is not rolled back, so the net has to be inspected for what is present as
    // well as for what is missing.
    QVERIFY(!net.loadTesmo(&network, cnfControllers, &state));
    QCOMPARE(net.errorString(), QStringLiteral("Lane lane 651 skeleton is empty"));
    for (int id : {61, 62, 63, 64})
        QVERIFY(net.node(id));
    QVERIFY(!net.node(65));
    QVERIFY(net.nodes(80).isEmpty());
    // Node 61 exists and the state holds 500 for it, so a 0 shows that the flows were never handed
    // out.
    QCOMPARE(net.node(61)->avgIntensity(), 0);
    QCOMPARE(registryOf(net)->routeCount(), 0);
}

// Both rows are compared with the same expected file, so the two controller formats have to
// produce identical graphs.
void TestImportDriver::wholeNetwork_data()
{
    QTest::addColumn<QString>("configDir");

    QTest::newRow(".cnf controllers") << cnfControllers;
    QTest::newRow(".json controllers") << jsonControllers;
}

void TestImportDriver::wholeNetwork()
{
    QFETCH(QString, configDir);

    // Two signalised junctions on a main road with multi-lane approaches, a
    // side road, a tram line with two stops and a crosswalk at each
    // junction. The expected graph was worked out by hand; every import,
    // in any process, must give exactly this.
    QString error;
    Tesmo::TrafficState* rawState = nullptr;
    std::unique_ptr<Tesmo::Network> network(Tesmo::NetworkFile::read(
        dataDir + QStringLiteral("/two-junctions-with-tram-line.json"), &rawState, &error));
    // Takes over the state before the check on the network, which can leave the function early;
    // the state is then deleted on that path too.
    std::unique_ptr<Tesmo::TrafficState> state(rawState);
    QVERIFY2(network, qPrintable(error));
    QFile expectedFile(dataDir + QStringLiteral("/two-junctions-with-tram-line.expected"));
    QVERIFY(expectedFile.open(QIODevice::ReadOnly | QIODevice::Text));
    // Skipping empty parts removes the entry that the final line break would otherwise add, which
    // would make the sizes differ by one.
    const QStringList expected = QString::fromUtf8(expectedFile.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);

    KovraNet net;
    QSignalSpy spy(&net, &KovraNet::warning);
    QVERIFY2(net.loadTesmo(network.get(), configDir, state.get()), qPrintable(net.errorString()));
    QCOMPARE(spy.count(), 0);
    const QStringList graph = dump(net);
    // Lines are compared one at a time so that a failure shows the first line that differs. The
    // shorter length bounds the loop, and the size check after it catches missing or surplus
    // lines.
    for (int i = 0; i < qMin(graph.size(), expected.size()); ++i)
        QCOMPARE(graph.at(i), expected.at(i));
    QCOMPARE(graph.size(), expected.size());

    // Loading again gives the same graph.
    QVERIFY(net.loadTesmo(network.get(), configDir, state.get()));
    // The second load starts from a filled net, so leftovers from the first would show up here as
    // extra or changed lines.
    QCOMPARE(dump(net), expected);
}

// Runs the tests with a QCoreApplication but no GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestImportDriver)
#include "tst_importdriver.moc"
