/*
 * Checks a node on its own and within small graphs: stored values, neighbours through its edges,
 * joining a crossroad, and tram routes. A node keeps a single list of edges for both directions,
 * and its source and target lists are picked from that by the ends of each edge. The order in
 * which edges are attached therefore decides the order of the lists and which of several matching
 * edges is used. Values the public interface does not offer are read through KovraTest::fields().
 */
#include "kovracrossroad.h"
#include "kovranet.h"
#include "kovranode.h"
#include "kovratestbuilder.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <limits>

using KovraTest::addEdge;
using KovraTest::addNode;
using KovraTest::fields;

namespace {

// The net owns the crossroad, so callers need not delete it. The cycle time is set here, before a
// node joins, because a node copies it at that moment.
KovraCrossroad* makeCrossroad(KovraNet* net, int cycleTime, int phases)
{
    auto* crossroad = new KovraCrossroad(net);
    KovraTest::setCycleTime(crossroad, cycleTime);
    KovraTest::addPhases(crossroad, phases);
    return crossroad;
}

} // namespace

class TestKovraNode : public QObject
{
    Q_OBJECT

private slots:
    void newNode();
    void capacityIsCappedAt8000_data();
    void capacityIsCappedAt8000();
    void setPosTruncatesGraphPosition();
    void shareOfIntensity_data();
    void shareOfIntensity();
    void shareUsesFirstEdgeToTarget();
    void edgeListHasNoRepeats();
    void neighbourLists();
    void selfLoopIsNoNeighbour();
    void setCrossRoad_data();
    void setCrossRoad();
    void setCrossRoadTwiceIsIgnored();
    void setCrossRoadNullKeepsTagAndCycle();
    void routesAreKeptWithoutRepeats();
    void tramScheduleReplacesByRoute();
    void nextRouteNode();
    void nextRouteNodeAlternatesOnCycle();
};

void TestKovraNode::newNode()
{
    KovraNet net;
    // Set before the node is made, since the constructor copies the value; 90 differs from the
    // default of 100, so the copy can be told from it.
    KovraTest::setCycleTime(&net, 90);
    KovraNode node(&net);
    const KovraTest::NodeFields d = fields(&node);
    QCOMPARE(node.parent(), &net);
    QCOMPARE(d.cycleTime, 90);
    QCOMPARE(d.stopTime, 20);
    QCOMPARE(d.tramDeviation, 10);
    QCOMPARE(node.capacity(), 0);
    QCOMPARE(node.avgIntensity(nullptr), 0);
    QCOMPARE(node.tesmoid(), 0);
    QVERIFY(node.id().isEmpty() && node.type().isEmpty());
    QVERIFY(!node.isTram());
    QVERIFY(!node.crossroad());
    QVERIFY(node.edges().isEmpty());

    // Without a net there is no graph cycle to copy; the default applies.
    KovraNode orphan;
    QCOMPARE(fields(&orphan).cycleTime, 100);
}

void TestKovraNode::capacityIsCappedAt8000_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("stored");
    QTest::newRow("above") << 9000 << 8000;
    QTest::newRow("at the cap") << 8000 << 8000;
    QTest::newRow("below") << 1799 << 1799;
    // The cap works only upward; negative values are stored as given.
    QTest::newRow("negative") << -5 << -5;
    QTest::newRow("int max") << std::numeric_limits<int>::max() << 8000;
    QTest::newRow("int min") << std::numeric_limits<int>::min() << std::numeric_limits<int>::min();
}

void TestKovraNode::capacityIsCappedAt8000()
{
    QFETCH(int, capacity);
    QFETCH(int, stored);
    KovraNode node;
    node.setCapacity(capacity);
    QCOMPARE(node.capacity(), stored);
}

void TestKovraNode::setPosTruncatesGraphPosition()
{
    KovraNode node;
    node.setPos(QPointF(1.29, -3.99));
    QCOMPARE(node.modelPos(), QPointF(1.29, -3.99));
    // The graph position is cut toward zero, 12.9 to 12 and 39.9 to 39, while the model position
    // above keeps its full precision.
    QCOMPARE(fields(&node).graphPos, QPoint(12, 39));
    node.setPos(QPointF(-1.29, 3.99));
    QCOMPARE(fields(&node).graphPos, QPoint(-12, -39));
}

