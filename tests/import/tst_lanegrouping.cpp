#include "crossingkit.h"

#include "lanegroup.h"
#include "lanegrouping.h"

#include "tesmogranule.h"
#include "tesmosignalgroup.h"

#include <QMap>
#include <QtTest>

using Kovra::LaneGroup;
using Kovra::LaneGrouping;

// Each approach lane of a case is written as "group/classes/exits/signals[/flags]":
//   group    "-" for no "lane_group" property, else its (integer) value
//   classes  "car", "tram" (cars and trams), "closed" (exactly the closed
//            class) or "carclosed" (cars on a closed lane)
//   exits    letters E, N, S for the exits; W for a lane of the approach
//            itself; X for a road edge without carriageway skeleton
//   signals  signal group numbers, one digit each, controlling every
//            connection of the lane ("" for none)
//   flags    "e": the lane ends at another junction; "n": no stop line
class TestLaneGrouping : public QObject
{
    Q_OBJECT

private slots:
    void groups_data();
    void groups();
    void mergedGroupKeepsFirstConnectionPerTarget();
    void manyTargetsKeepOrderAndFirstConnection();
};

namespace {

Tesmo::Lane::VehicleClasses classesOf(const QString& name)
{
    if (name == QLatin1String("tram"))
        return Tesmo::Lane::RoadVehicles | Tesmo::Lane::Tram;
    if (name == QLatin1String("closed"))
        return Tesmo::Lane::Closed;
    if (name == QLatin1String("carclosed"))
        return Tesmo::Lane::Car | Tesmo::Lane::Closed;
    return Tesmo::Lane::RoadVehicles;
}

// Builds the approach lanes of `descriptions` into `kit` and returns them.
QList<Tesmo::Lane*> buildLanes(CrossingKit& kit, const QStringList& descriptions)
{
    Tesmo::Edge* blind = kit.build.edge(55, kit.centre, kit.east); // no skeleton
    Tesmo::Lane* blindLane = kit.build.lane(56, blind, {{10, -5}, {100, -5}});
    QMap<int, Tesmo::SignalGroup*> signalGroups;
    QList<Tesmo::Lane*> lanes;
    int connectionId = 100;
    for (const QString& description : descriptions) {
        const QStringList field = description.split(QLatin1Char('/'));
        const QString flags = field.value(4);
        const int id = 11 + lanes.size();
        Tesmo::Lane* lane = kit.addLane(id, 3.5, classesOf(field.at(1)),
                                        flags.contains(QLatin1Char('n'))
                                            ? Tesmo::NetworkBuilder::WithStartLine
                                            : Tesmo::NetworkBuilder::WithLines);
        if (field.at(0) != QLatin1String("-"))
            lane->setProperty("lane_group", field.at(0).toInt());
        if (flags.contains(QLatin1Char('e')))
            lane->setEndNode(kit.north);
        for (const QChar exit : field.at(2)) {
            Tesmo::Lane* to = exit == QLatin1Char('W') ? kit.approach->lane(0)
                : exit == QLatin1Char('X')             ? blindLane
                                                       : kit.exitLane(exit);
            Tesmo::Connection* connection = kit.build.connect(connectionId++, lane, to,
                                                              CrossingKit::directionTo(exit));
            for (const QChar digit : field.value(3)) {
                const int number = digit.digitValue();
                if (!signalGroups.contains(number))
                    signalGroups.insert(number, kit.build.signalGroup(200 + number, kit.centre, number));
                if (connection)
                    signalGroups.value(number)->addConnection(connection);
            }
        }
        lanes.append(lane);
    }
    return lanes;
}

} // namespace

void TestLaneGrouping::groups_data()
{
    QTest::addColumn<QStringList>("lanes");
    // The first and the last lane of each group, by index from the right:
    // "0-1|2" is a group of lanes 0 to 1 and a group of lane 2 alone.
    QTest::addColumn<QString>("expected");

    QTest::newRow("lane_group 1, 1, 2")
        << QStringList{"1/car/E/1", "1/car/N/2", "2/car/S/3"} << "0-1|2";
    QTest::newRow("lane_group joins whatever the lanes lead to")
        << QStringList{"7/car/E/1", "7/tram/S/2"} << "0-1";
    QTest::newRow("lane_group on one lane only")
        << QStringList{"1/car/E/1", "-/car/E/1"} << "0|1";
    QTest::newRow("same target, signal groups and classes")
        << QStringList{"-/car/E/1", "-/car/E/1"} << "0-1";
    QTest::newRow("one shared target of several")
        << QStringList{"-/car/E/1", "-/car/EN/1"} << "0-1";
    QTest::newRow("no shared target")
        << QStringList{"-/car/E/1", "-/car/N/1"} << "0|1";
    QTest::newRow("a signal group the previous lane did not show")
        << QStringList{"-/car/E/1", "-/car/E/12"} << "0|1";
    QTest::newRow("fewer signal groups than the previous lane")
        << QStringList{"-/car/E/12", "-/car/E/1"} << "0-1";
    QTest::newRow("second lane also admits trams")
        << QStringList{"-/car/E/1", "-/tram/E/1"} << "0|1";
    QTest::newRow("second lane admits fewer classes")
        << QStringList{"-/tram/E/1", "-/car/E/1"} << "0-1";
    QTest::newRow("lane back into its own road edge is passed over")
        << QStringList{"-/car/E/1", "-/car/W/2", "-/car/E/1"} << "0-2";
    QTest::newRow("lane into a road edge without skeleton is passed over")
        << QStringList{"-/car/N/1", "-/car/X/2", "-/car/N/1"} << "0-2";
    QTest::newRow("closed lane takes no part")
        << QStringList{"-/car/E/1", "-/closed/E/1", "-/car/N/1"} << "0|2";
    QTest::newRow("cars on a closed lane form an approach")
        << QStringList{"-/carclosed/E/1"} << "0";
    QTest::newRow("lane ending at another junction")
        << QStringList{"-/car/E/1", "-/car/E/1/e"} << "0";
    QTest::newRow("lane without stop line")
        << QStringList{"-/car//1/n", "-/car/E/1"} << "1";
    QTest::newRow("no lane ends at a stop line")
        << QStringList{"-/car//1/n", "-/car//1/n"} << "";
}

