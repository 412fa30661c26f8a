/*
 * Loads a small hand-built crossing through KovraNet::loadTesmo and checks the traffic portions of
 * the resulting edges and the capacities of the resulting nodes. CrossingKit supplies the
 * junction; a test adds approach lanes, connects them to exits and may fill a TrafficState, all
 * before the load, and then looks up the results by Tesmo id. The approach is edge 10, its lanes
 * count from 11 and the connections from 100.
 */
#include "crossingkit.h"

#include "kovraedge.h"
#include "kovranet.h"
#include "kovranode.h"
#include "kovraregistry_p.h"

#include "tesmotrafficstate.h"

#include <QtTest>

#include <memory>

// Turn portions and stop-line capacities as an import sets them, on the
// junction of CrossingKit: exits to the east (straight), north (left),
// south (right) and west (U-turn).
class TestPortions : public QObject
{
    Q_OBJECT

private slots:
    void singleMovementCapacity_data();
    void singleMovementCapacity();
    void sharedApproachPortions_data();
    void sharedApproachPortions();
    void forkCapacity_data();
    void forkCapacity();
    void sharedMovement_data();
    void sharedMovement();
    void movementsWithoutShare_data();
    void movementsWithoutShare();
    void startNodeTakesWhatItFeeds();
};

namespace {

KovraEdge* edgeOf(KovraNet& net, int id)
{
    return KovraRegistry::of(&net)->edge(id);
}

KovraNode* nodeOf(KovraNet& net, int id)
{
    return KovraRegistry::of(&net)->node(id);
}

// Must match the edge ids of the exits in CrossingKit, since turn percentages are keyed by pairs
// of edge ids. Letters without a case of their own, E among them, give the east exit 20.
int exitEdgeId(QChar exit)
{
    switch (exit.toLatin1()) {
    case 'N':
        return 30;
    case 'S':
        return 40;
    case 'U':
        return 50;
    default:
        return 20;
    }
}

} // namespace

void TestPortions::singleMovementCapacity_data()
{
    QTest::addColumn<QList<double>>("widths"); // lanes of the one group
    QTest::addColumn<QChar>("exit");
    QTest::addColumn<double>("radius");
    QTest::addColumn<double>("slope");
    QTest::addColumn<int>("capacity");

    QTest::newRow("straight, 3.2 m") << QList<double>{3.2} << QChar('E') << 0.0 << 0.0 << 1920;
    QTest::newRow("straight, 6.0 m") << QList<double>{6.0} << QChar('E') << 0.0 << 0.0 << 3150;
    QTest::newRow("straight, exactly 3.0 m") << QList<double>{3.0} << QChar('E') << 0.0 << 0.0 << 1850;
    QTest::newRow("straight, exactly 5.4 m") << QList<double>{5.4} << QChar('E') << 0.0 << 0.0 << 2835;
    QTest::newRow("straight, two lanes of 3.0 m") << QList<double>{3.0, 3.0} << QChar('E') << 0.0 << 0.0 << 3150;
    // The turn rows fit base / (1 + 1.525 / radius) with a base of 1800 for one lane: 1800 /
    // 1.10167 = 1633.9, cut to 1633. Two lanes start from 3000 and give 2723. A radius of -15
    // makes the divisor 0.89833 and so raises the result to 2003.
    QTest::newRow("turn radius 15 m, one lane") << QList<double>{3.5} << QChar('S') << 15.0 << 0.0 << 1633;
    QTest::newRow("turn radius 15 m, two lanes") << QList<double>{3.5, 3.5} << QChar('S') << 15.0 << 0.0 << 2723;
    QTest::newRow("turn radius -15 m keeps its sign") << QList<double>{3.5} << QChar('N') << -15.0 << 0.0 << 2003;
    // A radius of 0 would divide by zero at once, and -1.525 makes the divisor 1 - 1 = 0, so both
    // rows expect the plain base of 1800.
    QTest::newRow("turn radius 0") << QList<double>{3.5} << QChar('S') << 0.0 << 0.0 << 1800;
    QTest::newRow("turn radius -1.525 m") << QList<double>{3.5} << QChar('N') << -1.525 << 0.0 << 1800;
    // The slope rows fit a change of 3 % per percent of slope, cut to a whole number before it is
    // applied: 1920 * 0.06 = 115.2 takes 115 off 1920, and 1633 * 0.06 = 97.98 adds 97 to 1633.
    QTest::newRow("straight, 3.2 m, 2 % downhill") << QList<double>{3.2} << QChar('E') << 0.0 << -2.0 << 1805;
    QTest::newRow("turn radius 15 m, 2 % uphill") << QList<double>{3.5} << QChar('S') << 15.0 << 2.0 << 1730;
    // 525 * 20.0 = 10500 would exceed the limit of 8000.
    QTest::newRow("very wide approach is capped") << QList<double>{20.0} << QChar('E') << 0.0 << 0.0 << 8000;
}

