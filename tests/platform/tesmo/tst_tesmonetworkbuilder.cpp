/*
 * Checks that the builder wires up a whole junction, hands out unused ids and refuses bad input.
 * Its calls return the object made, or null after a refusal, and the error text stays in the
 * builder, so a long chain of calls can be checked once at its end. Objects have to be built in
 * order of dependence: nodes, then edges, lanes, and what refers to them.
 */
#include <tesmoconnection.h>
#include <tesmocrosswalk.h>
#include <tesmoedge.h>
#include <tesmogranule.h>
#include <tesmonetwork.h>
#include <tesmonetworkbuilder.h>
#include <tesmoptstop.h>
#include <tesmoroute.h>
#include <tesmosignalgroup.h>

#include <QtTest>

using namespace Tesmo;

class TestNetworkBuilder : public QObject
{
    Q_OBJECT

private slots:
    void buildsAJunction();
    void automaticIds();
    void refusals_data();
    void refusals();
};

void TestNetworkBuilder::buildsAJunction()
{
    Network net;
    NetworkBuilder b(&net);
    Node* west = b.node(1, {-100, 0});
    Node* centre = b.junction(2, {0, 0}, 12);
    Node* east = b.node(3, {100, 0});
    Edge* in = b.edge(10, west, centre, {{-100, 0}, {-10, 0}});
    Lane* right = b.lane(11, in, {{-100, -1.75}, {-10, -1.75}});
    // Differs from the right lane in width and vehicle class, so the checks below can tell the
    // given values from the defaults.
    Lane* left = b.lane(12, in, {{-100, 1.75}, {-10, 1.75}}, 3.0, Lane::Tram);
    Edge* out = b.edge(20, centre, east, {{10, 0}, {100, 0}});
    Lane* exit = b.lane(21, out, {{10, -1.75}, {100, -1.75}});
    SignalGroup* sg = b.signalGroup(40, centre, 1);
    Connection* c = b.connect(30, right, exit, Connection::Straight, sg);
    CrossWalk* w = b.crossWalk(50, centre, {{-8, -6}, {-8, 6}}, sg);
    PtStop* stop = b.ptStop(60, left, 40.0, 20);
    Route* route = b.route(70, {in, out}, 3, 600);
    QVERIFY2(!b.hasError(), qPrintable(b.errorString()));

    QCOMPARE(centre->type(), Node::TrafficLight);
    QCOMPARE(centre->granule()->tlId(), 12);
    QCOMPARE(in->lanes(), (QList<Lane*>{right, left}));
    QCOMPARE(left->allowed(), Lane::VehicleClasses(Lane::Tram));
    QCOMPARE(left->width(), 3.0);
    QCOMPARE(c->from(), right->stopline());
    QCOMPARE(c->to(), exit->startline());
    QCOMPARE(c->parent(), centre);
    QCOMPARE(c->signalGroups(), QList<SignalGroup*>{sg});
    QCOMPARE(right->stopline()->connections(), QList<Connection*>{c});
    // The skeleton runs from the stop line into the next lane.
    QCOMPARE(c->polyline().constFirst(), QPointF(-10, -1.75));
    QCOMPARE(c->polyline().constLast(), QPointF(10, -1.75));
    // From x = -10 to x = 10 at the same y, so the length is exactly 20.
    QCOMPARE(c->length(), 20.0);
    QCOMPARE(sg->crossWalks(), QList<CrossWalk*>{w});
    QCOMPARE(w->junction(), centre);
    QCOMPARE(stop->parent(), left);
    QCOMPARE(stop->property("timeStop"), QVariant(20));
    // No deviation was passed to ptStop(), so the property is left unset; QObject::property() then
    // returns an invalid QVariant, which differs from a stored 0.
    QVERIFY(!stop->property("tramDeviation").isValid());
    QCOMPARE(route->edges(), (QList<Edge*>{in, out}));
    QCOMPARE(route->property("tramSchedule").toInt(), 600);
    // The route's classes are not gathered from its lanes: the right lane and the exit were built
    // with the default classes, yet the result is trams alone.
    QCOMPARE(route->allowedVehicles(), Lane::VehicleClasses(Lane::Tram));
}

