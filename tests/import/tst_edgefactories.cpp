/*
 * Tests the three static factories that turn Tesmo objects into KovraEdge instances, each in
 * isolation from the import that would normally call them. A test builds a small Tesmo network,
 * registers KovraNodes in a KovraNet under the ids of stop lines, road edges or crosswalks, and
 * then calls one factory. The nodes have to be registered before that call, because the factory
 * finds the two ends of the new edge through those ids. A successful call yields an edge that is a
 * child of the net and is listed by both end nodes; a refused one returns null and leaves no edge
 * behind.
 */
#include "kovra.h"
#include "kovratestbuilder.h"
#include "kovraregistry_p.h"

#include "tesmoconnection.h"
#include "tesmocrosswalk.h"
#include "tesmoedge.h"
#include "tesmolane.h"
#include "tesmonetwork.h"
#include "tesmonode.h"
#include "tesmostopline.h"

#include <QtTest>

namespace {

using KovraTest::fields;

// Two road edges A -> B -> C with one lane each: the approach lane 11 (start
// line 12, stop line 13) and the exit lane 21 (start line 22, stop line 23).
// Connections run from stop line 13 to start line 22.
struct Corridor
{
    // Has to stay the first member: the initialisers below take its address, and C++ runs them in
    // declaration order. For the same reason each edge follows its nodes and each stop line
    // follows its lane.
    Tesmo::Network network;
    Tesmo::Node* a = new Tesmo::Node(1, &network);
    Tesmo::Node* b = new Tesmo::Node(2, &network);
    Tesmo::Node* c = new Tesmo::Node(3, &network);
    Tesmo::Edge* approach = new Tesmo::Edge(10, a, b, &network);
    Tesmo::Lane* inLane = new Tesmo::Lane(11, approach);
    Tesmo::Stopline* inStart = new Tesmo::Stopline(12, inLane, Tesmo::Stopline::StartLine);
    Tesmo::Stopline* inStop = new Tesmo::Stopline(13, inLane, Tesmo::Stopline::StopLine);
    Tesmo::Edge* exit = new Tesmo::Edge(20, b, c, &network);
    Tesmo::Lane* outLane = new Tesmo::Lane(21, exit);
    Tesmo::Stopline* outStart = new Tesmo::Stopline(22, outLane, Tesmo::Stopline::StartLine);
    Tesmo::Stopline* outStop = new Tesmo::Stopline(23, outLane, Tesmo::Stopline::StopLine);

    Tesmo::Connection* connect(int id)
    {
        return new Tesmo::Connection(id, inStop, outStart, b);
    }
};

// A node registered in `net` under `tesmoid`, as the import leaves it.
KovraNode* addNode(KovraNet* net, int tesmoid, const QString& id)
{
    // The net becomes the parent and so deletes the node. The text id matters to the crosswalk
    // factory, which tells its two ends apart by it.
    auto* node = new KovraNode(net);
    node->setId(id);
    // One tesmoid may be registered more than once; the crosswalk tests put two or three nodes
    // under id 5.
    KovraRegistry::of(net)->insertNode(tesmoid, node);
    return node;
}

} // namespace

// A slot ending in _data fills the table for the slot of the same name without the suffix, which
// then runs once per row. Networks and nets are local to the slots, so no state passes from one
// row or test to the next.
class tst_EdgeFactories : public QObject
{
    Q_OBJECT
private slots:
    void nullObjectsGiveNoEdge();

    void connectionEdge();
    void connectionPortion_data();
    void connectionPortion();
    void connectionTarget_data();
    void connectionTarget();
    void connectionWithoutSource_data();
    void connectionWithoutSource();
    void connectionTramFromStartLane_data();
    void connectionTramFromStartLane();
    void connectionSkeletonIsSimplified();

    void laneEdge_data();
    void laneEdge();

    void crosswalkEdge_data();
    void crosswalkEdge();
    void crosswalkNeedsBothEnds_data();
    void crosswalkNeedsBothEnds();
};

void tst_EdgeFactories::nullObjectsGiveNoEdge()
{
    KovraNet net;
    QVERIFY(!KovraEdge::fromConnection(nullptr, &net));
    QVERIFY(!KovraEdge::fromLane(nullptr, &net));
    QVERIFY(!KovraEdge::fromCrosswalk(nullptr, &net));
    // The null results alone would not show an edge that was created and then abandoned, so the
    // children of the net are searched as well.
    QVERIFY(net.findChildren<KovraEdge*>().isEmpty());
}

