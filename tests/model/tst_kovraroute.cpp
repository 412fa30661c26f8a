/*
 * Checks how a route turns the nodes added to it into one trace per direction, with a running time
 * and distance for each kept node. Each slot builds a small net, adds nodes in travel order and
 * reads the result back through trace(). The cases cover where a trace begins, which repeats are
 * dropped, how a time step is computed and rounded, and that neither the other direction nor the
 * end of the route disturbs what was built.
 */
#include "kovracrossroad.h"
#include "kovranet.h"
#include "kovranode.h"
#include "kovraroute.h"
#include "kovratestbuilder.h"

#include <QPointer>
#include <QtTest>

using KovraTest::addEdge;
using KovraTest::addNode;

namespace {

// The lists run in parallel: index i in each belongs to the same trace entry. Times and distances
// are totals since the first entry, not steps.
struct Trace
{
    QList<KovraNode*> nodes;
    QList<int> times;
    QList<int> dists;
};

Trace trace(KovraRoute* route, int direction)
{
    Trace result;
    const KovraTest::RouteFields d = KovraTest::fields(route);
    // Direction 0 is the forward trace and any other value the back one. KovraRoute::addNode()
    // takes a bool instead, where true means forward.
    for (const KovraTest::TraceStep& entry : direction == 0 ? d.forward : d.back) {
        result.nodes.append(entry.node);
        result.times.append(entry.time);
        result.dists.append(entry.dist);
    }
    return result;
}

// A speed of 0 leaves the edge without one, so that the route's speed or the default of 40 km/h
// decides the time.
KovraEdge* addTrack(KovraNet* net, KovraNode* from, KovraNode* to, int speed, int distance)
{
    KovraEdge* edge = addEdge(net, from, to, 100);
    KovraTest::setSpeed(edge, speed);
    KovraTest::setDistance(edge, distance);
    return edge;
}

} // namespace

class TestKovraRoute : public QObject
{
    Q_OBJECT

private slots:
    void traceStartsAtSignalisedStopline();
    void repeatedNodeIsSkipped();
    void timeStep_data();
    void timeStep();
    void missingEdgeRepeatsTimeAndDistance();
    void directionsAreSeparate();
    void deletingRouteKeepsNodes();

private:
    KovraNode* signalisedStopline(KovraNet* net, int id);
};

// Joining a crossroad is what makes the stop line signalised. A plain one, such as node 3 in
// traceStartsAtSignalisedStopline(), does not begin a trace.
KovraNode* TestKovraRoute::signalisedStopline(KovraNet* net, int id)
{
    KovraNode* node = addNode(net, id, QStringLiteral("stopline"));
    KovraTest::joinCrossroad(node, new KovraCrossroad(net));
    return node;
}

void TestKovraRoute::traceStartsAtSignalisedStopline()
{
    KovraNet net;
    // Declared after the net, the route is destroyed first, while the net it was given still
    // exists.
    KovraRoute route(3, 40, &net);
    QCOMPARE(route.number(), 3);
    route.addNode(nullptr, true);
    route.addNode(addNode(&net, 1, QStringLiteral("bottleneck")), true);
    route.addNode(addNode(&net, 2, QStringLiteral("tramstop")), true);
    route.addNode(addNode(&net, 3, QStringLiteral("stopline")), true);
    QVERIFY(trace(&route, 0).nodes.isEmpty());

    KovraNode* first = signalisedStopline(&net, 4);
    route.addNode(first, true);
    const Trace t = trace(&route, 0);
    QCOMPARE(t.nodes, (QList<KovraNode*>{first}));
    QCOMPARE(t.times, (QList<int>{0}));
    QCOMPARE(t.dists, (QList<int>{0}));
    // A single forward node does not make a route. With two, as in directionsAreSeparate(),
    // isEmpty() turns false.
    QVERIFY(route.isEmpty());
}

void TestKovraRoute::repeatedNodeIsSkipped()
{
    KovraNet net;
    KovraNode* a = signalisedStopline(&net, 1);
    KovraNode* b = addNode(&net, 2, QStringLiteral("tramstop"));
    KovraRoute route(3, 40, &net);
    route.addNode(a, true);
    route.addNode(a, true);
    QCOMPARE(trace(&route, 0).nodes, (QList<KovraNode*>{a}));
    // Only a node equal to the last one is dropped, so a may come back once b lies between.
    route.addNode(b, true);
    route.addNode(a, true);
    QCOMPARE(trace(&route, 0).nodes, (QList<KovraNode*>{a, b, a}));
    QVERIFY(!route.isEmpty());
}