void TestNetworkBuilder::automaticIds()
{
    Network net;
    NetworkBuilder b(&net);
    Node* a = b.node(NetworkBuilder::AutoId, {0, 0});
    QCOMPARE(a->id(), 1000000);
    Edge* e = b.edge(5, a, a);
    Lane* lane = b.lane(6, e, {{0, 0}, {1, 0}});
    // The lane makes its own two lines, and they draw automatic ids in this order: start line
    // first, then stop line. The explicit ids 5 and 6 in between use up none of them.
    QCOMPARE(lane->startline()->id(), 1000001);
    QCOMPARE(lane->stopline()->id(), 1000002);
    // Ids of the network above the base push the automatic ones further up.
    b.node(2000000, {0, 0});
    QCOMPARE(b.newId(), 2000001);
    b.setAutoIdBase(100);
    // No object carries 2000001, so the network's highest id is still 2000000. The builder itself
    // has to remember what it gave out, and lowering the base does not reset that.
    QCOMPARE(b.newId(), 2000002); // never an id handed out before
    QVERIFY(!b.hasError());

    Network other;
    NetworkBuilder c(&other);
    c.setAutoIdBase(100);
    c.node(150, {0, 0});
    // The base of 100 lies below the highest id in the network, so the next id is 150 + 1.
    QCOMPARE(c.newId(), 151);
}

// The step number selects the case in the switch of refusals(), so a new row needs a matching case
// there.
void TestNetworkBuilder::refusals_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("error");
    QTest::newRow("duplicate id") << 0 << "lane 1: the id is already used by node 1";
    QTest::newRow("connection from a lane without stop line") << 1 << "connection: lane 3 has no stop line";
    QTest::newRow("signal group without granule") << 2 << "signal group: node 1 has no granule";
    QTest::newRow("edge without end node") << 3 << "edge: the end node is missing";
    QTest::newRow("second stop line") << 4 << "line: lane 4 has a stop line already";
}

void TestNetworkBuilder::refusals()
{
    QFETCH(int, step);
    QFETCH(QString, error);
    Network net;
    NetworkBuilder b(&net);
    Node* node = b.node(1, {0, 0});
    Edge* edge = b.edge(2, node, node);
    Lane* bare = b.lane(3, edge, {{0, 0}, {1, 0}}, 3.5, Lane::RoadVehicles, NetworkBuilder::NoLines);
    Lane* lane = b.lane(4, edge, {{0, 1}, {1, 1}});
    QVERIFY(!b.hasError());
    // Counted after the valid setup, so that the comparison below shows a refused call left no
    // half-built object in the network.
    const int objects = net.findChildren<NetObject*>().count();

    bool refused = false;
    switch (step) {
    case 0: refused = !b.lane(1, edge, {}); break;
    case 1: refused = !b.connect(5, bare, lane); break;
    case 2: refused = !b.signalGroup(5, node, 1); break;
    case 3: refused = !b.edge(5, node, nullptr); break;
    // Lane 4 was built with the default lines and so already has its stop line, unlike lane 3 with
    // NoLines.
    case 4: refused = !b.line(5, lane, Stopline::StopLine); break;
    }
    QVERIFY(refused);
    QCOMPARE(b.errorString(), error);
    QCOMPARE(net.findChildren<NetObject*>().count(), objects);
    // The first problem is the one kept.
    b.node(1, {0, 0});
    // The repeated node id is a problem of its own, but its message must not replace the earlier
    // one. In a chain of calls the text therefore names the cause, not a later consequence.
    QCOMPARE(b.errorString(), error);
}

QTEST_GUILESS_MAIN(TestNetworkBuilder)
#include "tst_tesmonetworkbuilder.moc"
