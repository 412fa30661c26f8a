#include "crossingkit.h"

#include "lanegroup.h"
#include "lanegroupbuilder.h"
#include "lanegrouping.h"

#include "kovracrossroad.h"
#include "kovraedge.h"
#include "kovranet.h"
#include "kovraregistry_p.h"
#include "kovranode.h"

#include "tesmoptstop.h"
#include "tesmoroute.h"

#include <QtTest>

using Kovra::LaneGroup;
using Kovra::LaneGroupBuilder;
using Kovra::LaneGrouping;

class TestLaneGroupBuilder : public QObject
{
    Q_OBJECT

private slots:
    void stoplineNodeStandsBetweenTheLanes_data();
    void stoplineNodeStandsBetweenTheLanes();
    void otherLanesAliasTheStoplineNode();
    void existingStoplineNodeIsLeftAsItIs();
    void startNodeInsideTheJunction_data();
    void startNodeInsideTheJunction();
    void tramLaneIsSplitAtItsStops_data();
    void tramLaneIsSplitAtItsStops();
    void tramMovementEndsAtTheNextStartLine();
    void failures_data();
    void failures();
};

namespace {

KovraRegistry* registryOf(KovraNet& net)
{
    return KovraRegistry::of(&net);
}

} // namespace

void TestLaneGroupBuilder::stoplineNodeStandsBetweenTheLanes_data()
{
    QTest::addColumn<int>("lanes");
    QTest::addColumn<QPointF>("position");

    // The approach lanes end 3.5 m apart at x = -10, the rightmost at
    // y = -8.75; the node stands midway between the outer lanes.
    QTest::newRow("one lane") << 1 << QPointF(-10, -8.75);
    QTest::newRow("two lanes") << 2 << QPointF(-10, -7.0);
    QTest::newRow("three lanes") << 3 << QPointF(-10, -5.25);
}

void TestLaneGroupBuilder::stoplineNodeStandsBetweenTheLanes()
{
    QFETCH(int, lanes);
    QFETCH(QPointF, position);

    CrossingKit kit;
    QList<Tesmo::Lane*> built;
    for (int i = 0; i < lanes; ++i) {
        built << kit.addLane(11 + i);
        built.last()->setProperty("lane_group", 1);
        kit.connectTo(built.last(), QStringLiteral("E"), 100 + i);
    }
    KovraNet net;
    QVERIFY2(net.loadTesmo(&kit.network, QString(), nullptr), qPrintable(net.errorString()));

    KovraNode* node = registryOf(net)->node(built.first()->stopline()->id());
    QVERIFY(node);
    QCOMPARE(node->modelPos(), position);
    // Only the first lane's connection and the first lane give edges; both
    // stand for every lane of the group.
    KovraEdge* connection = registryOf(net)->edge(100);
    KovraEdge* lane = registryOf(net)->edge(11);
    QVERIFY(connection && lane);
    QCOMPARE(connection->lanesCount(), lanes);
    QCOMPARE(lane->lanesCount(), lanes);
    for (int i = 1; i < lanes; ++i) {
        QVERIFY(!registryOf(net)->edge(100 + i));
        QVERIFY(!registryOf(net)->edge(11 + i));
    }
    QCOMPARE(connection->source(), node);
    QCOMPARE(lane->target(), node);
}

void TestLaneGroupBuilder::otherLanesAliasTheStoplineNode()
{
    // Lanes A and B form a group, C one of its own. Every other lane up to
    // the left edge of the road is aliased to A's stop line, C included;
    // C's own node, registered under its own id, still wins the look-up.
    CrossingKit kit;
    Tesmo::Lane* a = kit.addLane(11);
    Tesmo::Lane* b = kit.addLane(12);
    Tesmo::Lane* c = kit.addLane(13);
    a->setProperty("lane_group", 1);
    b->setProperty("lane_group", 1);
    c->setProperty("lane_group", 2);
    kit.connectTo(a, QStringLiteral("E"), 100);
    kit.connectTo(b, QStringLiteral("E"), 101);
    kit.connectTo(c, QStringLiteral("N"), 102);

    KovraNet net;
    QVERIFY2(net.loadTesmo(&kit.network, QString(), nullptr), qPrintable(net.errorString()));

    const int aLine = a->stopline()->id();
    const int bLine = b->stopline()->id();
    const int cLine = c->stopline()->id();
    const QMap<int, int> aliases{{bLine, aLine}, {cLine, aLine}};
    QMap<int, int> found;
    const KovraRegistry::AliasRange registered = registryOf(net)->stoplineAliases();
    for (auto it = registered.begin(); it != registered.end(); ++it)
        found.insert(it.key(), it.value());
    QCOMPARE(found, aliases);
    QVERIFY(!registryOf(net)->containsNode(bLine));
    QCOMPARE(net.node(bLine), net.node(aLine));
    QVERIFY(net.node(cLine));
    QCOMPARE(net.node(cLine)->id(), QStringLiteral("sl%1").arg(cLine));
}

