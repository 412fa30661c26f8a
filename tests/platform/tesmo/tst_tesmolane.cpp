/*
 * Checks how a lane finds its neighbours, end node, stop line and length, on a small network of
 * two opposite edges between the same two nodes. QtTest calls init() before each test function and
 * cleanup() after it, so a test may delete an edge or move a line without affecting the next one.
 * The objects the tests point to belong to the network and die with it.
 */
#include <tesmoedge.h>
#include <tesmolane.h>
#include <tesmonetwork.h>
#include <tesmonetworkbuilder.h>
#include <tesmonode.h>
#include <tesmostopline.h>

#include <QtTest>

using namespace Tesmo;

class TestLane : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void neighbours();
    void endNode();
    void hasStopline();
    void fullSkeletonAndLength();

private:
    Network* m_network = nullptr;
    Node* m_west = nullptr;
    Node* m_east = nullptr;
    Node* m_elsewhere = nullptr;
    Edge* m_eastbound = nullptr;
    Edge* m_westbound = nullptr;
    QList<Lane*> m_lanes; // eastbound, right to left
    Lane* m_oncoming = nullptr;
};

void TestLane::init()
{
    m_network = new Network;
    NetworkBuilder b(m_network);
    m_west = b.node(1, {0, 0});
    m_east = b.node(2, {100, 0});
    m_elsewhere = b.node(3, {50, 50});
    m_eastbound = b.edge(10, m_west, m_east, {{0, 0}, {100, 0}});
    m_westbound = b.edge(20, m_east, m_west, {{100, 5}, {0, 5}});
    m_lanes = {b.lane(11, m_eastbound, {{0, -3}, {100, -3}}),
               b.lane(12, m_eastbound, {{0, 0}, {100, 0}}),
               b.lane(13, m_eastbound, {{0, 3}, {100, 3}})};
    b.lane(21, m_westbound, {{100, 8}, {0, 8}});
    // Added after lane 21, so it is the leftmost lane of its edge: at y = 5 it lies next to lane
    // 13 at y = 3.
    m_oncoming = b.lane(22, m_westbound, {{100, 5}, {0, 5}});
    QVERIFY2(!b.hasError(), qPrintable(b.errorString()));
}

void TestLane::cleanup()
{
    delete m_network;
    m_network = nullptr;
}

void TestLane::neighbours()
{
    QCOMPARE(m_lanes[0]->index(), 0);
    QCOMPARE(m_lanes[2]->index(), 2);
    QCOMPARE(m_lanes[0]->left(false), m_lanes[1]);
    QCOMPARE(m_lanes[1]->left(false), m_lanes[2]);
    QCOMPARE(m_lanes[2]->left(false), nullptr);
    QCOMPARE(m_lanes[1]->right(), m_lanes[0]);
    QCOMPARE(m_lanes[0]->right(), nullptr);
    // Across the median the leftmost lane meets the oncoming leftmost lane.
    QCOMPARE(m_lanes[2]->left(true), m_oncoming);
    QCOMPARE(m_lanes[1]->left(true), m_lanes[2]);
    // The edge takes its lanes with it, so m_westbound and m_oncoming dangle from here until
    // init() sets them again.
    delete m_westbound;
    QCOMPARE(m_lanes[2]->left(true), nullptr);
}

void TestLane::endNode()
{
    Lane* lane = m_lanes[0];
    QCOMPARE(lane->endNode(), m_east);
    QVERIFY(!lane->hasOwnEndNode());
    lane->setEndNode(m_elsewhere);
    QCOMPARE(lane->endNode(), m_elsewhere);
    // A null end node set explicitly still counts as the lane's own and hides the edge's m_east;
    // it takes clearEndNode() to fall back to the edge.
    lane->setEndNode(nullptr);
    QCOMPARE(lane->endNode(), nullptr);
    QVERIFY(lane->hasOwnEndNode());
    lane->clearEndNode();
    QCOMPARE(lane->endNode(), m_east);
}

void TestLane::hasStopline()
{
    Lane* lane = m_lanes[1];
    // Null asks for a stop line whatever the node. A given node must be the one where the lane
    // ends, which setEndNode() changes below.
    QVERIFY(lane->hasStopline(nullptr));
    QVERIFY(lane->hasStopline(m_east));
    QVERIFY(!lane->hasStopline(m_west));
    lane->setEndNode(m_elsewhere);
    QVERIFY(!lane->hasStopline(m_east));
    QVERIFY(lane->hasStopline(m_elsewhere));
    // An unmarked stop line is still a stop line of the lane.
    lane->stopline()->setMarked(false);
    QVERIFY(lane->hasStopline(nullptr));
    QVERIFY(!lane->stopline()->isStopline());

    NetworkBuilder b(m_network);
    Lane* bare = b.lane(14, m_eastbound, {{0, 6}, {100, 6}}, 3.5, Lane::RoadVehicles, NetworkBuilder::NoLines);
    QVERIFY(!bare->hasStopline(nullptr));
    QVERIFY(!bare->hasStopline(m_east));
}

void TestLane::fullSkeletonAndLength()
{
    Lane* lane = m_lanes[0];
    // Lines without positions of their own sit on the skeleton's ends.
    QCOMPARE(lane->startline()->position(), QPointF(0, -3));
    QCOMPARE(lane->stopline()->position(), QPointF(100, -3));
    QCOMPARE(lane->fullSkeleton(), lane->polyline());
    QCOMPARE(lane->length(), 100.0);

    // Lies 4 beyond the last skeleton point, so it becomes a third point and the length grows to
    // 100 + 4 = 104.
    lane->stopline()->setPosition(QPointF(104, -3));
    lane->startline()->setPosition(QPointF(0, -3)); // equal to the first point: not repeated
    QCOMPARE(lane->fullSkeleton(), (GeoPolyline{{0, -3}, {100, -3}, {104, -3}}));
    QCOMPARE(lane->length(), 104.0);
    // An explicit length replaces the one measured along the skeleton, which would still be 104
    // here.
    lane->setLength(90.5);
    QCOMPARE(lane->length(), 90.5);
}

QTEST_GUILESS_MAIN(TestLane)
#include "tst_tesmolane.moc"