void tst_EdgeFactories::connectionEdge()
{
    Corridor corridor;
    Tesmo::Connection* connection = corridor.connect(12000);
    // The fractions are chosen to tell cutting from rounding: 49.9 must become speed 49 and 12.7
    // must become distance 12, where rounding would give 50 and 13.
    connection->setMaxSpeed(49.9);
    connection->setLength(12.7);

    KovraNet net;
    KovraNode* from = addNode(&net, 13, QStringLiteral("sl13"));
    KovraNode* to = addNode(&net, 22, QStringLiteral("sl22"));
    // This node belongs to neither end of the connection and must come out without edges.
    KovraNode* other = addNode(&net, 99, QStringLiteral("sl99"));
    // Gives the source node an edge beforehand, so that the order check below proves the new edge
    // is appended and does not replace what is there.
    auto* earlier = new KovraEdge(&net);
    from->addEdge(earlier);

    KovraEdge* edge = KovraEdge::fromConnection(connection, &net);
    QVERIFY(edge);
    QCOMPARE(edge->parent(), &net);
    QCOMPARE(fields(edge).id, QStringLiteral("c12000"));
    QCOMPARE(edge->source(), from);
    QCOMPARE(edge->target(), to);
    QCOMPARE(edge->speed(), 49);
    QCOMPARE(edge->distance(), 12);
    QCOMPARE(edge->portion(), 0);
    QCOMPARE(edge->lanesCount(), 0);
    QVERIFY(!edge->isTram());
    QCOMPARE(from->edges(), (QList<KovraEdge*>{earlier, edge}));
    QCOMPARE(to->edges(), QList<KovraEdge*>{edge});
    QVERIFY(other->edges().isEmpty());
    // The factory attaches the edge to its nodes but does not enter it in the registry; that step
    // is left to the caller.
    QCOMPARE(KovraRegistry::of(&net)->edgeCount(), 0);
}

// The portion is 100 divided by the number of connections leaving the stop line, cut to a whole
// number: 100 / 3 gives 33 and 100 / 7 gives 14. A lone connection is the exception and gets 0,
// not 100.
void tst_EdgeFactories::connectionPortion_data()
{
    QTest::addColumn<int>("leaving");
    QTest::addColumn<int>("portion");
    QTest::newRow("one connection") << 1 << 0;
    QTest::newRow("two") << 2 << 50;
    QTest::newRow("three") << 3 << 33;
    QTest::newRow("seven") << 7 << 14;
}

void tst_EdgeFactories::connectionPortion()
{
    QFETCH(int, leaving);
    QFETCH(int, portion);

    Corridor corridor;
    QList<Tesmo::Connection*> connections;
    // The connections are all made before the first edge is, so that each edge is derived from the
    // full count. With three leaving, the first edge must already show 33.
    for (int i = 0; i < leaving; ++i)
        connections.append(corridor.connect(100 + i));

    KovraNet net;
    addNode(&net, 13, QStringLiteral("sl13"));
    addNode(&net, 22, QStringLiteral("sl22"));
    for (Tesmo::Connection* connection : qAsConst(connections)) {
        KovraEdge* edge = KovraEdge::fromConnection(connection, &net);
        QVERIFY(edge);
        QCOMPARE(edge->portion(), portion);
    }
}

// The target is looked up in two steps: the node of the end line wins, and the node registered
// under the road edge of the end lane is the fallback. The first row has both nodes and expects
// the line's, which fixes the precedence.
void tst_EdgeFactories::connectionTarget_data()
{
    QTest::addColumn<bool>("lineHasNode");
    QTest::addColumn<bool>("edgeHasNode");
    QTest::addColumn<bool>("withEndLine");
    QTest::addColumn<bool>("withEndLane");
    QTest::addColumn<QString>("target"); // empty: no edge

    QTest::newRow("end line's node") << true << true << true << true << "line";
    QTest::newRow("edge-start node of the end lane") << false << true << true << true << "edge";
    QTest::newRow("neither") << false << false << true << true << "";
    QTest::newRow("no end line, end lane's edge") << false << true << false << true << "edge";
    // The node of edge 20 is registered here too, but without an end lane nothing leads from the
    // connection to that edge.
    QTest::newRow("no end line, no end lane") << false << true << false << false << "";
}