void TestPortions::singleMovementCapacity()
{
    QFETCH(QList<double>, widths);
    QFETCH(QChar, exit);
    QFETCH(double, radius);
    QFETCH(double, slope);
    QFETCH(int, capacity);

    CrossingKit kit;
    kit.approach->setSlope(slope);
    for (int i = 0; i < widths.size(); ++i) {
        Tesmo::Lane* lane = kit.addLane(11 + i, widths.at(i));
        // The common group makes the lanes one approach, so their capacity is worked out together.
        lane->setProperty("lane_group", 1);
        kit.connectTo(lane, QString(exit), 100 + i);
    }
    // Only the first lane's connection gets the radius, yet the two-lane row expects it to count
    // for the whole group.
    kit.approach->lane(0)->stopline()->connections().first()->setTurnRadius(radius);
    KovraNet net;
    QVERIFY2(net.loadTesmo(&kit.network, QString(), nullptr), qPrintable(net.errorString()));

    QCOMPARE(nodeOf(net, kit.approach->lane(0)->stopline()->id())->capacity(), capacity);
    // The one movement takes the approach's whole traffic.
    QCOMPARE(edgeOf(net, 100)->portion(), 100);
    // Lane 11 reads 100 in the two-lane rows too: the lanes of one group are not given a part
    // each.
    QCOMPARE(edgeOf(net, 11)->portion(), 100);
}

// A left turn weighs 1.75 in the capacity, straight ahead and right turns weigh 1. The default
// percentages are shared out to exactly 100, whereas given ones are only cut down, as the 67 and
// 32 in forkCapacity_data show.
void TestPortions::sharedApproachPortions_data()
{
    // One 3.5 m lane to the exits named by letters (E straight, N left,
    // S right, U U-turn).
    QTest::addColumn<QString>("exits");
    QTest::addColumn<QList<int>>("percentages"); // per exit; empty: no traffic state
    QTest::addColumn<QList<int>>("portions");    // of the connection edges
    QTest::addColumn<int>("lanePortion");
    QTest::addColumn<int>("capacity");

    // 1970 * 100 / (1.75 * 30 + 50 + 20)
    QTest::newRow("turn percentages")
        << "ENS" << QList<int>{50, 30, 20} << QList<int>{50, 30, 20} << 100 << 1608;
    // The default percentages 70, 9 and 20 share 100 out as 71, 9 and 20.
    QTest::newRow("default turn percentages")
        << "ENS" << QList<int>{} << QList<int>{71, 9, 20} << 100 << 1845;
    // With the sum 50 each 20 becomes 40, and the capacity is 1970 * 100 / (1.75 * 40 + 40 + 20) =
    // 1515.4. The lane keeps the unscaled sum 50.
    QTest::newRow("percentages are made shares of their sum")
        << "ENS" << QList<int>{20, 20, 10} << QList<int>{40, 40, 20} << 50 << 1515;
    // A sum of zero cannot be divided by, so the portions stay 0 and the capacity is the base flow
    // of the lane.
    QTest::newRow("no traffic on any movement")
        << "ENS" << QList<int>{0, 0, 0} << QList<int>{0, 0, 0} << 0 << 1970;
    // 1970 * 100 / (1.75 * (30 + 10) + 60)
    QTest::newRow("U-turns weigh like left turns")
        << "ENU" << QList<int>{60, 30, 10} << QList<int>{60, 30, 10} << 100 << 1515;
}

void TestPortions::sharedApproachPortions()
{
    QFETCH(QString, exits);
    QFETCH(QList<int>, percentages);
    QFETCH(QList<int>, portions);
    QFETCH(int, lanePortion);
    QFETCH(int, capacity);

    CrossingKit kit;
    Tesmo::Lane* lane = kit.addLane(11, 3.5);
    kit.connectTo(lane, exits, 100);
    std::unique_ptr<Tesmo::TrafficState> state;
    // An empty list leaves the state null, and the load then works with the default percentages. A
    // list of zeros does create a state, so zero traffic stays distinct from missing data.
    if (!percentages.isEmpty()) {
        state.reset(new Tesmo::TrafficState);
        for (int i = 0; i < exits.size(); ++i)
            state->setTurnPercentage(10, exitEdgeId(exits.at(i)), percentages.at(i));
    }
    KovraNet net;
    QVERIFY2(net.loadTesmo(&kit.network, QString(), state.get()), qPrintable(net.errorString()));

    // Connections are numbered in the order of the exit letters, so a row must name exactly three
    // exits.
    const QList<int> found{edgeOf(net, 100)->portion(), edgeOf(net, 101)->portion(),
                           edgeOf(net, 102)->portion()};
    QCOMPARE(found, portions);
    // The lane edge carries the sum of what its movements were given.
    QCOMPARE(edgeOf(net, 11)->portion(), lanePortion);
    QCOMPARE(nodeOf(net, lane->stopline()->id())->capacity(), capacity);
}