void TestLaneGroupBuilder::existingStoplineNodeIsLeftAsItIs()
{
    CrossingKit kit;
    Tesmo::Lane* lane = kit.addLane(11);
    kit.connectTo(lane, QStringLiteral("E"), 100);
    KovraNet net;
    auto* crossroad = new KovraCrossroad(&net);
    auto* existing = new KovraNode(&net);
    existing->setPos(QPointF(5, 5));
    registryOf(net)->insertNode(lane->stopline()->id(), existing);

    auto groups = LaneGrouping::formGroups(kit.approach);
    QCOMPARE(int(groups.size()), 1);
    LaneGroupBuilder builder(&net, nullptr, nullptr);
    QVERIFY(builder.build(groups.front().get(), crossroad));

    QCOMPARE(groups.front()->stoplineNode, existing);
    QCOMPARE(registryOf(net)->nodes(lane->stopline()->id()), QList<KovraNode*>{existing});
    QCOMPARE(existing->modelPos(), QPointF(5, 5));
    QVERIFY(!existing->crossroad());
    QCOMPARE(registryOf(net)->edge(100)->source(), existing);
}

void TestLaneGroupBuilder::startNodeInsideTheJunction_data()
{
    QTest::addColumn<QString>("start"); // the node the road edge starts at
    QTest::addColumn<bool>("inCrossroad");

    QTest::newRow("the junction itself") << "centre" << true;
    QTest::newRow("another signalised junction") << "junction" << false;
    QTest::newRow("a plain node") << "plain" << false;
}

void TestLaneGroupBuilder::startNodeInsideTheJunction()
{
    QFETCH(QString, start);
    QFETCH(bool, inCrossroad);

    // A road edge that starts and ends in one signalised junction lies
    // wholly in its crossroad, so its start node joins the crossroad too;
    // the start of a road edge from elsewhere does not.
    CrossingKit kit(12);
    Tesmo::Node* from = start == QLatin1String("centre") ? kit.centre
        : start == QLatin1String("junction")             ? kit.build.junction(7, {-50, 20}, 13, 8)
                                                         : kit.build.node(7, {-50, 20});
    Tesmo::Edge* edge = kit.build.edge(15, from, kit.centre, {{-50, 20}, {-10, 20}});
    Tesmo::Lane* lane = kit.build.lane(16, edge, {{-50, 20}, {-10, 20}});
    kit.connectTo(lane, QStringLiteral("E"), 100);
    QVERIFY2(!kit.build.hasError(), qPrintable(kit.build.errorString()));
    KovraNet net;
    auto* crossroad = new KovraCrossroad(&net);

    auto groups = LaneGrouping::formGroups(edge);
    QCOMPARE(int(groups.size()), 1);
    LaneGroupBuilder builder(&net, nullptr, nullptr);
    QVERIFY(builder.build(groups.front().get(), crossroad));

    KovraNode* startNode = registryOf(net)->node(edge->id());
    QVERIFY(startNode);
    QCOMPARE(startNode->crossroad(), inCrossroad ? crossroad : nullptr);
    // The stop line and the start of the exit belong to the crossroad either way.
    QCOMPARE(groups.front()->stoplineNode->crossroad(), crossroad);
    QCOMPARE(registryOf(net)->node(kit.toEast->id())->crossroad(), crossroad);
}

void TestLaneGroupBuilder::tramLaneIsSplitAtItsStops_data()
{
    // The lane runs 90 m, from x = -100 to x = -10.
    QTest::addColumn<QList<double>>("distances"); // of stops 60, 61, ... in creation order
    QTest::addColumn<QString>("chain");
    QTest::addColumn<QList<int>>("lengths"); // of the lane edge and its pieces

    QTest::newRow("no stop") << QList<double>{} << "start > stop" << QList<int>{90};
    QTest::newRow("stops at 10 m and 40 m")
        << QList<double>{10, 40} << "start > ptstop60 > ptstop61 > stop" << QList<int>{10, 30, 50};
    QTest::newRow("stops made out of order")
        << QList<double>{40, 10} << "start > ptstop61 > ptstop60 > stop" << QList<int>{10, 30, 50};
    QTest::newRow("two stops at one distance")
        << QList<double>{25, 25} << "start > ptstop61 > stop" << QList<int>{25, 65};
    // Interpolated, these stops lie at 48.99999999999999 m and
    // 55.00000000000001 m from the start.
    QTest::newRow("stops at 49 m and 55 m")
        << QList<double>{49, 55} << "start > ptstop60 > ptstop61 > stop" << QList<int>{49, 6, 35};
    QTest::newRow("stop beyond the lane's end")
        << QList<double>{120} << "start > ptstop60 > stop" << QList<int>{90, 0};
}