void tst_EdgeFactories::connectionTarget()
{
    QFETCH(bool, lineHasNode);
    QFETCH(bool, edgeHasNode);
    QFETCH(bool, withEndLine);
    QFETCH(bool, withEndLane);
    QFETCH(QString, target);

    Corridor corridor;
    auto* connection = new Tesmo::Connection(30, corridor.inStop,
                                             withEndLine ? corridor.outStart : nullptr, corridor.b);
    // Set explicitly in both cases, so that the end lane varies independently of the end line
    // given to the constructor.
    connection->setEndLane(withEndLane ? corridor.outLane : nullptr);

    KovraNet net;
    KovraNode* source = addNode(&net, 13, QStringLiteral("sl13"));
    KovraNode* lineNode = lineHasNode ? addNode(&net, 22, QStringLiteral("sl22")) : nullptr;
    KovraNode* edgeNode = edgeHasNode ? addNode(&net, 20, QStringLiteral("esn20")) : nullptr;

    KovraEdge* edge = KovraEdge::fromConnection(connection, &net);
    if (target.isEmpty()) {
        QVERIFY(!edge);
        // A missing target must be noticed before the source node is touched; otherwise the source
        // would keep an edge that leads nowhere.
        QVERIFY(source->edges().isEmpty());
        QVERIFY(net.findChildren<KovraEdge*>().isEmpty());
        return;
    }
    QVERIFY(edge);
    QCOMPARE(edge->source(), source);
    QCOMPARE(edge->target(), target == QLatin1String("line") ? lineNode : edgeNode);
    QCOMPARE(edge->target()->edges(), QList<KovraEdge*>{edge});
}

void tst_EdgeFactories::connectionWithoutSource_data()
{
    QTest::addColumn<bool>("withStartLine");
    QTest::newRow("start line without node") << true;
    QTest::newRow("no start line") << false;
}

void tst_EdgeFactories::connectionWithoutSource()
{
    QFETCH(bool, withStartLine);

    Corridor corridor;
    auto* connection = new Tesmo::Connection(30, withStartLine ? corridor.inStop : nullptr,
                                             corridor.outStart, corridor.b);
    KovraNet net;
    KovraNode* to = addNode(&net, 22, QStringLiteral("sl22"));
    // Both possible targets are registered, so the missing source alone accounts for the null
    // result.
    KovraNode* edgeStart = addNode(&net, 20, QStringLiteral("esn20"));

    QVERIFY(!KovraEdge::fromConnection(connection, &net));
    QVERIFY(to->edges().isEmpty());
    QVERIFY(edgeStart->edges().isEmpty());
    QVERIFY(net.findChildren<KovraEdge*>().isEmpty());
}

// The first two rows give the lanes opposite settings, which shows that the start lane alone
// decides: cars in and tram out is not a tram edge.
void tst_EdgeFactories::connectionTramFromStartLane_data()
{
    QTest::addColumn<bool>("startTram");
    QTest::addColumn<bool>("endTram");
    QTest::newRow("tram in, cars out") << true << false;
    QTest::newRow("cars in, tram out") << false << true;
    QTest::newRow("tram both") << true << true;
}

void tst_EdgeFactories::connectionTramFromStartLane()
{
    QFETCH(bool, startTram);
    QFETCH(bool, endTram);

    Corridor corridor;
    // Tram is combined with Car because a lane open to other vehicles as well still has to count
    // as a tram lane.
    const Tesmo::Lane::VehicleClasses tram = Tesmo::Lane::Tram | Tesmo::Lane::Car;
    corridor.inLane->setAllowed(startTram ? tram : Tesmo::Lane::RoadVehicles);
    corridor.outLane->setAllowed(endTram ? tram : Tesmo::Lane::RoadVehicles);
    Tesmo::Connection* connection = corridor.connect(30);

    KovraNet net;
    addNode(&net, 13, QStringLiteral("sl13"));
    addNode(&net, 22, QStringLiteral("sl22"));
    KovraEdge* edge = KovraEdge::fromConnection(connection, &net);
    QVERIFY(edge);
    QCOMPARE(edge->isTram(), startTram);
}