void TestPortions::forkCapacity_data()
{
    // One 3.5 m lane (base flow 1970) to the exits named by letters, each
    // reached by the turn of the same position in `turns` (S straight,
    // R right), so that two exits can lie in the same direction.
    QTest::addColumn<QString>("exits");
    QTest::addColumn<QString>("turns");
    QTest::addColumn<QList<int>>("percentages");
    QTest::addColumn<QList<int>>("portions");
    QTest::addColumn<int>("capacity");

    // Shares of the sum 99: 6700 / 99 = 67 and 3200 / 99 = 32; both go
    // straight ahead, so 1970 * 100 / (67 + 32) = 1989.89.
    QTest::newRow("fork into two straight roads")
        << "EN" << "SS" << QList<int>{67, 32} << QList<int>{67, 32} << 1989;
    // 1970 * 100 / (50 + 30 + 20)
    QTest::newRow("two right turns beside straight ahead")
        << "ENS" << "SRR" << QList<int>{50, 30, 20} << QList<int>{50, 30, 20} << 1970;
}

// Connects through kit.build because the direction is chosen apart from the exit: with "EN" and
// "SS" the north exit counts as straight ahead and does not get the weight of a left turn. Exits,
// turns and percentages are read by the same index and must be equally long.
void TestPortions::forkCapacity()
{
    QFETCH(QString, exits);
    QFETCH(QString, turns);
    QFETCH(QList<int>, percentages);
    QFETCH(QList<int>, portions);
    QFETCH(int, capacity);

    CrossingKit kit;
    Tesmo::Lane* lane = kit.addLane(11, 3.5);
    Tesmo::TrafficState state;
    for (int i = 0; i < exits.size(); ++i) {
        const int direction = turns.at(i) == QLatin1Char('R') ? Tesmo::Connection::Right
                                                              : Tesmo::Connection::Straight;
        kit.build.connect(100 + i, lane, kit.exitLane(exits.at(i)), direction);
        state.setTurnPercentage(10, exitEdgeId(exits.at(i)), percentages.at(i));
    }
    KovraNet net;
    QVERIFY2(net.loadTesmo(&kit.network, QString(), &state), qPrintable(net.errorString()));

    QList<int> found;
    for (int i = 0; i < exits.size(); ++i)
        found.append(edgeOf(net, 100 + i)->portion());
    QCOMPARE(found, portions);
    QCOMPARE(nodeOf(net, lane->stopline()->id())->capacity(), capacity);
}

// Two car approaches halve the movement they share, so 60 gives 30 each. An approach that allows
// trams is not counted, and both then read the full 60. Without a state the single movement stands
// for 100 and gives 50 each.
void TestPortions::sharedMovement_data()
{
    // Two approaches (lane_group 1 and 2) that both lead only to the east.
    QTest::addColumn<int>("firstClasses");
    QTest::addColumn<int>("secondClasses");
    QTest::addColumn<int>("percentage"); // -1: no traffic state
    QTest::addColumn<int>("share");

    const int cars = int(Tesmo::Lane::RoadVehicles);
    const int trams = int(Tesmo::Lane::RoadVehicles | Tesmo::Lane::Tram);
    const int closedCars = int(Tesmo::Lane::Car | Tesmo::Lane::Closed);
    QTest::newRow("two car approaches") << cars << cars << 60 << 30;
    QTest::newRow("a tram approach does not take from the other") << cars << trams << 60 << 60;
    QTest::newRow("without traffic state") << cars << cars << -1 << 50;
    QTest::newRow("without traffic state or usable lane") << closedCars << closedCars << -1 << 0;
}