void TestLaneGroupBuilder::tramLaneIsSplitAtItsStops()
{
    QFETCH(QList<double>, distances);
    QFETCH(QString, chain);
    QFETCH(QList<int>, lengths);

    CrossingKit kit;
    Tesmo::Lane* lane = kit.addLane(11, 3.5, Tesmo::Lane::RoadVehicles | Tesmo::Lane::Tram);
    kit.connectTo(lane, QStringLiteral("E"), 100);
    for (int i = 0; i < distances.size(); ++i)
        kit.build.ptStop(60 + i, lane, distances.at(i));
    kit.build.route(70, {kit.approach, kit.toEast}, 3, 600);
    KovraNet net;
    QVERIFY2(net.loadTesmo(&kit.network, QString(), nullptr), qPrintable(net.errorString()));

    KovraNode* start = net.node(lane->startline()->id());
    KovraNode* stop = net.node(lane->stopline()->id());
    QVERIFY(start && stop);
    auto label = [&](KovraNode* node) {
        return node == start ? QStringLiteral("start") : node == stop ? QStringLiteral("stop") : node->id();
    };

    // The lane edge keeps its id and runs to the first stop; each piece
    // split off runs on from there and is listed in order.
    KovraEdge* laneEdge = registryOf(net)->edge(11);
    QVERIFY(laneEdge);
    QList<KovraEdge*> pieces{laneEdge};
    for (KovraEdge* piece : registryOf(net)->splitEdges())
        pieces << piece;
    QStringList found{label(laneEdge->source())};
    QList<int> foundLengths;
    for (int i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            QCOMPARE(pieces.at(i)->source(), pieces.at(i - 1)->target());
        QVERIFY(pieces.at(i)->isTram());
        found << label(pieces.at(i)->target());
        foundLengths << pieces.at(i)->distance();
    }
    QCOMPARE(found.join(QLatin1String(" > ")), chain);
    QCOMPARE(foundLengths, lengths);

    // Every node of the tram line knows the route.
    for (KovraEdge* piece : qAsConst(pieces))
        QCOMPARE(piece->source()->tramRoutesId(), QList<int>{70});
    QCOMPARE(stop->tramRoutesId(), QList<int>{70});
    if (distances.size() == 2 && distances.at(0) == distances.at(1))
        QVERIFY(!registryOf(net)->containsNode(60));
}

void TestLaneGroupBuilder::tramMovementEndsAtTheNextStartLine()
{
    // A tram movement into a tram lane ends at that lane's start line, which
    // becomes a node of the tram line; a car movement of the same group ends
    // at the start of the road edge.
    CrossingKit kit;
    Tesmo::Lane* lane = kit.addLane(11, 3.5, Tesmo::Lane::RoadVehicles | Tesmo::Lane::Tram);
    Tesmo::Lane* tramExit = kit.build.lane(22, kit.toEast, {{10, 1.75}, {100, 1.75}}, 3.5,
                                           Tesmo::Lane::Tram);
    kit.build.connect(100, lane, tramExit);
    kit.build.connect(101, lane, kit.northLane, Tesmo::Connection::Left);
    kit.build.route(70, {kit.approach, kit.toEast}, 3, 600);
    KovraNet net;
    QVERIFY2(net.loadTesmo(&kit.network, QString(), nullptr), qPrintable(net.errorString()));

    KovraNode* next = registryOf(net)->node(tramExit->startline()->id());
    QVERIFY(next);
    QVERIFY(next->isTram());
    QCOMPARE(next->tramRoutesId(), QList<int>{70});
    QCOMPARE(registryOf(net)->edge(100)->target(), next);
    // The tram group's second movement is a tram movement too: its start
    // stop line's lane admits trams, so it ends at the north lane's start line.
    KovraNode* northStart = registryOf(net)->node(kit.northLane->startline()->id());
    QVERIFY(northStart);
    QCOMPARE(registryOf(net)->edge(101)->target(), northStart);
    // A tram approach starts at its start line: no edge-start node.
    QVERIFY(!registryOf(net)->containsNode(kit.approach->id()));
    QCOMPARE(registryOf(net)->edge(11)->source(), net.node(lane->startline()->id()));
}