void tst_EdgeFactories::connectionSkeletonIsSimplified()
{
    Corridor corridor;
    // The second point lies less than 0.1 m off the line through its
    // neighbours and is dropped; the third, 3 m off, stays as the one bend
    // point.
    Tesmo::Connection* connection = corridor.connect(30);
    // At x = 2.5 the line from (0, 0) to (5, 3) passes through y = 1.5, so the second point is 0.1
    // above it but only about 0.086 away at right angles, just inside the tolerance.
    connection->setPolyline(Tesmo::GeoPolyline{QPointF(0, 0), QPointF(2.5, 1.6), QPointF(5, 3),
                                               QPointF(10, 0)});

    KovraNet net;
    addNode(&net, 13, QStringLiteral("sl13"));
    addNode(&net, 22, QStringLiteral("sl22"));
    KovraEdge* edge = KovraEdge::fromConnection(connection, &net);
    QVERIFY(edge);
    // The bend is stored relative to the chord from (0, 0) to (10, 0). The point (5, 3) lies
    // halfway along, hence 0.5, and its offset of 3 becomes 30 in size, negative on the +y side of
    // a chord running towards +x.
    QCOMPARE(fields(edge).bendWeights, QList<double>{0.5});
    QCOMPARE(fields(edge).bendDistances, QList<double>{-30.0});
}

// The source falls back from the start line's node to the node of the road edge, as the target of
// a connection does. The target has no such fallback: the last row registers everything except the
// stop line's node and still expects no edge.
void tst_EdgeFactories::laneEdge_data()
{
    QTest::addColumn<bool>("withStartLine");
    QTest::addColumn<bool>("startHasNode");
    QTest::addColumn<bool>("withEdge");
    QTest::addColumn<bool>("edgeHasNode");
    QTest::addColumn<bool>("stopHasNode");
    QTest::addColumn<QString>("source"); // empty: no edge

    QTest::newRow("start line's node") << true << true << true << true << true << "line";
    QTest::newRow("edge-start node") << true << false << true << true << true << "edge";
    QTest::newRow("no start line") << false << false << true << true << true << "edge";
    QTest::newRow("no source node") << true << false << true << false << true << "";
    QTest::newRow("no start line, no edge") << false << false << false << false << true << "";
    QTest::newRow("stop line without node") << true << true << true << true << false << "";
}

void tst_EdgeFactories::laneEdge()
{
    QFETCH(bool, withStartLine);
    QFETCH(bool, startHasNode);
    QFETCH(bool, withEdge);
    QFETCH(bool, edgeHasNode);
    QFETCH(bool, stopHasNode);
    QFETCH(QString, source);

    Tesmo::Network network;
    auto* a = new Tesmo::Node(1, &network);
    auto* b = new Tesmo::Node(2, &network);
    auto* road = new Tesmo::Edge(30, a, b, &network);
    auto* lane = new Tesmo::Lane(40, withEdge ? road : nullptr);
    // When the lane does have an edge, this holds null and deletes nothing, so the lane is not
    // deleted twice.
    QScopedPointer<Tesmo::Lane> orphan(withEdge ? nullptr : lane); // a lane without edge has no parent
    lane->setMaxSpeed(39.9);
    lane->setLength(120.99);
    lane->setAllowed(Tesmo::Lane::Tram);
    // Constructing the line on the lane is what attaches it, so the pointer is not kept.
    if (withStartLine)
        new Tesmo::Stopline(41, lane, Tesmo::Stopline::StartLine);
    new Tesmo::Stopline(42, lane, Tesmo::Stopline::StopLine);

    KovraNet net;
    KovraNode* startNode = startHasNode ? addNode(&net, 41, QStringLiteral("sl41")) : nullptr;
    KovraNode* edgeNode = edgeHasNode ? addNode(&net, 30, QStringLiteral("esn30")) : nullptr;
    KovraNode* stopNode = stopHasNode ? addNode(&net, 42, QStringLiteral("sl42")) : nullptr;

    KovraEdge* edge = KovraEdge::fromLane(lane, &net);
    if (source.isEmpty()) {
        QVERIFY(!edge);
        QVERIFY(net.findChildren<KovraEdge*>().isEmpty());
        return;
    }
    QVERIFY(edge);
    KovraNode* expectedSource = source == QLatin1String("line") ? startNode : edgeNode;
    QCOMPARE(edge->parent(), &net);
    QCOMPARE(fields(edge).id, QStringLiteral("l40"));
    QCOMPARE(edge->source(), expectedSource);
    QCOMPARE(edge->target(), stopNode);
    // Cut as for connections: 39.9 gives 39 and 120.99 gives 120.
    QCOMPARE(edge->speed(), 39);
    QCOMPARE(edge->distance(), 120);
    QVERIFY(edge->isTram());
    QCOMPARE(edge->portion(), 0);
    QVERIFY(fields(edge).bendWeights.isEmpty());
    QCOMPARE(expectedSource->edges(), QList<KovraEdge*>{edge});
    QCOMPARE(stopNode->edges(), QList<KovraEdge*>{edge});
}