void TestPortions::sharedMovement()
{
    QFETCH(int, firstClasses);
    QFETCH(int, secondClasses);
    QFETCH(int, percentage);
    QFETCH(int, share);

    CrossingKit kit;
    Tesmo::Lane* first = kit.addLane(11, 3.5, Tesmo::Lane::VehicleClasses(firstClasses));
    Tesmo::Lane* second = kit.addLane(12, 3.5, Tesmo::Lane::VehicleClasses(secondClasses));
    first->setProperty("lane_group", 1);
    second->setProperty("lane_group", 2);
    kit.connectTo(first, QStringLiteral("E"), 100);
    kit.connectTo(second, QStringLiteral("E"), 101);
    std::unique_ptr<Tesmo::TrafficState> state;
    if (percentage >= 0) {
        state.reset(new Tesmo::TrafficState);
        // Percentages are kept per pair of edges and not per lane, so this one entry serves both
        // approaches.
        state->setTurnPercentage(10, 20, percentage);
    }
    KovraNet net;
    QVERIFY2(net.loadTesmo(&kit.network, QString(), state.get()), qPrintable(net.errorString()));

    QCOMPARE(edgeOf(net, 11)->portion(), share);
    QCOMPARE(edgeOf(net, 12)->portion(), share);
    // Each approach has this one movement, which so takes all its traffic.
    QCOMPARE(edgeOf(net, 100)->portion(), 100);
    QCOMPARE(edgeOf(net, 101)->portion(), 100);
}

void TestPortions::movementsWithoutShare_data()
{
    // Lane 11 turns right to the south, lane 12 goes east and north; no
    // traffic state, so the movements share the default percentages.
    QTest::addColumn<int>("rightLaneClasses");
    QTest::addColumn<int>("southLaneClasses");
    QTest::addColumn<int>("rightLanePortion");
    QTest::addColumn<int>("leftLanePortion");

    const int cars = int(Tesmo::Lane::RoadVehicles);
    // From the default shares 71, 9 and 20, lane 11 gets the 20 of the right turn and lane 12 gets
    // 71 + 9 = 80. When the right turn drops out in the next rows, the other two movements share
    // the full 100.
    QTest::newRow("every movement takes part") << cars << cars << 20 << 80;
    QTest::newRow("movement from a closed lane")
        << int(Tesmo::Lane::Car | Tesmo::Lane::Closed) << cars << 0 << 100;
    QTest::newRow("movement into a tram-only road") << cars << int(Tesmo::Lane::Tram) << 0 << 100;
}

void TestPortions::movementsWithoutShare()
{
    QFETCH(int, rightLaneClasses);
    QFETCH(int, southLaneClasses);
    QFETCH(int, rightLanePortion);
    QFETCH(int, leftLanePortion);

    CrossingKit kit;
    // The right turn ends on this lane, so its classes decide whether that movement takes part,
    // just as those of lane 11 do.
    kit.southLane->setAllowed(Tesmo::Lane::VehicleClasses(southLaneClasses));
    Tesmo::Lane* right = kit.addLane(11, 3.5, Tesmo::Lane::VehicleClasses(rightLaneClasses));
    Tesmo::Lane* left = kit.addLane(12);
    kit.connectTo(right, QStringLiteral("S"), 100);
    kit.connectTo(left, QStringLiteral("EN"), 101);
    KovraNet net;
    QVERIFY2(net.loadTesmo(&kit.network, QString(), nullptr), qPrintable(net.errorString()));

    QCOMPARE(edgeOf(net, 11)->portion(), rightLanePortion);
    QCOMPARE(edgeOf(net, 12)->portion(), leftLanePortion);
}

// Different groups make the lanes two approaches, each with a capacity of its own. The node at the
// start of the approach is found under the edge id 10 and has their sum, 1920 + 1970 = 3890.
void TestPortions::startNodeTakesWhatItFeeds()
{
    CrossingKit kit;
    Tesmo::Lane* narrow = kit.addLane(11, 3.2);
    Tesmo::Lane* wide = kit.addLane(12, 3.5);
    narrow->setProperty("lane_group", 1);
    wide->setProperty("lane_group", 2);
    kit.connectTo(narrow, QStringLiteral("E"), 100);
    kit.connectTo(wide, QStringLiteral("E"), 101);
    KovraNet net;
    QVERIFY2(net.loadTesmo(&kit.network, QString(), nullptr), qPrintable(net.errorString()));

    QCOMPARE(nodeOf(net, narrow->stopline()->id())->capacity(), 1920);
    QCOMPARE(nodeOf(net, wide->stopline()->id())->capacity(), 1970);
    QCOMPARE(nodeOf(net, 10)->capacity(), 1920 + 1970);
}

// Creates a QCoreApplication but no GUI application, so the tests run without a display.
QTEST_GUILESS_MAIN(TestPortions)
#include "tst_portions.moc"