void TestKovraNode::shareOfIntensity_data()
{
    QTest::addColumn<int>("intensity");
    QTest::addColumn<int>("portion");
    QTest::addColumn<int>("share");
    // 101 * 50 / 100 is 50.5, cut to 50.
    QTest::newRow("truncated") << 101 << 50 << 50;
    // -7 * 50 / 100 is -3.5; cutting toward zero gives -3, rounding down would give -4.
    QTest::newRow("negative truncates toward zero") << -7 << 50 << -3;
    QTest::newRow("portion 0") << 900 << 0 << 0;
    QTest::newRow("portion above 100") << 100 << 150 << 150;
    // The product is formed in 32 bits: 3e9 wraps to -1294967296.
    QTest::newRow("32-bit product") << 30000000 << 100 << -12949672;
}

void TestKovraNode::shareOfIntensity()
{
    QFETCH(int, intensity);
    QFETCH(int, portion);
    QFETCH(int, share);

    KovraNet net;
    KovraNode* from = addNode(&net, 1, QString(), intensity);
    KovraNode* to = addNode(&net, 2);
    KovraNode* elsewhere = addNode(&net, 3);
    addEdge(&net, from, to, portion);
    QCOMPARE(from->avgIntensity(to), share);
    QCOMPARE(from->avgIntensity(nullptr), intensity);
    // Without an edge to the given node the full intensity comes back, not 0, the same as for a
    // null target. Callers cannot tell a missing edge from the result.
    QCOMPARE(from->avgIntensity(elsewhere), intensity);
}

void TestKovraNode::shareUsesFirstEdgeToTarget()
{
    KovraNet net;
    KovraNode* from = addNode(&net, 1, QString(), 1000);
    KovraNode* to = addNode(&net, 2);
    addEdge(&net, from, to, 30);
    addEdge(&net, from, to, 70);
    // 30 percent of 1000 from the first edge; the parallel edge is neither added, which would give
    // 1000, nor preferred, which would give 700.
    QCOMPARE(from->avgIntensity(to), 300);
    // An edge that leads into `from` from `to` is not a way to `to`.
    KovraNode* back = addNode(&net, 3, QString(), 1000);
    // This edge is first in the list of `back` but runs the other way. Taking it by mistake would
    // give 0 instead of 400.
    addEdge(&net, from, back, 0);
    addEdge(&net, back, from, 40);
    QCOMPARE(back->avgIntensity(from), 400);
}

void TestKovraNode::edgeListHasNoRepeats()
{
    KovraNet net;
    KovraNode node(&net);
    KovraEdge first(&net);
    KovraEdge second(&net);
    node.addEdge(&first);
    node.addEdge(nullptr);
    node.addEdge(&second);
    // Adding a known edge again is ignored and does not move it to the end.
    node.addEdge(&first);
    QCOMPARE(node.edges(), (QList<KovraEdge*>{&first, &second}));
    node.removeEdge(&first);
    QCOMPARE(node.edges(), (QList<KovraEdge*>{&second}));
    // Removing an edge that is no longer listed changes nothing.
    node.removeEdge(&first);
    QCOMPARE(node.edges(), (QList<KovraEdge*>{&second}));
}

void TestKovraNode::neighbourLists()
{
    KovraNet net;
    KovraNode* n = addNode(&net, 1);
    KovraNode* p = addNode(&net, 2);
    KovraNode* q = addNode(&net, 3);
    KovraNode* t = addNode(&net, 4);
    KovraEdge* p1 = addEdge(&net, p, n);
    KovraEdge* out = addEdge(&net, n, t);
    KovraEdge* q1 = addEdge(&net, q, n);
    KovraEdge* p2 = addEdge(&net, p, n); // parallel to p1
    // An edge without a target still counts among the target edges but must not put a null into
    // the list of target nodes.
    KovraEdge* loose = addEdge(&net, n, nullptr);

    QCOMPARE(n->sourceEdges(), (QList<KovraEdge*>{p1, q1, p2}));
    // p has two edges into n and is listed once, at the place of its first edge.
    QCOMPARE(n->sourceNodes(), (QList<KovraNode*>{p, q}));
    QCOMPARE(n->targetEdges(), (QList<KovraEdge*>{out, loose}));
    QCOMPARE(n->targetNodes(), (QList<KovraNode*>{t}));
}