void tst_EdgeFactories::crosswalkEdge_data()
{
    QTest::addColumn<bool>("secondEndFirst");
    QTest::newRow("listed cw5-2, cw5-1") << true;
    QTest::newRow("listed cw5-1, cw5-2") << false;
}

// The edge must run from cw5-1 to cw5-2 whichever node the net lists first, so the direction has
// to come from the node ids and not from the list order.
void tst_EdgeFactories::crosswalkEdge()
{
    QFETCH(bool, secondEndFirst);

    Tesmo::Network network;
    auto* walk = new Tesmo::CrossWalk(5, new Tesmo::Node(1, &network));
    walk->setMaxSpeed(5.9);
    walk->setLength(12.3);

    // The net lists the node registered last first.
    KovraNet net;
    KovraNode* first = nullptr;
    KovraNode* second = nullptr;
    if (secondEndFirst) {
        first = addNode(&net, 5, QStringLiteral("cw5-1"));
        second = addNode(&net, 5, QStringLiteral("cw5-2"));
        // Guards the premise of the row: if the listing order ever changed, both rows could end up
        // testing the same case unnoticed.
        QCOMPARE(net.nodes(5), (QList<KovraNode*>{second, first}));
    } else {
        second = addNode(&net, 5, QStringLiteral("cw5-2"));
        first = addNode(&net, 5, QStringLiteral("cw5-1"));
        QCOMPARE(net.nodes(5), (QList<KovraNode*>{first, second}));
    }

    KovraEdge* edge = KovraEdge::fromCrosswalk(walk, &net);
    QVERIFY(edge);
    QCOMPARE(edge->parent(), &net);
    QCOMPARE(fields(edge).id, QStringLiteral("cwe5"));
    QCOMPARE(edge->source(), first);
    QCOMPARE(edge->target(), second);
    // Unlike lane edges and lone connections, which get 0, a crosswalk edge carries the full 100.
    QCOMPARE(edge->portion(), 100);
    QCOMPARE(edge->speed(), 5);
    QCOMPARE(edge->distance(), 12);
    QVERIFY(!edge->isTram());
    QVERIFY(fields(edge).bendWeights.isEmpty());
    QCOMPARE(first->edges(), QList<KovraEdge*>{edge});
    QCOMPARE(second->edges(), QList<KovraEdge*>{edge});
}

// Exactly two nodes are required. The last row contains both proper ends plus a second cw5-2, and
// the surplus alone is enough for a refusal.
void tst_EdgeFactories::crosswalkNeedsBothEnds_data()
{
    QTest::addColumn<QStringList>("registered");
    QTest::newRow("none") << QStringList();
    QTest::newRow("one end") << QStringList{QStringLiteral("cw5-1")};
    QTest::newRow("three nodes") << QStringList{QStringLiteral("cw5-1"), QStringLiteral("cw5-2"),
                                                QStringLiteral("cw5-2")};
}

void tst_EdgeFactories::crosswalkNeedsBothEnds()
{
    QFETCH(QStringList, registered);

    Tesmo::Network network;
    auto* walk = new Tesmo::CrossWalk(5, new Tesmo::Node(1, &network));
    KovraNet net;
    QList<KovraNode*> nodes;
    for (const QString& id : qAsConst(registered))
        nodes.append(addNode(&net, 5, id));

    QVERIFY(!KovraEdge::fromCrosswalk(walk, &net));
    QVERIFY(net.findChildren<KovraEdge*>().isEmpty());
    for (KovraNode* node : qAsConst(nodes))
        QVERIFY(node->edges().isEmpty());
}

// Runs the tests without an application object, so nothing here may depend on an event loop.
QTEST_APPLESS_MAIN(tst_EdgeFactories)

#include "tst_edgefactories.moc"
