#include <tesmoconnection.h>
#include <tesmocrosswalk.h>
#include <tesmoedge.h>
#include <tesmogranule.h>
#include <tesmolane.h>
#include <tesmonetwork.h>
#include <tesmonetworkbuilder.h>
#include <tesmonode.h>
#include <tesmoptstop.h>
#include <tesmoroute.h>
#include <tesmosignalgroup.h>
#include <tesmostopline.h>

#include <QtTest>

using namespace Tesmo;

class TestNetwork : public QObject
{
    Q_OBJECT

private slots:
    void indexFollowsTheParentChain();
    void duplicateIdKeepsTheFirstObject();
    void deletingUnindexesAndUpdatesMaxId();
    void directChildrenInTheOrderAdded();
    void printableNames_data();
    void printableNames();
    void deletedObjectsLeaveTheirRelations();
    void deletedLinesLeaveTheirConnections();
    void objectsThatOutliveTheirNetwork();
};

void TestNetwork::indexFollowsTheParentChain()
{
    Network network;
    Node* node = new Node(1, &network);
    Edge* edge = new Edge(2, node, node, &network);
    Lane* lane = new Lane(3, edge);
    Stopline* line = new Stopline(4, lane, Stopline::StopLine);
    QObject holder(&network); // a plain QObject in between
    PtStop* stop = new PtStop(5, &holder);

    for (NetObject* object : QList<NetObject*>{node, edge, lane, line, stop}) {
        QCOMPARE(network.findObject(object->id()), object);
        QCOMPARE(object->network(), &network);
    }
    QVERIFY(!network.contains(6));
    QCOMPARE(network.findObject(6), nullptr);
    QCOMPARE(network.maxId(), 5);

    PtStop outside(7, nullptr);
    QCOMPARE(outside.network(), nullptr);
    QVERIFY(!network.contains(7));
}

void TestNetwork::duplicateIdKeepsTheFirstObject()
{
    Network network;
    Node* first = new Node(8, &network);
    Node* second = new Node(8, &network);
    QCOMPARE(network.findObject(8), first);
    delete second; // must not take the first one out of the index
    QCOMPARE(network.findObject(8), first);
}

void TestNetwork::deletingUnindexesAndUpdatesMaxId()
{
    Network network;
    QCOMPARE(network.maxId(), 0);
    new Node(-4, &network);
    QCOMPARE(network.maxId(), -4);
    Node* node = new Node(30, &network);
    Edge* edge = new Edge(40, node, node, &network);
    new Lane(50, edge);
    QCOMPARE(network.maxId(), 50);
    delete edge; // the lane goes with it
    QVERIFY(!network.contains(40));
    QVERIFY(!network.contains(50));
    QCOMPARE(network.maxId(), 30);
    new Node(10, &network);
    QCOMPARE(network.maxId(), 30);
}

void TestNetwork::directChildrenInTheOrderAdded()
{
    Network network;
    Node* b = new Node(2, &network);
    Route* route = new Route(9, &network);
    Node* a = new Node(1, &network);
    Edge* ab = new Edge(5, a, b, &network);
    Edge* ba = new Edge(4, b, a, &network);
    QCOMPARE(network.nodes(), (QList<Node*>{b, a}));
    QCOMPARE(network.edges(), (QList<Edge*>{ab, ba}));
    QCOMPARE(network.routes(), QList<Route*>{route});
    // Everything lies below the network in one tree, found in the same order.
    QCOMPARE(network.findChildren<Edge*>(), (QList<Edge*>{ab, ba}));
}

void TestNetwork::printableNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("unnamed") << QString() << QStringLiteral("lane 17");
    QTest::newRow("named") << QStringLiteral("North 1") << QStringLiteral("lane 17 (North 1)");
}

void TestNetwork::printableNames()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    Network network;
    Node* node = new Node(1, &network);
    Edge* edge = new Edge(2, node, node, &network);
    Lane* lane = new Lane(17, edge);
    lane->setObjectName(name);
    QCOMPARE(lane->printableName(), expected);

    if (name.isEmpty()) {
        Stopline* start = new Stopline(3, lane, Stopline::StartLine);
        Stopline* stop = new Stopline(4, lane, Stopline::StopLine);
        QCOMPARE(start->printableName(), QStringLiteral("start line 3"));
        QCOMPARE(stop->printableName(), QStringLiteral("stop line 4"));
        QCOMPARE(edge->printableName(), QStringLiteral("edge 2"));
        QCOMPARE(node->printableName(), QStringLiteral("node 1"));
    }
}

