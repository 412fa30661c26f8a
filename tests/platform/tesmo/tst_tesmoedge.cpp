/*
 * Builds small road networks through NetworkBuilder and checks what an edge reports about them.
 * Two tests follow connections(), which gathers the lane connections leaving an edge into
 * movements, one per target edge, and leaves out those that lead into no lane. The last checks the
 * link between edges and routes, which must hold from both ends and survive the deletion of an
 * edge. Each test has its own network, so nothing carries over between them.
 */
#include <tesmoconnection.h>
#include <tesmoedge.h>
#include <tesmolane.h>
#include <tesmonetwork.h>
#include <tesmonetworkbuilder.h>
#include <tesmonode.h>
#include <tesmoroute.h>
#include <tesmostopline.h>

#include <QtTest>

#include <memory>

using namespace Tesmo;

class TestEdge : public QObject
{
    Q_OBJECT

private slots:
    void connectionsGroupLaneConnectionsByTarget();
    void connectionsSkipLanesWithoutWayOn();
    void attachRecordsRoutesOnBothSides();
};

// Owns the movements that Edge::connections() hands out.
struct Movements
{
    explicit Movements(const Edge* edge) : list(edge->connections()) {}
    // The movements die with this object, so pointers taken from the list are valid only while it
    // lives. In a temporary such as Movements(in), that is until the end of the full expression.
    ~Movements() { qDeleteAll(list); }
    QList<Edge::Connection*> list;
};

// An approach with three lanes into a junction with exits north, east and
// south (y up: travelling east, north is on the left).
void TestEdge::connectionsGroupLaneConnectionsByTarget()
{
    // Declared before the builder that points to it, so that it is destroyed after it.
    Network network;
    NetworkBuilder b(&network);
    Node* west = b.node(1, {-100, 0});
    Node* centre = b.node(2, {0, 0}, Node::Priority);
    Edge* in = b.edge(10, west, centre, {{-100, 0}, {-10, 0}});
    // Lanes are made from right to left as seen by eastbound traffic, y = -3, 0, 3. The expected
    // order of movements below rests on this.
    Lane* right = b.lane(11, in, {{-100, -3}, {-10, -3}});
    Lane* middle = b.lane(12, in, {{-100, 0}, {-10, 0}});
    Lane* left = b.lane(13, in, {{-100, 3}, {-10, 3}});
    Edge* south = b.edge(20, centre, b.node(3, {0, -100}), {{0, -10}, {0, -100}});
    Edge* east = b.edge(30, centre, b.node(4, {100, 0}), {{10, 0}, {100, 0}});
    Edge* north = b.edge(40, centre, b.node(5, {0, 100}), {{0, 10}, {0, 100}});
    Lane* southLane = b.lane(21, south, {{-2, -10}, {-2, -100}});
    Lane* east1 = b.lane(31, east, {{10, -2}, {100, -2}});
    Lane* east2 = b.lane(32, east, {{10, 2}, {100, 2}});
    Lane* northLane = b.lane(41, north, {{2, 10}, {2, 100}});
    // Made out of lane order on purpose: the movements follow the lanes.
    Connection* leftTurn = b.connect(50, left, northLane, Connection::Left);
    Connection* rightTurn = b.connect(51, right, southLane, Connection::Right);
    Connection* straight1 = b.connect(52, right, east1, Connection::Straight);
    Connection* straight2 = b.connect(53, middle, east2, Connection::Straight);
    // A second lane connection into the east edge with another direction:
    // the movement keeps the direction of its first lane connection.
    Connection* odd = b.connect(54, left, east2, Connection::Left);
    QVERIFY2(!b.hasError(), qPrintable(b.errorString()));

    Movements movements(in);
    // Five lane connections give three movements: the right lane opens south (51) and east (52),
    // the middle lane adds 53 to east, and the left lane adds 54 to east and opens north (50).
    QCOMPARE(movements.list.count(), 3);
    const Edge::Connection* toSouth = movements.list.at(0);
    const Edge::Connection* toEast = movements.list.at(1);
    const Edge::Connection* toNorth = movements.list.at(2);
    QCOMPARE(toSouth->to(), south);
    QCOMPARE(toSouth->type(), int(Connection::Right));
    QCOMPARE(toSouth->laneConnections(), QList<Connection*>{rightTurn});
    QCOMPARE(toEast->to(), east);
    QCOMPARE(toEast->from(), in);
    QCOMPARE(toEast->type(), int(Connection::Straight));
    // The extra parentheses keep the preprocessor from splitting the macro argument at the commas
    // inside the braces.
    QCOMPARE(toEast->laneConnections(), (QList<Connection*>{straight1, straight2, odd}));
    QCOMPARE(toNorth->to(), north);
    QCOMPARE(toNorth->laneConnections(), QList<Connection*>{leftTurn});
}

void TestEdge::connectionsSkipLanesWithoutWayOn()
{
    Network network;
    NetworkBuilder b(&network);
    Node* a = b.node(1, {0, 0});
    Node* c = b.node(2, {50, 0});
    Edge* in = b.edge(10, a, c, {{0, 0}, {50, 0}});
    Edge* out = b.edge(20, c, b.node(3, {100, 0}), {{50, 0}, {100, 0}});
    Lane* through = b.lane(11, in, {{0, 0}, {50, 0}});
    Lane* exit = b.lane(21, out, {{50, 0}, {100, 0}});
    Connection* c1 = b.connect(30, through, exit);
    c1->setEndLane(nullptr); // a connection that leads into no lane
    QVERIFY(!b.hasError());
    QVERIFY(Movements(in).list.isEmpty());
    QVERIFY(Movements(out).list.isEmpty());
    c1->setEndLane(exit);
    // With the end lane back, the same edge yields its movement again, so the result must follow
    // the current state of the connection.
    QCOMPARE(Movements(in).list.count(), 1);
}

void TestEdge::attachRecordsRoutesOnBothSides()
{
    Network network;
    NetworkBuilder b(&network);
    Node* a = b.node(1, {0, 0});
    Node* c = b.node(2, {50, 0});
    Edge* e1 = b.edge(10, a, c);
    Edge* e2 = b.edge(20, c, a);
    Route* route = b.route(30, {e2, e1}, 4, 300);
    e1->attach(route); // a repeat changes nothing
    e1->attach(nullptr);
    // One entry is expected: neither the repeated attach nor the null one may add another.
    QCOMPARE(e1->attachedObjects(), QList<NetObject*>{route});
    QCOMPARE(route->edges(), (QList<Edge*>{e2, e1}));
    QCOMPARE(route->property("number").toInt(), 4);
    // Deleting the edge must also take it out of the route, which would otherwise keep a dangling
    // pointer; e1 stays.
    delete e2;
    QCOMPARE(route->edges(), QList<Edge*>{e1});
}

QTEST_GUILESS_MAIN(TestEdge)
#include "tst_tesmoedge.moc"