void TestKovraNode::selfLoopIsNoNeighbour()
{
    KovraNet net;
    KovraNode* n = addNode(&net, 1);
    KovraEdge* loop = addEdge(&net, n, n);
    // The loop is attached as both source and target, yet the list holds it once.
    QCOMPARE(n->edges().size(), 1);
    QCOMPARE(n->sourceEdges(), (QList<KovraEdge*>{loop}));
    QCOMPARE(n->targetEdges(), (QList<KovraEdge*>{loop}));
    // The edge lists contain the loop, the node lists do not: a node is never its own neighbour,
    // which keeps a walk over neighbours from stepping in place.
    QVERIFY(n->sourceNodes().isEmpty());
    QVERIFY(n->targetNodes().isEmpty());
}

void TestKovraNode::setCrossRoad_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("phases");
    QTest::addColumn<bool>("controlled");   // a signal group controls the node
    QTest::addColumn<bool>("joins");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("cycleTime");

    // The net's cycle time is 100, the crossroad's 80.
    QTest::newRow("stop line takes the crossroad's cycle") << "stopline" << 2 << true << true << "sg3" << 80;
    // Joins and gets its tag like a stop line but keeps the 100 copied from the net; the cycle is
    // taken over depending on the node's type.
    QTest::newRow("bottleneck keeps its cycle") << "bottleneck" << 2 << true << true << "sg3" << 100;
    QTest::newRow("uncontrolled node joins without green phases") << "stopline" << 0 << false << true << "" << 80;
    // The node is controlled but can never be green, so it ends up without the crossroad and
    // without a tag. The cycle time of 80 stays all the same.
    QTest::newRow("controlled node leaves a crossroad without phases") << "stopline" << 0 << true << false << "" << 80;
}

void TestKovraNode::setCrossRoad()
{
    QFETCH(QString, type);
    QFETCH(int, phases);
    QFETCH(bool, controlled);
    QFETCH(bool, joins);
    QFETCH(QString, tag);
    QFETCH(int, cycleTime);

    KovraNet net;
    KovraNode* node = addNode(&net, 17, type);
    KovraCrossroad* crossroad = makeCrossroad(&net, 80, phases);
    // A group for another object; it must not appear in the tag of node 17.
    KovraTest::addSignalGroup(crossroad, 4, 18);
    if (controlled) {
        KovraTest::addSignalGroup(crossroad, 3, 17);
        KovraTest::addGreen(crossroad, 17, 1);
    }

    node->setCrossRoad(crossroad);
    QCOMPARE(node->crossroad(), joins ? crossroad : nullptr);
    QCOMPARE(fields(node).tag, tag);
    QCOMPARE(fields(node).cycleTime, cycleTime);
}

void TestKovraNode::setCrossRoadTwiceIsIgnored()
{
    KovraNet net;
    KovraNode* node = addNode(&net, 17, QStringLiteral("stopline"));
    KovraCrossroad* crossroad = makeCrossroad(&net, 80, 1);
    KovraTest::addSignalGroup(crossroad, 3, 17);
    node->setCrossRoad(crossroad);

    // Both changes are made after the node joined, so taking them over would show as 60 and
    // "sg3,sg5".
    KovraTest::setCycleTime(crossroad, 60);
    KovraTest::addSignalGroup(crossroad, 5, 17);
    // The same crossroad again is ignored: cycle time and tag are copies from the first call and
    // do not follow later changes of the crossroad.
    node->setCrossRoad(crossroad);
    QCOMPARE(fields(node).cycleTime, 80);
    QCOMPARE(fields(node).tag, QStringLiteral("sg3"));
}