// Relations are kept on both sides; deleting one side must leave no
// dangling pointer on the other (the sanitizer build checks the reads).
void TestNetwork::deletedObjectsLeaveTheirRelations()
{
    Network network;
    NetworkBuilder b(&network);
    Node* west = b.node(1, {-50, 0});
    Node* centre = b.junction(2, {0, 0}, 7);
    Edge* in = b.edge(10, west, centre, {{-50, 0}, {-5, 0}});
    Edge* back = b.edge(11, centre, west, {{-5, 3}, {-50, 3}});
    Lane* right = b.lane(12, in, {{-50, -1}, {-5, -1}});
    Lane* left = b.lane(13, in, {{-50, 1}, {-5, 1}});
    Lane* away = b.lane(14, back, {{-5, 3}, {-50, 3}});
    SignalGroup* group = b.signalGroup(20, centre, 1);
    Connection* turn = b.connect(30, left, away, Connection::UTurn, group);
    CrossWalk* walk = b.crossWalk(40, centre, {{-6, -5}, {-6, 5}}, group);
    Route* route = b.route(50, {in, back}, 3, 600);
    QVERIFY2(!b.hasError(), qPrintable(b.errorString()));
    QCOMPARE(in->opposite(), back);
    QCOMPARE(left->left(true), away);

    delete walk;
    QVERIFY(group->crossWalks().isEmpty());
    delete group;
    QVERIFY(turn->signalGroups().isEmpty());
    delete turn;
    QVERIFY(left->stopline()->connections().isEmpty());
    delete right;
    QCOMPARE(in->lanes(), QList<Lane*>{left});
    QCOMPARE(left->index(), 0);
    delete route;
    QVERIFY(in->attachedObjects().isEmpty());
    delete back;
    QCOMPARE(in->opposite(), nullptr);
    QCOMPARE(centre->outgoingEdges(), QList<Edge*>());
    delete west;
    QCOMPARE(in->start(), nullptr);
    delete left->stopline();
    QVERIFY(!left->hasStopline(nullptr));
}

// Connections keep plain pointers to their two lines; a line tells those
// that leave it and those that arrive at it when it dies, whichever of
// them died before (the sanitizer build checks the reads).
void TestNetwork::deletedLinesLeaveTheirConnections()
{
    Network network;
    NetworkBuilder b(&network);
    Node* west = b.node(1, {-50, 0});
    Node* centre = b.node(2, {0, 0});
    Edge* in = b.edge(10, west, centre, {{-50, 0}, {-5, 0}});
    Edge* out = b.edge(11, centre, west, {{5, 3}, {50, 3}});
    Lane* first = b.lane(12, in, {{-50, -1}, {-5, -1}});
    Lane* second = b.lane(13, in, {{-50, 1}, {-5, 1}});
    Lane* away = b.lane(14, out, {{5, 3}, {50, 3}});
    QVERIFY2(!b.hasError(), qPrintable(b.errorString()));
    Stopline* target = away->startline();
    auto* a = new Connection(30, first->stopline(), target, centre);
    auto* c = new Connection(31, second->stopline(), target, centre);
    auto* d = new Connection(32, first->stopline(), target, centre);
    // From a line to itself: in both of its lists.
    auto* loop = new Connection(33, target, target, centre);
    auto* e = new Connection(34, second->stopline(), target, centre);
    delete c; // from the middle of the arrivals
    delete e; // the first of them
    delete second->stopline();
    QCOMPARE(second->stopline(), nullptr);
    delete target;
    QCOMPARE(away->startline(), nullptr);
    for (Connection* left : {a, d, loop}) {
        QCOMPARE(left->to(), nullptr);
        QCOMPARE(left->endLane(), away);
    }
    QCOMPARE(loop->from(), nullptr);
    QCOMPARE(a->from(), first->stopline());
    QCOMPARE(first->stopline()->connections(), (QList<Connection*>{a, d}));
    delete loop;
    delete a;
    // The line dies with its lane.
    delete first;
    QCOMPARE(d->from(), nullptr);
    QCOMPARE(d->startLane(), nullptr);
    delete d;

    // A line taken away from its lane outlives it.
    QObject elsewhere;
    Stopline* kept = second->startline();
    kept->setParent(&elsewhere);
    delete second;
    QCOMPARE(kept->lane(), nullptr);
    delete kept;
}

// An object taken out of its network, indexed or not (an id given twice),
// forgets the network when it dies, and leaves it alone when it dies
// itself later (the sanitizer build checks the reads).
void TestNetwork::objectsThatOutliveTheirNetwork()
{
    QObject elsewhere;
    auto* network = new Network;
    Node* node = new Node(1, network);
    Node* twin = new Node(1, network);
    Node* stays = new Node(2, network);
    Edge* edge = new Edge(3, node, stays, network);
    QCOMPARE(twin->network(), network);
    node->setParent(&elsewhere);
    twin->setParent(&elsewhere);
    edge->setParent(&elsewhere);
    QCOMPARE(node->network(), network); // indexed where it was made
    QCOMPARE(network->findObject(1), node);
    delete twin;
    QCOMPARE(network->findObject(1), node);

    Node* again = new Node(4, network);
    Node* stayingTwin = new Node(2, network);
    again->setParent(&elsewhere);
    stayingTwin->setParent(&elsewhere);
    delete network;
    for (NetObject* object : QList<NetObject*>{node, edge, again, stayingTwin})
        QCOMPARE(object->network(), nullptr);
    QCOMPARE(edge->end(), nullptr);
    delete node;
    QCOMPARE(edge->start(), nullptr);
}

QTEST_GUILESS_MAIN(TestNetwork)
#include "tst_tesmonetwork.moc"