void TestLaneGrouping::groups()
{
    QFETCH(QStringList, lanes);
    QFETCH(QString, expected);

    CrossingKit kit(12);
    const QList<Tesmo::Lane*> built = buildLanes(kit, lanes);
    QVERIFY2(!kit.build.hasError(), qPrintable(kit.build.errorString()));

    const auto groups = LaneGrouping::formGroups(kit.approach);
    QStringList found;
    for (const auto& group : groups) {
        QCOMPARE(group->edge, kit.approach);
        QString members = QString::number(built.indexOf(group->firstLane));
        if (group->lastLane != group->firstLane)
            members += QLatin1Char('-') + QString::number(built.indexOf(group->lastLane));
        found << members;
    }
    QCOMPARE(found.join(QLatin1Char('|')), expected);
}

void TestLaneGrouping::mergedGroupKeepsFirstConnectionPerTarget()
{
    // The group's targets come in the order they were first reached, each
    // with the lane connection that reached it first; that order later
    // decides which stop line gives the group its node.
    CrossingKit kit;
    Tesmo::Lane* right = kit.addLane(11);
    Tesmo::Lane* left = kit.addLane(12);
    right->setProperty("lane_group", 1);
    left->setProperty("lane_group", 1);
    Tesmo::Connection* rightEast = kit.build.connect(100, right, kit.eastLane);
    Tesmo::Connection* rightSouth = kit.build.connect(101, right, kit.southLane, Tesmo::Connection::Right);
    kit.build.connect(102, left, kit.eastLane);
    Tesmo::Connection* leftNorth = kit.build.connect(103, left, kit.northLane, Tesmo::Connection::Left);

    const auto groups = LaneGrouping::formGroups(kit.approach);
    QCOMPARE(int(groups.size()), 1);
    const LaneGroup& group = *groups.front();
    const LaneGroup::Targets expected{{kit.toEast, rightEast},
                                            {kit.toSouth, rightSouth},
                                            {kit.toNorth, leftNorth}};
    QCOMPARE(group.targets, expected);
    QCOMPARE(group.firstLane, right);
    QCOMPARE(group.lastLane, left);
    QVERIFY(!group.tram);
}

void TestLaneGrouping::manyTargetsKeepOrderAndFirstConnection()
{
    // A junction with fifty exits: more targets than a lane or a group
    // searches along, so both look them up in tables.
    CrossingKit kit;
    QList<Tesmo::Edge*> exits;
    QList<Tesmo::Lane*> exitLanes;
    for (int i = 0; i < 50; ++i) {
        Tesmo::Node* end = kit.build.node(1000 + i, {100, 10.0 * i});
        exits << kit.build.edge(2000 + 10 * i, kit.centre, end, {{10, 0}, {100, 10.0 * i}});
        exitLanes << kit.build.lane(2001 + 10 * i, exits.last(), {{10, -1.75}, {100, 10.0 * i}});
    }
    Tesmo::Lane* right = kit.addLane(11);
    Tesmo::Lane* left = kit.addLane(12);
    right->setProperty("lane_group", 1);
    left->setProperty("lane_group", 1);
    QMap<int, Tesmo::Connection*> first;
    int id = 100;
    // The right lane reaches exits 0 to 39, exit 5 a second time after the
    // sixteenth; the left lane exits 30 to 49.
    QList<int> rightExits;
    for (int i = 0; i < 40; ++i) {
        rightExits << i;
        if (i == 20)
            rightExits << 5;
    }
    for (int exit : qAsConst(rightExits)) {
        Tesmo::Connection* connection = kit.build.connect(id++, right, exitLanes.at(exit));
        if (!first.contains(exit))
            first.insert(exit, connection);
    }
    for (int exit = 30; exit < 50; ++exit) {
        Tesmo::Connection* connection = kit.build.connect(id++, left, exitLanes.at(exit));
        if (!first.contains(exit))
            first.insert(exit, connection);
    }
    QVERIFY2(!kit.build.hasError(), qPrintable(kit.build.errorString()));

    LaneGroup::Targets rightTargets;
    for (int exit = 0; exit < 40; ++exit)
        rightTargets << LaneGroup::Target(exits.at(exit), first.value(exit));
    QCOMPARE(LaneGrouping::laneTargets(right, kit.approach).targets, rightTargets);

    const auto groups = LaneGrouping::formGroups(kit.approach);
    QCOMPARE(int(groups.size()), 1);
    LaneGroup::Targets expected;
    for (int exit = 0; exit < 50; ++exit)
        expected << LaneGroup::Target(exits.at(exit), first.value(exit));
    QCOMPARE(groups.front()->targets, expected);
    for (Tesmo::Edge* exit : qAsConst(exits))
        QVERIFY(groups.front()->hasTarget(exit));
    QVERIFY(!groups.front()->hasTarget(kit.toEast));
}

QTEST_GUILESS_MAIN(TestLaneGrouping)
#include "tst_lanegrouping.moc"
