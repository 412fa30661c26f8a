/*
 * Checks the KovraNode factories that turn stop lines, edge starts, public transport stops and
 * crosswalks of a Tesmo network into nodes of a KovraNet. A test builds the few Tesmo objects it
 * needs, hands one to a factory together with a net, and compares what comes back: ids, type,
 * icon, tram flag and positions. Tests with a _data partner run once for each row of its table.
 * Graph positions are the model position times ten with y negated and the fraction cut off.
 */
#include "kovra.h"
#include "kovratestbuilder.h"

#include "tesmocrosswalk.h"
#include "tesmoedge.h"
#include "tesmolane.h"
#include "tesmonetwork.h"
#include "tesmonode.h"
#include "tesmoptstop.h"
#include "tesmostopline.h"

#include <QtTest>

#include <limits>

// Lets QVariant hold the flag set, which QTest::addColumn and QFETCH need for columns of this
// type. It has to stand at global scope, ahead of the first such column.
Q_DECLARE_METATYPE(Tesmo::Lane::VehicleClasses)

namespace {

using KovraTest::fields;

} // namespace

// QtTest finds the private slots by name, so a data provider must be called exactly like its test
// plus _data, and a new test runs only if it is declared among these slots.
class tst_NodeFactories : public QObject
{
    Q_OBJECT
private slots:
    void nullObjectsGiveNoNode();

    void stoplineNode_data();
    void stoplineNode();
    void stoplineWithoutLaneIsBottleneck();

    void edgeStartNode_data();
    void edgeStartNode();

    void ptStopOnLane_data();
    void ptStopOnLane();
    void ptStopOffLaneKeepsOwnPosition();
    void ptStopProperties_data();
    void ptStopProperties();

    void crosswalkNodes();
    void crosswalkNeedsTwoPoints_data();
    void crosswalkNeedsTwoPoints();
};

// A null source gives a null node, or an empty list for the crosswalk. The child search at the end
// also rules out a node that was constructed in the net but not returned.
void tst_NodeFactories::nullObjectsGiveNoNode()
{
    KovraNet net;
    QVERIFY(!KovraNode::fromStopline(nullptr, &net));
    QVERIFY(!KovraNode::fromEdgeStart(nullptr, &net));
    QVERIFY(!KovraNode::fromPtStop(nullptr, &net));
    QVERIFY(KovraNode::fromCrosswalk(nullptr, &net).isEmpty());
    QVERIFY(net.findChildren<KovraNode*>().isEmpty());
}

// The type is stopline only if the line is marked and its lane ends at a TrafficLight or Priority
// node; the other rows fall back to bottleneck, and the icon goes with the type. The tram flag is
// independent of that and follows the classes the lane allows.
void tst_NodeFactories::stoplineNode_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<int>("endType");   // -1: the lane ends nowhere
    QTest::addColumn<Tesmo::Lane::VehicleClasses>("allowed");
    QTest::addColumn<QString>("expectedId");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("tram");

    const Tesmo::Lane::VehicleClasses cars(Tesmo::Lane::Car);
    // Tram is combined with another class, so the tram flag has to come from testing for Tram and
    // not from comparing the whole set.
    const Tesmo::Lane::VehicleClasses trams(Tesmo::Lane::Tram | Tesmo::Lane::Bus);
    QTest::newRow("marked at signals") << 17 << true << int(Tesmo::Node::TrafficLight) << cars
                                       << "sl17" << "stopline" << "Q" << false;
    QTest::newRow("marked at priority junction") << 17 << true << int(Tesmo::Node::Priority) << cars
                                                 << "sl17" << "stopline" << "Q" << false;
    QTest::newRow("marked at plain node") << 17 << true << int(Tesmo::Node::Plain) << cars
                                          << "sl17" << "bottleneck" << "v" << false;
    QTest::newRow("unmarked at signals") << 17 << false << int(Tesmo::Node::TrafficLight) << cars
                                         << "sl17" << "bottleneck" << "v" << false;
    QTest::newRow("lane ends nowhere") << 17 << true << -1 << cars
                                       << "sl17" << "bottleneck" << "v" << false;
    QTest::newRow("tram lane") << 4 << true << int(Tesmo::Node::TrafficLight) << trams
                               << "sl4" << "stopline" << "Q" << true;
    QTest::newRow("tram lane ending nowhere") << 4 << true << -1 << trams
                                              << "sl4" << "bottleneck" << "v" << true;
    QTest::newRow("rail only is no tram") << 4 << true << int(Tesmo::Node::TrafficLight)
                                          << Tesmo::Lane::VehicleClasses(Tesmo::Lane::Rail)
                                          << "sl4" << "stopline" << "Q" << false;
    QTest::newRow("negative id") << -5 << true << int(Tesmo::Node::TrafficLight) << cars
                                 << "sl-5" << "stopline" << "Q" << false;
}