void TestLaneGroupBuilder::failures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");

    QTest::newRow("first lane without skeleton") << "first lane" << "Lane lane 11 skeleton is empty";
    QTest::newRow("last lane without skeleton") << "last lane" << "Lane lane 12 skeleton is empty";
    QTest::newRow("target road edge without skeleton") << "target skeleton"
                                                       << "Edge edge 55 skeleton is empty";
    QTest::newRow("connection without start line") << "no start line"
                                                    << "Cannot create kovra node from stopline ";
    QTest::newRow("target road edge without start node")
        << "target start" << "Cannot create kovra node for start of edge edge 60";
    QTest::newRow("own road edge without start node")
        << "own start" << "Cannot create kovra node for start of edge edge 70";
    QTest::newRow("connection from a stop line without node")
        << "foreign connection" << "Cannot create kovra edge from connection connection 105";
    QTest::newRow("tram lane without start line")
        << "tram start line" << "Cannot create kovra node for start of lane lane 11";
}

void TestLaneGroupBuilder::failures()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);

    CrossingKit kit;
    Tesmo::Lane* lane = nullptr;
    // Groups that the grouping rule never forms are handed to the builder
    // directly; the others go through a whole import.
    LaneGroup::Targets handMade;
    if (fault == QLatin1String("first lane")) {
        lane = kit.build.lane(11, kit.approach, Tesmo::GeoPolyline());
        kit.connectTo(lane, QStringLiteral("E"), 100);
    } else if (fault == QLatin1String("last lane")) {
        lane = kit.addLane(11);
        Tesmo::Lane* second = kit.build.lane(12, kit.approach, Tesmo::GeoPolyline());
        lane->setProperty("lane_group", 1);
        second->setProperty("lane_group", 1);
        kit.connectTo(lane, QStringLiteral("E"), 100);
        kit.connectTo(second, QStringLiteral("E"), 101);
    } else if (fault == QLatin1String("target skeleton")) {
        lane = kit.addLane(11);
        Tesmo::Edge* blind = kit.build.edge(55, kit.centre, kit.east);
        Tesmo::Lane* blindLane = kit.build.lane(56, blind, {{10, -5}, {100, -5}});
        handMade << LaneGroup::Target(blind, kit.build.connect(100, lane, blindLane));
    } else if (fault == QLatin1String("no start line")) {
        lane = kit.addLane(11);
        auto* orphan = new Tesmo::Connection(100, nullptr, kit.eastLane->startline(), kit.centre);
        handMade << LaneGroup::Target(kit.toEast, orphan);
    } else if (fault == QLatin1String("target start")) {
        lane = kit.addLane(11);
        auto* loose = new Tesmo::Edge(60, nullptr, kit.east, &kit.network);
        loose->setCarriagewaySkeleton({{10, 5}, {100, 5}});
        kit.connectTo(lane, QStringLiteral("E"), 100);
        kit.build.connect(101, lane, kit.build.lane(61, loose, {{10, 5}, {100, 5}}));
    } else if (fault == QLatin1String("own start")) {
        auto* loose = new Tesmo::Edge(70, nullptr, kit.centre, &kit.network);
        loose->setCarriagewaySkeleton({{0, -100}, {0, -10}});
        lane = kit.build.lane(71, loose, {{1.75, -100}, {1.75, -10}});
        kit.connectTo(lane, QStringLiteral("E"), 100);
    } else if (fault == QLatin1String("foreign connection")) {
        lane = kit.addLane(11);
        kit.connectTo(lane, QStringLiteral("E"), 100);
        handMade << LaneGroup::Target(kit.toEast, lane->stopline()->connections().first())
                 << LaneGroup::Target(kit.toSouth, kit.build.connect(105, kit.northLane, kit.southLane));
    } else if (fault == QLatin1String("tram start line")) {
        lane = kit.addLane(11, 3.5, Tesmo::Lane::RoadVehicles | Tesmo::Lane::Tram,
                           Tesmo::NetworkBuilder::WithStopLine);
        kit.connectTo(lane, QStringLiteral("E"), 100);
    }
    QVERIFY2(!kit.build.hasError(), qPrintable(kit.build.errorString()));

    KovraNet net;
    if (handMade.isEmpty()) {
        QVERIFY(!net.loadTesmo(&kit.network, QString(), nullptr));
        QCOMPARE(net.errorString(), message);
    } else {
        LaneGroup group(kit.approach, lane, handMade);
        LaneGroupBuilder builder(&net, nullptr, nullptr);
        QVERIFY(!builder.build(&group, nullptr));
        QCOMPARE(builder.errorString(), message);
    }
}

QTEST_GUILESS_MAIN(TestLaneGroupBuilder)
#include "tst_lanegroupbuilder.moc"