void TestKovraNode::setCrossRoadNullKeepsTagAndCycle()
{
    KovraNet net;
    KovraNode* node = addNode(&net, 17, QStringLiteral("stopline"));
    KovraCrossroad* crossroad = makeCrossroad(&net, 80, 1);
    KovraTest::addSignalGroup(crossroad, 3, 17);
    node->setCrossRoad(crossroad);
    // Null only detaches the node. What was copied on joining stays, so a tag alone does not prove
    // that the node has a crossroad.
    node->setCrossRoad(nullptr);
    QVERIFY(!node->crossroad());
    QCOMPARE(fields(node).tag, QStringLiteral("sg3"));
    QCOMPARE(fields(node).cycleTime, 80);
}

void TestKovraNode::routesAreKeptWithoutRepeats()
{
    KovraNode node;
    node.addRoute(7, 3);
    node.addRoute(8, 3);
    // Ids and numbers are checked for repeats separately: this call has a known id but a new
    // number, so only the number is added.
    node.addRoute(7, 4);
    QCOMPARE(fields(&node).routeNumbers, (QJsonArray{3, 4}));
    QCOMPARE(node.tramRoutesId(), (QList<int>{7, 8}));
}

void TestKovraNode::tramScheduleReplacesByRoute()
{
    KovraNode node;
    node.setTramSchedule(3, 600);
    node.setTramSchedule(3, 300);
    const QJsonObject route3{{"interval", 300}, {"route", 3}};
    // One entry, not two: the second call for route 3 replaced the interval.
    QCOMPARE(fields(&node).tramSchedule, (QJsonArray{route3}));
    node.setTramSchedule(4, 600);
    node.setTramSchedule(3, 120);
    const QJsonObject route3Again{{"interval", 120}, {"route", 3}};
    const QJsonObject route4{{"interval", 600}, {"route", 4}};
    // Route 3 keeps its first place when it is changed again; it is not moved behind route 4.
    QCOMPARE(fields(&node).tramSchedule, (QJsonArray{route3Again, route4}));
}

void TestKovraNode::nextRouteNode()
{
    KovraNet net;
    auto tramNode = [&net](int id, bool tram, int route) {
        KovraNode* node = addNode(&net, id);
        KovraTest::setTram(node, tram);
        if (route)
            node->addRoute(100 + route, route);
        // The route id is 100 more than the number, so a search that compared ids by mistake would
        // find nothing for 3 or 5.
        return node;
    };
    KovraNode* start = tramNode(1, true, 3);
    KovraNode* road = tramNode(2, false, 3);      // carries route 3 but is no tram node
    KovraNode* other = tramNode(3, true, 5);      // tram node of another route
    KovraNode* behind = tramNode(4, true, 3);     // leads into start, not out of it
    KovraNode* next = tramNode(5, true, 3);
    // start is itself a tram node of route 3, so the loop would make it its own successor if it
    // were not passed over.
    addEdge(&net, start, start);
    addEdge(&net, start, road);
    addEdge(&net, start, other);
    addEdge(&net, behind, start);
    // An edge without a target has to be skipped, not followed.
    addEdge(&net, start, nullptr);
    // Asked before the right node is attached: each edge so far fails for a different reason, so
    // accepting any of them would show here.
    QVERIFY(!start->nextRouteNode(3));
    addEdge(&net, start, next);
    QCOMPARE(start->nextRouteNode(3), next);
    QVERIFY(!start->nextRouteNode(7));
    // Only the node at the far end has to carry the route; start has no route 5 itself.
    QCOMPARE(start->nextRouteNode(5), other);
}

void TestKovraNode::nextRouteNodeAlternatesOnCycle()
{
    KovraNet net;
    KovraNode* a = addNode(&net, 1);
    KovraNode* b = addNode(&net, 2);
    for (KovraNode* node : {a, b}) {
        KovraTest::setTram(node, true);
        node->addRoute(9, 3);
    }
    addEdge(&net, a, b);
    addEdge(&net, b, a);
    // The search looks one edge ahead and keeps no record of nodes passed. On a ring it goes from
    // a to b and back without ever returning null, so a caller that follows a route needs its own
    // way to stop.
    QCOMPARE(a->nextRouteNode(3), b);
    QCOMPARE(b->nextRouteNode(3), a);
}

QTEST_GUILESS_MAIN(TestKovraNode)
#include "tst_kovranode.moc"