void tst_NodeFactories::stoplineNode()
{
    QFETCH(int, id);
    QFETCH(bool, marked);
    QFETCH(int, endType);
    QFETCH(Tesmo::Lane::VehicleClasses, allowed);
    QFETCH(QString, expectedId);
    QFETCH(QString, type);
    QFETCH(QString, icon);
    QFETCH(bool, tram);

    Tesmo::Network network;
    auto* start = new Tesmo::Node(1, &network);
    auto* end = new Tesmo::Node(2, &network);
    auto* edge = new Tesmo::Edge(3, start, end, &network);
    auto* lane = new Tesmo::Lane(10, edge);
    lane->setAllowed(allowed);
    // Only the lane is detached for -1 while the edge keeps its end node, so the expected
    // bottleneck shows that the lane's own end decides.
    if (endType < 0)
        lane->setEndNode(nullptr);
    else
        end->setType(Tesmo::Node::Type(endType));
    auto* stopline = new Tesmo::Stopline(id, lane, Tesmo::Stopline::StopLine);
    stopline->setMarked(marked);
    stopline->setPosition(QPointF(12.34, 5.67));

    KovraNet net;
    KovraNode* node = KovraNode::fromStopline(stopline, &net);
    QVERIFY(node);
    QCOMPARE(node->parent(), &net);
    QCOMPARE(node->id(), expectedId);
    QCOMPARE(node->tesmoid(), id);
    QCOMPARE(node->type(), type);
    QCOMPARE(node->icon(), icon);
    QCOMPARE(node->isTram(), tram);
    QCOMPARE(node->modelPos(), QPointF(12.34, 5.67));
    // 123.4 and -56.7 lose their fractions towards zero; rounding, or rounding down, would give
    // -57 for y.
    QCOMPARE(fields(node).graphPos, QPoint(123, -56));
    QVERIFY(node->edges().isEmpty());
    QVERIFY(!node->crossroad());
    QCOMPARE(net.node(id), nullptr); // constructed, not registered
}

// Without a lane there is no end node and no set of allowed classes to ask, so the node is a
// bottleneck and no tram node. The position still comes from the stop line.
void tst_NodeFactories::stoplineWithoutLaneIsBottleneck()
{
    Tesmo::Stopline stopline(8, nullptr, Tesmo::Stopline::StopLine);
    stopline.setPosition(QPointF(-1.0, 2.0));

    KovraNet net;
    KovraNode* node = KovraNode::fromStopline(&stopline, &net);
    QVERIFY(node);
    QCOMPARE(node->id(), QStringLiteral("sl8"));
    QCOMPARE(node->type(), QStringLiteral("bottleneck"));
    QCOMPARE(node->icon(), QStringLiteral("v"));
    QVERIFY(!node->isTram());
    QCOMPARE(fields(node).graphPos, QPoint(-10, -20));
}

// The node sits on the first point of the carriageway skeleton. If the start node or the skeleton
// is missing, no node is made, and the position columns of those rows are fillers that are not
// compared.
void tst_NodeFactories::edgeStartNode_data()
{
    QTest::addColumn<bool>("withStart");
    QTest::addColumn<QVector<QPointF>>("skeleton");
    QTest::addColumn<bool>("made");
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<QPoint>("graphPos");

    const QVector<QPointF> three = {QPointF(1.5, -2.25), QPointF(10, 0), QPointF(20, 5)};
    QTest::newRow("first skeleton point") << true << three << true
                                          << QPointF(1.5, -2.25) << QPoint(15, 22);
    QTest::newRow("one-point skeleton") << true << QVector<QPointF>{QPointF(3, 4)} << true
                                        << QPointF(3, 4) << QPoint(30, -40);
    QTest::newRow("empty skeleton") << true << QVector<QPointF>() << false << QPointF() << QPoint();
    QTest::newRow("no start node") << false << three << false << QPointF() << QPoint();
}