void TestKovraRoute::timeStep_data()
{
    QTest::addColumn<int>("routeSpeed");
    QTest::addColumn<int>("edgeSpeed");
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("step");

    // The step in seconds is distance * 3.6 / speed, rounded to the nearest whole number: 100 *
    // 3.6 / 40 = 9, 250 m give 22.5 and so 23, and 90 m give 8.1 and so 8.
    QTest::newRow("100 m at 40 km/h") << 40 << 0 << 100 << 9;
    QTest::newRow("250 m at 40 km/h, half rounds up") << 40 << 0 << 250 << 23;
    QTest::newRow("90 m at 40 km/h") << 40 << 0 << 90 << 8;
    QTest::newRow("route speed wins over the edge's") << 40 << 80 << 100 << 9;
    // 123 * 3.6 / 50 = 8.856, which rounds to 9; cutting off the fraction would give 8.
    QTest::newRow("edge speed when the route has none") << 0 << 50 << 123 << 9;
    QTest::newRow("40 km/h when neither has one") << 0 << 0 << 250 << 23;
    QTest::newRow("zero distance") << 40 << 0 << 0 << 0;
}

void TestKovraRoute::timeStep()
{
    QFETCH(int, routeSpeed);
    QFETCH(int, edgeSpeed);
    QFETCH(int, distance);
    QFETCH(int, step);

    KovraNet net;
    KovraNode* a = signalisedStopline(&net, 1);
    KovraNode* b = addNode(&net, 2, QStringLiteral("tramstop"));
    KovraNode* c = addNode(&net, 3, QStringLiteral("tramstop"));
    addTrack(&net, a, b, 30, 100); // 12 s at 30 km/h when the route has no speed
    addTrack(&net, b, c, edgeSpeed, distance);

    KovraRoute route(3, routeSpeed, &net);
    route.addNode(a, true);
    route.addNode(b, true);
    route.addNode(c, true);
    const Trace t = trace(&route, 0);
    // The first edge has its own speed of 30 km/h, which counts only when the route has none. With
    // route speed 0 and edge speed 50 the times are 0, 12 and 12 + 9 = 21.
    const int firstStep = routeSpeed ? 9 : 12;
    QCOMPARE(t.times, (QList<int>{0, firstStep, firstStep + step}));
    QCOMPARE(t.dists, (QList<int>{0, 100, 100 + distance}));
}

void TestKovraRoute::missingEdgeRepeatsTimeAndDistance()
{
    KovraNet net;
    KovraNode* a = signalisedStopline(&net, 1);
    KovraNode* b = addNode(&net, 2, QStringLiteral("tramstop"));
    KovraNode* c = addNode(&net, 3, QStringLiteral("tramstop"));
    addTrack(&net, a, b, 0, 100);
    addTrack(&net, c, b, 0, 100); // leads the other way
    KovraRoute route(3, 36, &net);
    route.addNode(a, true);
    route.addNode(b, true);
    route.addNode(c, true);
    const Trace t = trace(&route, 0);
    // 100 m at 36 km/h take 10 s. No edge leads from b to c, so c is still kept but repeats the
    // totals of b.
    QCOMPARE(t.times, (QList<int>{0, 10, 10}));
    QCOMPARE(t.dists, (QList<int>{0, 100, 100}));
}

void TestKovraRoute::directionsAreSeparate()
{
    KovraNet net;
    KovraNode* a = signalisedStopline(&net, 1);
    KovraNode* b = signalisedStopline(&net, 2);
    addTrack(&net, a, b, 0, 100);
    addTrack(&net, b, a, 0, 200);

    KovraRoute route(3, 36, &net);
    route.addNode(b, false);
    route.addNode(a, false);
    QCOMPARE(trace(&route, 1).nodes, (QList<KovraNode*>{b, a}));
    // The back trace runs from b to a over the 200 m edge, hence 20 s. The forward one uses the
    // 100 m edge and takes 10 s.
    QCOMPARE(trace(&route, 1).times, (QList<int>{0, 20}));
    QVERIFY(trace(&route, 0).nodes.isEmpty());
    QVERIFY(route.isEmpty()); // only the forward trace counts

    route.addNode(a, true);
    route.addNode(b, true);
    QVERIFY(!route.isEmpty());
    QCOMPARE(trace(&route, 0).times, (QList<int>{0, 10}));
}

void TestKovraRoute::deletingRouteKeepsNodes()
{
    KovraNet net;
    // A QPointer turns null when its object is destroyed, so the check after the delete can tell
    // whether the nodes survived without touching freed memory.
    QPointer<KovraNode> a = signalisedStopline(&net, 1);
    QPointer<KovraNode> b = addNode(&net, 2, QStringLiteral("tramstop"));
    addTrack(&net, a, b, 0, 100);
    auto* route = new KovraRoute(3, 0, &net);
    route->addNode(a, true);
    route->addNode(b, true);
    delete route;
    QVERIFY(a && b);
    QCOMPARE(a->targetNodes(), (QList<KovraNode*>{b.data()}));
}

QTEST_GUILESS_MAIN(TestKovraRoute)
#include "tst_kovraroute.moc"