void tst_NodeFactories::edgeStartNode()
{
    QFETCH(bool, withStart);
    QFETCH(QVector<QPointF>, skeleton);
    QFETCH(bool, made);
    QFETCH(QPointF, position);
    QFETCH(QPoint, graphPos);

    Tesmo::Network network;
    auto* start = withStart ? new Tesmo::Node(1, &network) : nullptr;
    auto* end = new Tesmo::Node(2, &network);
    auto* edge = new Tesmo::Edge(31, start, end, &network);
    edge->setCarriagewaySkeleton(Tesmo::GeoPolyline(skeleton));
    // Trams on the edge do not make its start a tram node.
    (new Tesmo::Lane(40, edge))->setAllowed(Tesmo::Lane::Tram);

    KovraNet net;
    KovraNode* node = KovraNode::fromEdgeStart(edge, &net);
    // A refused edge must leave no child behind in the net either. The return keeps the checks
    // below from using a null pointer.
    if (!made) {
        QVERIFY(!node);
        QVERIFY(net.findChildren<KovraNode*>().isEmpty());
        return;
    }
    QVERIFY(node);
    QCOMPARE(node->parent(), &net);
    // Both ids carry the edge's number 31, not the start node's 1.
    QCOMPARE(node->id(), QStringLiteral("esn31"));
    QCOMPARE(node->tesmoid(), 31);
    QCOMPARE(node->type(), QStringLiteral("bottleneck"));
    QCOMPARE(node->icon(), QStringLiteral("v"));
    QVERIFY(!node->isTram());
    QCOMPARE(node->modelPos(), position);
    QCOMPARE(fields(node).graphPos, graphPos);
}

// The lane runs 10 units along x and then 20 along y. A distance of 15 uses up the first segment
// and goes 5 into the second, giving (10, 5); 500 lies past the end and gives the last point (10,
// 20).
void tst_NodeFactories::ptStopOnLane_data()
{
    QTest::addColumn<Tesmo::Lane::VehicleClasses>("allowed");
    QTest::addColumn<double>("distance");
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<bool>("tram");

    QTest::newRow("tram lane, inner point")
        << Tesmo::Lane::VehicleClasses(Tesmo::Lane::Tram) << 15.0 << QPointF(10, 5) << true;
    // A stop on a bus lane gets the type tramstop as well; only the tram flag differs.
    QTest::newRow("bus lane, inner point")
        << Tesmo::Lane::VehicleClasses(Tesmo::Lane::Bus) << 15.0 << QPointF(10, 5) << false;
    // The distance is clamped to the lane.
    QTest::newRow("beyond the lane end")
        << Tesmo::Lane::VehicleClasses(Tesmo::Lane::Tram) << 500.0 << QPointF(10, 20) << true;
}

void tst_NodeFactories::ptStopOnLane()
{
    QFETCH(Tesmo::Lane::VehicleClasses, allowed);
    QFETCH(double, distance);
    QFETCH(QPointF, position);
    QFETCH(bool, tram);

    Tesmo::Network network;
    auto* a = new Tesmo::Node(1, &network);
    auto* b = new Tesmo::Node(2, &network);
    auto* edge = new Tesmo::Edge(3, a, b, &network);
    auto* lane = new Tesmo::Lane(4, edge);
    lane->setAllowed(allowed);
    lane->setPolyline(Tesmo::GeoPolyline{QPointF(0, 0), QPointF(10, 0), QPointF(10, 20)});
    auto* stop = new Tesmo::PtStop(9, lane, distance);
    stop->setPosition(QPointF(99, 99)); // not used for a stop on a lane

    KovraNet net;
    KovraNode* node = KovraNode::fromPtStop(stop, &net);
    QVERIFY(node);
    QCOMPARE(node->parent(), &net);
    QCOMPARE(node->id(), QStringLiteral("ptstop9"));
    QCOMPARE(node->tesmoid(), 9);
    QCOMPARE(node->type(), QStringLiteral("tramstop"));
    QCOMPARE(node->icon().toUtf8(), QByteArray("\xEF\x88\xAD"));
    QCOMPARE(node->isTram(), tram);
    QCOMPARE(node->modelPos(), position);
    // The expected value goes through pt2kovra, so this line checks agreement with that helper,
    // while the tests with literal points pin the numbers.
    QCOMPARE(fields(node).graphPos, pt2kovra(position));
}

// The stop belongs to a junction node, so there is no lane along which to measure the distance
// 30.0 and none to make it a tram node. Its own position is used instead: (7.5, -3.0) becomes (75,
// 30).
void tst_NodeFactories::ptStopOffLaneKeepsOwnPosition()
{
    Tesmo::Network network;
    auto* junction = new Tesmo::Node(1, &network);
    auto* stop = new Tesmo::PtStop(12, junction, 30.0);
    stop->setPosition(QPointF(7.5, -3.0));

    KovraNet net;
    KovraNode* node = KovraNode::fromPtStop(stop, &net);
    QVERIFY(node);
    QCOMPARE(node->id(), QStringLiteral("ptstop12"));
    QCOMPARE(node->type(), QStringLiteral("tramstop"));
    QVERIFY(!node->isTram());
    QCOMPARE(node->modelPos(), QPointF(7.5, -3.0));
    QCOMPARE(fields(node).graphPos, QPoint(75, 30));
}

// A stop time of 20 and a deviation of 10 are the defaults. Each property is judged by itself:
// where the stop time is the text "long", only that value falls back and the deviation of 15 is
// kept.
void tst_NodeFactories::ptStopProperties_data()
{
    QTest::addColumn<QVariant>("timeStop");
    QTest::addColumn<QVariant>("tramDeviation");
    QTest::addColumn<int>("stopTime");
    QTest::addColumn<int>("deviation");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("neither property") << QVariant() << QVariant() << 20 << 10;
    QTest::newRow("numbers") << QVariant(35) << QVariant(15) << 35 << 15;
    QTest::newRow("numbers from a document") << QVariant(35.0) << QVariant(15.0) << 35 << 15;
    // The text "0" is a valid number and must give 0, not the default 10, so a zero result alone
    // does not mean a failed conversion.
    QTest::newRow("numeric text") << QVariant(QStringLiteral("40")) << QVariant(QStringLiteral("0")) << 40 << 0;
    QTest::newRow("text that is no number") << QVariant(QStringLiteral("long")) << QVariant(15) << 20 << 15;
    // NaN has no integer value and 1e300 is far beyond the range of int. Converting either
    // directly would be undefined in C++, so the defaults are expected.
    QTest::newRow("not a finite number") << QVariant(nan) << QVariant(1e300) << 20 << 10;
}

void tst_NodeFactories::ptStopProperties()
{
    QFETCH(QVariant, timeStop);
    QFETCH(QVariant, tramDeviation);
    QFETCH(int, stopTime);
    QFETCH(int, deviation);

    Tesmo::Network network;
    auto* stop = new Tesmo::PtStop(5, &network);
    // An invalid QVariant stands for a property that was never set, so the setter is skipped.
    if (timeStop.isValid())
        stop->setProperty("timeStop", timeStop);
    if (tramDeviation.isValid())
        stop->setProperty("tramDeviation", tramDeviation);

    KovraNet net;
    KovraNode* node = KovraNode::fromPtStop(stop, &net);
    QVERIFY(node);
    QCOMPARE(fields(node).stopTime, stopTime);
    QCOMPARE(fields(node).tramDeviation, deviation);
}

// Only the two ends of the polyline become nodes; the middle point (4, 4) gives none. Both nodes
// share the tesmoid 5, so the suffix -1 or -2 of the text id is what tells them apart.
void tst_NodeFactories::crosswalkNodes()
{
    Tesmo::Network network;
    auto* junction = new Tesmo::Node(1, &network);
    auto* walk = new Tesmo::CrossWalk(5, junction);
    walk->setPolyline(Tesmo::GeoPolyline{QPointF(1, 2), QPointF(4, 4), QPointF(6.05, -8.5)});

    KovraNet net;
    const QList<KovraNode*> nodes = KovraNode::fromCrosswalk(walk, &net);
    QCOMPARE(nodes.count(), 2);

    const QStringList ids = {QStringLiteral("cw5-1"), QStringLiteral("cw5-2")};
    const QList<QPointF> positions = {QPointF(1, 2), QPointF(6.05, -8.5)};
    const QList<QPoint> graphPositions = {QPoint(10, -20), QPoint(60, 85)};
    for (int i = 0; i < 2; ++i) {
        KovraNode* node = nodes.at(i);
        QCOMPARE(node->parent(), &net);
        QCOMPARE(node->id(), ids.at(i));
        QCOMPARE(node->tesmoid(), 5);
        QCOMPARE(node->type(), QStringLiteral("pedestrian"));
        QCOMPARE(node->icon(), QStringLiteral("d"));
        QCOMPARE(node->avgIntensity(), 1);
        QVERIFY(!node->isTram());
        QCOMPARE(node->modelPos(), positions.at(i));
        QCOMPARE(fields(node).graphPos, graphPositions.at(i));
    }
}

void tst_NodeFactories::crosswalkNeedsTwoPoints_data()
{
    QTest::addColumn<QVector<QPointF>>("polyline");
    QTest::newRow("no points") << QVector<QPointF>();
    QTest::newRow("one point") << QVector<QPointF>{QPointF(1, 1)};
}

// With fewer than two points the list is empty, and no single node may remain as a child of the
// net.
void tst_NodeFactories::crosswalkNeedsTwoPoints()
{
    QFETCH(QVector<QPointF>, polyline);
    Tesmo::Network network;
    auto* walk = new Tesmo::CrossWalk(5, new Tesmo::Node(1, &network));
    walk->setPolyline(Tesmo::GeoPolyline(polyline));

    KovraNet net;
    QVERIFY(KovraNode::fromCrosswalk(walk, &net).isEmpty());
    QVERIFY(net.findChildren<KovraNode*>().isEmpty());
}

// Runs the tests without an application object, so they cannot rely on an event loop. The moc file
// is included below because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(tst_NodeFactories)

#include "tst_nodefactories.moc"
