/*
 * Converts SUMO networks and additional files with SumoNetworkReader and checks the resulting
 * objects, controllers, report and traffic state, as well as the exact message for input that must
 * be refused. The good cases read fixtures and look objects up by their SUMO names through
 * childNamed() and connection(). Many of the broken cases put one faulty element into smallNet(),
 * whose fixed layout gives the line numbers in the expected messages. Each test makes its own
 * reader, and what read() collected besides the network is fetched afterwards with controllers(),
 * report() and takeTrafficState(). The last test reads the same input with two readers to show
 * that the result is repeatable.
 */
#include "sumofixtures.h"

#include "sumovehicleclasses_p.h"
#include "tesmoconnection.h"
#include "tesmocrosswalk.h"
#include "tesmoedge.h"
#include "tesmogranule.h"
#include "tesmolane.h"
#include "tesmonetwork.h"
#include "tesmonetworkfile.h"
#include "tesmonode.h"
#include "tesmoptstop.h"
#include "tesmoroute.h"
#include "tesmosignalgroup.h"
#include "tesmostopline.h"
#include "tesmosumoreader.h"
#include "tesmotrafficstate.h"

#include <QFile>
#include <QScopedPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <cmath>

using namespace Tesmo;

namespace {

using SumoFixtures::fixture;
using SumoFixtures::crossroadNet;
using SumoFixtures::tramNet;
using SumoFixtures::tramAdditional;
using SumoFixtures::uncontrolledNet;
using SumoFixtures::uncontrolledPrograms;

// Searches all descendants of root, not root itself, and returns the first match in findChildren()
// order, or null. Tests that use the result without a check rely on the name being in their
// fixture.
template<typename T>
T* childNamed(QObject* root, const QString& name)
{
    const QList<T*> all = root->findChildren<T*>();
    for (T* object : all) {
        if (object->objectName() == name)
            return object;
    }
    return nullptr;
}

// The order of the lanes is kept, so comparing the names also checks which lane is the rightmost.
QStringList names(const QList<Lane*>& lanes)
{
    QStringList result;
    for (Lane* lane : lanes)
        result.append(lane->objectName());
    return result;
}

// The lane connection from one SUMO lane to another.
Connection* connection(Network* network, const QString& fromLane, const QString& toLane)
{
    // Relies on the reader naming each connection "FROM->TO" after its two lanes, and returns null
    // if there is no such movement.
    return childNamed<Connection>(network, fromLane + QStringLiteral("->") + toLane);
}

// A small network around one edge e from a to b, for broken variants.
QByteArray smallNet(const QByteArray& edgeLane, const QByteArray& extra = QByteArray())
{
    return "<net version=\"1.9\">\n"
           "<edge id=\"e\" from=\"a\" to=\"b\">\n" + edgeLane + "\n</edge>\n"
           "<edge id=\"f\" from=\"b\" to=\"a\">\n"
           "<lane id=\"f_0\" index=\"0\" speed=\"10\" length=\"100\" shape=\"100,0 0,0\"/>\n</edge>\n"
           "<junction id=\"a\" type=\"dead_end\" x=\"0\" y=\"0\"/>\n"
           "<junction id=\"b\" type=\"priority\" x=\"100\" y=\"0\"/>\n" + extra + "</net>\n";
}

// A valid lane for edge e, so that an error in a test can only come from what is added after it.
const QByteArray goodLane = "<lane id=\"e_0\" index=\"0\" speed=\"10\" length=\"100\" shape=\"0,0 100,0\"/>";

} // namespace

// QtTest pairs a slot with the slot of the same name plus "_data" and runs it once per row. The
// class has no fields, so no test depends on another having run first.
class tst_TesmoSumoReader : public QObject
{
    Q_OBJECT

private slots:
    void crossroadRoads();
    void crossroadConnections();
    void crossroadSignals();
    void crossroadReport();
    void directions_data();
    void directions();
    void uncontrolledMovements();
    void programsFromAdditionalFiles();
    void tramStopsAndLines();
    void trafficStateFromFlows();
    void withoutFlowsThereIsNoState();
    void vehicleClasses_data();
    void vehicleClasses();
    void numberForms_data();
    void numberForms();
    void brokenNetwork_data();
    void brokenNetwork();
    void brokenAdditional_data();
    void brokenAdditional();
    void unreadableFiles();
    void inputLimits_data();
    void inputLimits();
    void fileNameWithPlaceholders();
    void readingTwiceGivesTheSameNetwork();
};

void tst_TesmoSumoReader::crossroadRoads()
{
    SumoNetworkReader reader;
    QString error;
    QScopedPointer<Network> network(reader.read(crossroadNet, {}, &error));
    QVERIFY2(network, qPrintable(error));
    QVERIFY(error.isEmpty());

    // Internal junctions are no nodes; the dead ends are plain.
    QCOMPARE(network->nodes().size(), 5);
    // Node names are the SUMO junction ids, which is how the tests find the objects again.
    Node* centre = childNamed<Node>(network.data(), QStringLiteral("C"));
    QVERIFY(centre);
    QCOMPARE(centre->type(), Node::TrafficLight);
    QCOMPARE(childNamed<Node>(network.data(), QStringLiteral("W"))->type(), Node::Plain);

    QCOMPARE(network->edges().size(), 8);
    Edge* west = childNamed<Edge>(network.data(), QStringLiteral("WC"));
    QVERIFY(west);
    QCOMPARE(west->start()->objectName(), QStringLiteral("W"));
    QCOMPARE(west->end(), centre);
    // The sidewalk (SUMO lane 0) is left out; lane 1 becomes the rightmost.
    QCOMPARE(names(west->lanes()), QStringList({QStringLiteral("WC_1"), QStringLiteral("WC_2")}));
    Lane* right = west->lane(0);
    QCOMPARE(right->width(), 3.0);
    // The lane runs from x = -100 to x = -10, the two line positions checked below, which makes 90
    // m.
    QCOMPARE(right->length(), 90.0);
    QCOMPARE(right->maxSpeed(), 50.0);
    QCOMPARE(right->allowed(), Lane::VehicleClasses(Lane::RoadVehicles | Lane::Bicycle));
    QCOMPARE(right->startline()->position(), QPointF(-100, -4.8));
    QCOMPARE(right->stopline()->position(), QPointF(-10, -4.8));
    QVERIFY(right->stopline()->isStopline());
    // The carriageway runs between the outer vehicle lanes.
    QCOMPARE(west->carriagewaySkeleton(), GeoPolyline({QPointF(-100, -3.2), QPointF(-10, -3.2)}));

    // Defaults of SUMO: width 3.2 m; 11.11 m/s is 40 km/h.
    Lane* north = childNamed<Lane>(network.data(), QStringLiteral("NC_0"));
    QCOMPARE(north->width(), 3.2);
    // 11.11 x 3.6 is 39.996, and QCOMPARE would tell that from 40, so the reader has to round the
    // converted speed.
    QCOMPARE(north->maxSpeed(), 40.0);
    QCOMPARE(north->allowed(), SumoVehicleClasses::all());
    // A lane into a dead end has a stop line where nobody waits.
    QVERIFY(!childNamed<Lane>(network.data(), QStringLiteral("CN_0"))->stopline()->isStopline());

    const QList<CrossWalk*> walks = centre->findChildren<CrossWalk*>();
    QCOMPARE(walks.size(), 2);
    QCOMPARE(walks.at(0)->objectName(), QStringLiteral(":C_c0"));
    QCOMPARE(walks.at(0)->junction(), centre);
    QCOMPARE(walks.at(0)->polyline(), GeoPolyline({QPointF(-6.4, 12), QPointF(6.4, 12)}));
    // From x = -6.4 to x = 6.4 the crossing measures 12.8 m.
    QCOMPARE(walks.at(0)->length(), 12.8);
    QCOMPARE(walks.at(1)->maxSpeed(), 4.5);
}

void tst_TesmoSumoReader::crossroadConnections()
{
    SumoNetworkReader reader;
    QScopedPointer<Network> network(reader.read(crossroadNet, {}, nullptr));
    QVERIFY(network);

    struct Expected
    {
        const char* from;
        const char* to;
        int direction;
    };
    // EC_0 is the one lane from the east and serves all four directions. From the west the inner
    // lane WC_2 turns left and the outer lane WC_1 turns right.
    const Expected expected[] = {
        {"EC_0", "CN_0", Connection::Right}, {"EC_0", "CW_0", Connection::Straight},
        {"EC_0", "CS_0", Connection::Left},  {"EC_0", "CE_0", Connection::UTurn},
        {"WC_1", "CS_0", Connection::Right}, {"WC_2", "CN_0", Connection::Left},
    };
    for (const Expected& e : expected) {
        Connection* c = connection(network.data(), QLatin1String(e.from), QLatin1String(e.to));
        QVERIFY2(c, e.from);
        QCOMPARE(c->direction(), e.direction);
        QCOMPARE(c->from()->lane()->objectName(), QLatin1String(e.from));
        // A movement starts at the stop line, the downstream end of its lane, and ends at the
        // start line of the next one. Mixing up the roles would reverse it.
        QCOMPARE(c->from()->role(), Stopline::StopLine);
        QCOMPARE(c->to()->lane()->objectName(), QLatin1String(e.to));
        QCOMPARE(c->to()->role(), Stopline::StartLine);
        QCOMPARE(c->endLane()->objectName(), QLatin1String(e.to));
        // The junction is the parent of its connections, so they are found and deleted with it.
        QCOMPARE(c->parent()->objectName(), QStringLiteral("C"));
    }
    // The total agrees with the signal groups in crossroadSignals(), which hold 8 and 6
    // connections.
    QCOMPARE(network->findChildren<Connection*>().size(), 14);

    // A right turn of 90 degrees over 12 m of internal lane.
    Connection* right = connection(network.data(), QStringLiteral("EC_0"), QStringLiteral("CN_0"));
    QCOMPARE(right->length(), 12.0);
    QCOMPARE(right->maxSpeed(), 23.4);
    // The radius is the length divided by the turning angle in radians: 12 / (pi / 2) is about
    // 7.64 m. A small tolerance is used because the angle is computed from the shapes.
    QVERIFY(qAbs(right->turnRadius() - 12.0 / (M_PI / 2)) < 1e-9);
    QCOMPARE(right->polyline(), GeoPolyline({QPointF(10, 1.6), QPointF(4, 4), QPointF(1.6, 10)}));
    // A straight movement has no angle to divide by, and its radius is stored as 0.
    QCOMPARE(connection(network.data(), QStringLiteral("EC_0"), QStringLiteral("CW_0"))->turnRadius(), 0.0);

    // The left turn from the inner west lane runs over two internal lanes,
    // split at an internal junction: their shapes join, their lengths add up
    // and the slower one sets the speed.
    Connection* left = connection(network.data(), QStringLiteral("WC_2"), QStringLiteral("CN_0"));
    // The point where the two internal lanes meet appears once in the joined line, not twice.
    QCOMPARE(left->polyline(), GeoPolyline({QPointF(-10, -1.6), QPointF(-2, 0), QPointF(1.6, 3), QPointF(1.6, 10)}));
    QCOMPARE(left->length(), 8.2 + 11.7);
    QCOMPARE(left->maxSpeed(), 27.0);
    QVERIFY(left->turnRadius() > 0.0);
}

void tst_TesmoSumoReader::crossroadSignals()
{
    SumoNetworkReader reader;
    QScopedPointer<Network> network(reader.read(crossroadNet, {}, nullptr));
    QVERIFY(network);
    Node* centre = childNamed<Node>(network.data(), QStringLiteral("C"));
    Granule* granule = centre->granule();
    QVERIFY(granule);
    // The number 1 is given by the reader; SUMO's own id is the text "C", kept as the object name.
    QCOMPARE(granule->tlId(), 1);
    QCOMPARE(granule->objectName(), QStringLiteral("C"));
    QCOMPARE(granule->position(), QPointF(0, 0));
    QCOMPARE(network->findChildren<Granule*>().size(), 1);

    // Link indexes that show the same state in every phase form one group,
    // numbered in the order of their lowest link index.
    const QList<SignalGroup*> groups = granule->findChildren<SignalGroup*>();
    QCOMPARE(groups.size(), 4);
    // Spells each connection the way the reader names it, "FROM->TO", and keeps the order within
    // the group, so the comparison below also checks the order of the links.
    const auto lanesOf = [](SignalGroup* group) {
        QStringList result;
        for (Connection* c : group->connections())
            result.append(c->from()->lane()->objectName() + QStringLiteral("->") + c->to()->lane()->objectName());
        return result;
    };
    QCOMPARE(groups.at(0)->tlId(), 1);
    // Movements from the east and from the west share one group because they show the same state
    // in every phase, including the turns.
    QCOMPARE(lanesOf(groups.at(0)), QStringList({"EC_0->CN_0", "EC_0->CW_0", "EC_0->CS_0", "EC_0->CE_0",
                                                  "WC_1->CS_0", "WC_1->CE_0", "WC_2->CE_0", "WC_2->CN_0"}));
    QCOMPARE(groups.at(1)->tlId(), 2);
    QCOMPARE(lanesOf(groups.at(1)).size(), 6);
    QVERIFY(groups.at(1)->crossWalks().isEmpty());
    // The two crossings have signals of their own.
    QCOMPARE(groups.at(2)->tlId(), 3);
    QVERIFY(groups.at(2)->connections().isEmpty());
    QCOMPARE(groups.at(2)->crossWalks().size(), 1);
    QCOMPARE(groups.at(2)->crossWalks().first()->objectName(), QStringLiteral(":C_c0"));
    // Each crossing has a group of its own, numbered after the two groups of vehicles because
    // their link indexes are higher.
    QCOMPARE(groups.at(3)->crossWalks().first()->objectName(), QStringLiteral(":C_c1"));

    const QList<SumoController> controllers = reader.controllers();
    QCOMPARE(controllers.size(), 1);
    const SumoController& controller = controllers.first();
    QCOMPARE(controller.tlId(), 1);
    QCOMPARE(controller.sumoId(), QStringLiteral("C"));
    QCOMPARE(controller.programId(), QStringLiteral("0"));
    QCOMPARE(controller.kind(), SumoController::FixedTime);
    // The cycle is the sum of the two stages: (35 + 5) + (25 + 5) = 70.
    QCOMPARE(controller.cycle(), 70);
    QCOMPARE(controller.offset(), 10);
    const QList<SumoStage> stages = controller.stages();
    QCOMPARE(stages.size(), 2);
    // The groups are referred to by number: 1 is the east-west traffic and 3 the crossing :C_c0,
    // which is green with it. The other stage takes 2 and 4, so each of the four groups is green
    // in exactly one stage.
    QCOMPARE(stages.at(0).greenSignalGroups(), QList<int>({1, 3}));
    QCOMPARE(stages.at(0).name(), QStringLiteral("east-west"));
    QCOMPARE(stages.at(0).greenTime(), 35);
    QCOMPARE(stages.at(0).interstage(), 5);
    QCOMPARE(stages.at(1).greenSignalGroups(), QList<int>({2, 4}));
    QCOMPARE(stages.at(1).greenTime(), 25);
    QCOMPARE(stages.at(1).fullLength(), 30);
    // The program that runs is the controller itself; others of the same light hang below it as
    // further programs.
    QCOMPARE(controller.furtherPrograms().size(), 1);
    QCOMPARE(controller.furtherPrograms().first().programId(), QStringLiteral("night"));
    QCOMPARE(controller.furtherPrograms().first().kind(), SumoController::Off);
}

void tst_TesmoSumoReader::crossroadReport()
{
    SumoNetworkReader reader;
    QScopedPointer<Network> network(reader.read(crossroadNet, {}, nullptr));
    QVERIFY(network);
    const SumoReport report = reader.report();
    QCOMPARE(report.count(SumoReport::Junctions), 5);
    QCOMPARE(report.count(SumoReport::SignalisedJunctions), 1);
    QCOMPARE(report.count(SumoReport::TrafficLights), 1);
    QCOMPARE(report.count(SumoReport::RoadEdges), 8);
    // Eight edges give nine lanes: WC has two vehicle lanes and the others one each. The sidewalk
    // of WC is not counted here but under the skipped lanes.
    QCOMPARE(report.count(SumoReport::Lanes), 9);
    QCOMPARE(report.count(SumoReport::Connections), 14);
    QCOMPARE(report.count(SumoReport::Crosswalks), 2);
    QCOMPARE(report.count(SumoReport::Stops), 0);
    // The pairs link the number used in the output to SUMO's id, the one place where a user can
    // look up which controller file belongs to which light.
    QCOMPARE(report.trafficLights(), (QList<QPair<int, QString>>{{1, QStringLiteral("C")}}));

    const QString text = report.toText();
    // The line breaks on both sides make this match a whole line; without them "signalised
    // junctions: 5" or "junctions: 50" would pass too.
    QVERIFY2(text.contains(QStringLiteral("\njunctions: 5\n")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("\ntraffic light 1: C\n")));
    QVERIFY(text.contains(QStringLiteral("skipped walking areas: 2 (")));
    QVERIFY(text.contains(QStringLiteral("skipped sidewalk lanes: 1 (")));
    // SUMO runs the program loaded last; the earlier "night" program stays
    // in the controller file.
    QVERIFY(text.contains(QStringLiteral("traffic light 1 (C) runs program '0'; its controller file holds 1 further "
                                         "programs")));
}

void tst_TesmoSumoReader::directions_data()
{
    // Capital letters are SUMO's variants of a direction and fall together with the small ones.
    // Both "invalid" and a missing attribute are accepted as straight on, whereas
    // brokenNetwork_data() has an unknown letter that is refused.
    QTest::addColumn<QString>("dir");
    QTest::addColumn<int>("direction");
    QTest::newRow("s") << "s" << int(Connection::Straight);
    QTest::newRow("l") << "l" << int(Connection::Left);
    QTest::newRow("partly left") << "L" << int(Connection::Left);
    QTest::newRow("r") << "r" << int(Connection::Right);
    QTest::newRow("partly right") << "R" << int(Connection::Right);
    QTest::newRow("t") << "t" << int(Connection::UTurn);
    QTest::newRow("U-turn keeping left") << "T" << int(Connection::UTurn);
    QTest::newRow("invalid") << "invalid" << int(Connection::Straight);
    QTest::newRow("missing") << "" << int(Connection::Straight);
}

void tst_TesmoSumoReader::directions()
{
    QFETCH(QString, dir);
    QFETCH(int, direction);
    QTemporaryDir temp;
    const QString name = temp.filePath(QStringLiteral("turn.net.xml"));
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // For the empty row the whole attribute is left out, so that row tests a missing dir and not
    // an empty one.
    const QByteArray attribute = dir.isEmpty() ? QByteArray() : " dir=\"" + dir.toUtf8() + "\"";
    file.write(smallNet(goodLane, "<connection from=\"e\" to=\"f\" fromLane=\"0\" toLane=\"0\"" + attribute + "/>\n"));
    // Closing flushes the data, which must be on disk before the reader opens the file by its
    // name.
    file.close();
    SumoNetworkReader reader;
    QString error;
    QScopedPointer<Network> network(reader.read(name, {}, &error));
    QVERIFY2(network, qPrintable(error));
    // The movement from e to f turns back on the geometry of smallNet(), so a "Straight" in the
    // result shows that the dir attribute decides and not the shapes.
    Connection* c = connection(network.data(), QStringLiteral("e_0"), QStringLiteral("f_0"));
    QVERIFY(c);
    QCOMPARE(c->direction(), direction);
}

void tst_TesmoSumoReader::uncontrolledMovements()
{
    SumoNetworkReader reader;
    QString error;
    QScopedPointer<Network> network(reader.read(uncontrolledNet, {}, &error));
    QVERIFY2(network, qPrintable(error));

    // Only the two links that the program gives green form a signal group.
    const QList<Granule*> granules = network->findChildren<Granule*>();
    QCOMPARE(granules.size(), 1);
    const QList<SignalGroup*> groups = granules.first()->findChildren<SignalGroup*>();
    QCOMPARE(groups.size(), 1);
    // The name of a group lists the light and its link indexes, here 0 and 1.
    QCOMPARE(groups.first()->objectName(), QStringLiteral("C links 0 1"));
    // The lists hold pointers, so this compares identity and order: link 0 is WC_1 to CE_0 and
    // link 1 is EC_0 to CW_0.
    QCOMPARE(groups.first()->connections(),
             (QList<Connection*>{connection(network.data(), "WC_1", "CE_0"), connection(network.data(), "EC_0", "CW_0")}));

    // The free right turn, the rail crossing and the rail signal's track are
    // still movements, but their stop lines hold no signalised traffic; EC_0
    // keeps its line for its signalised through movement.
    for (const char* lane : {"WC_0", "NC_0", "QC_0"})
        QVERIFY2(!childNamed<Lane>(network.data(), QLatin1String(lane))->stopline()->isStopline(), lane);
    // One signalised movement is enough to make the end of a lane a stop line, whatever else
    // leaves the lane.
    for (const char* lane : {"WC_1", "EC_0"})
        QVERIFY2(childNamed<Lane>(network.data(), QLatin1String(lane))->stopline()->isStopline(), lane);
    // Losing the signal must not lose the movement, so the three connections are still looked for.
    QVERIFY(connection(network.data(), "WC_0", "CS_0"));
    QVERIFY(connection(network.data(), "NC_0", "CT_0"));
    QVERIFY(connection(network.data(), "QC_0", "CT_0"));

    // X has neither program nor link, and still counts as signalised.
    const SumoReport report = reader.report();
    // Junctions and lights are counted apart: C and X are signalised junctions, but only C has a
    // program and therefore a traffic light.
    QCOMPARE(report.count(SumoReport::SignalisedJunctions), 2);
    QCOMPARE(report.count(SumoReport::TrafficLights), 1);
    const QString text = report.toText();
    // Signals that could not be converted are named in the report, so that the missing groups do
    // not go unnoticed.
    QVERIFY2(text.contains(QStringLiteral("traffic light 'RS1' has no <tlLogic>: its 1 connections are not "
                                          "signalised")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("skipped signal links without green: 1 (")));
    QVERIFY(text.contains(QStringLiteral("skipped granules of traffic-light junctions: 1 (")));
}

void tst_TesmoSumoReader::programsFromAdditionalFiles()
{
    SumoNetworkReader reader;
    QString error;
    // The additional file is loaded after the network, and that order decides which program
    // replaces the other and which one runs.
    QScopedPointer<Network> network(reader.read(uncontrolledNet, {uncontrolledPrograms}, &error));
    QVERIFY2(network, qPrintable(error));

    // Program "0" of the additional file replaces the network's and, loaded
    // last, is the one that runs; "weekend" stays as a further program.
    const QList<SumoController> controllers = reader.controllers();
    QCOMPARE(controllers.size(), 1);
    const SumoController& running = controllers.first();
    QCOMPARE(running.programId(), QStringLiteral("0"));
    // 40 of green and 20 of interstage fill the cycle of 60. With a single stage, the interstage
    // leads from that stage back to itself.
    QCOMPARE(running.cycle(), 60);
    QCOMPARE(running.offset(), 5);
    QCOMPARE(running.stages().size(), 1);
    QCOMPARE(running.stages().first().name(), QStringLiteral("main"));
    QCOMPARE(running.stages().first().greenTime(), 40);
    QCOMPARE(running.stages().first().interstage(), 20);
    QCOMPARE(running.furtherPrograms().size(), 1);
    QCOMPARE(running.furtherPrograms().first().programId(), QStringLiteral("weekend"));
    QCOMPARE(running.furtherPrograms().first().cycle(), 60);
    // A further program belongs to the same light, so it carries the same number and adds nothing
    // to the count of traffic lights.
    QCOMPARE(running.furtherPrograms().first().tlId(), 1);
    QCOMPARE(reader.report().count(SumoReport::TrafficLights), 1);

    // The flow over the route distribution: 400 veh/h, three quarters
    // straight on.
    QScopedPointer<TrafficState> state(reader.takeTrafficState());
    QVERIFY(state);
    Edge* west = childNamed<Edge>(network.data(), QStringLiteral("WC"));
    QCOMPARE(state->inputFlow(west), 400);
    // The entries hold edge ids, which the network turns back into names. A map makes the
    // comparison independent of the order of the entries.
    QMap<QString, int> shares;
    for (const TrafficState::TurnEntry& entry : state->turnPercentages())
        shares.insert(network->findObject(entry.toEdgeId)->objectName(), entry.percent);
    // Of the 400 vehicles, 300 go on to CE and 100 turn to CS, which gives 75 and 25 percent.
    QCOMPARE(shares, (QMap<QString, int>{{"CE", 75}, {"CS", 25}}));
}

void tst_TesmoSumoReader::tramStopsAndLines()
{
    SumoNetworkReader reader;
    QString error;
    QScopedPointer<Network> network(reader.read(tramNet, {tramAdditional}, &error));
    QVERIFY2(network, qPrintable(error));

    Lane* trackEast = childNamed<Lane>(network.data(), QStringLiteral("AB_1"));
    QCOMPARE(trackEast->allowed(), Lane::VehicleClasses(Lane::Tram));
    // The neighbouring lane of the same edge must not admit trams, or the track would no longer be
    // the only place for them.
    QCOMPARE(childNamed<Lane>(network.data(), QStringLiteral("AB_0"))->allowed() & Lane::Tram, 0u);

    // Stops lie on their lane where SUMO's vehicles halt (endPos), with the
    // dwell time of the stops that the route makes there.
    const QList<PtStop*> stops = network->findChildren<PtStop*>();
    QCOMPARE(stops.size(), 2);
    QCOMPARE(stops.at(0)->objectName(), QStringLiteral("harbour"));
    // The lane is the parent of its stop, so the distance of 130 is measured along that lane.
    QCOMPARE(stops.at(0)->parent(), trackEast);
    QCOMPARE(stops.at(0)->distance(), 130.0);
    // The dwell time is a dynamic property, which property() finds by its name as text; a misspelt
    // name would give an invalid value, not an error.
    QCOMPARE(stops.at(0)->property("timeStop"), QVariant(25));
    QCOMPARE(stops.at(1)->objectName(), QStringLiteral("market"));
    QCOMPARE(stops.at(1)->parent()->objectName(), QStringLiteral("BC_1"));
    QCOMPARE(stops.at(1)->distance(), 70.0);
    QCOMPARE(stops.at(1)->property("timeStop"), QVariant(20));

    // Line 3 both ways: the eastbound flow and the westbound ptLine. The bus
    // line is left out.
    const QList<Route*> routes = network->routes();
    QCOMPARE(routes.size(), 2);
    // Keeps the order in which the route drives over its edges, which a set of names would lose.
    const auto edgeNames = [](Route* route) {
        QStringList result;
        for (Edge* edge : route->edges())
            result.append(edge->objectName());
        return result;
    };
    QCOMPARE(routes.at(0)->objectName(), QStringLiteral("tram3east"));
    QCOMPARE(routes.at(0)->allowedVehicles(), Lane::VehicleClasses(Lane::Tram));
    QCOMPARE(routes.at(0)->property("number"), QVariant(3));
    QCOMPARE(routes.at(0)->property("tramSchedule"), QVariant(600));
    QCOMPARE(routes.at(0)->property("speed"), QVariant(50));
    QCOMPARE(edgeNames(routes.at(0)), QStringList({"AB", "BC", "CD"}));
    QCOMPARE(routes.at(1)->objectName(), QStringLiteral("tram3west"));
    QCOMPARE(routes.at(1)->property("number"), QVariant(3));
    QCOMPARE(routes.at(1)->property("tramSchedule"), QVariant(600));
    // Where no speed is known the property stays unset. A default value would look like a real
    // speed to whoever reads it.
    QVERIFY(!routes.at(1)->property("speed").isValid());
    QCOMPARE(edgeNames(routes.at(1)), QStringList({"DC", "CB", "BA"}));
    // The link goes both ways: the route knows its edges, and each edge lists the route among its
    // attached objects.
    QVERIFY(childNamed<Edge>(network.data(), QStringLiteral("AB"))->attachedObjects().contains(routes.at(0)));

    const SumoReport report = reader.report();
    QCOMPARE(report.count(SumoReport::Stops), 2);
    QCOMPARE(report.count(SumoReport::Routes), 2);
    // Three flows are counted: east, north and west. The tram lines appear under the routes
    // instead.
    QCOMPARE(report.count(SumoReport::Flows), 3);
    const QString text = report.toText();
    // A stop that is not on a tram lane is dropped with a note and does not make the conversion
    // fail.
    QVERIFY2(text.contains(QStringLiteral("skipped stops: 1 (they are not on a tram lane)")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("skipped public-transport lines: 1 (only tram lines are converted)")));
    QVERIFY(text.contains(QStringLiteral("skipped <inductionLoop> elements: 1 (")));
}

void tst_TesmoSumoReader::trafficStateFromFlows()
{
    SumoNetworkReader reader;
    QScopedPointer<Network> network(reader.read(tramNet, {tramAdditional}, nullptr));
    QVERIFY(network);
    QScopedPointer<TrafficState> state(reader.takeTrafficState());
    QVERIFY(state);
    // The first call hands the state over to the caller, so a second call after the same read has
    // nothing left to give.
    QVERIFY(!reader.takeTrafficState());

    // 300 veh/h east and 100 north (100 vehicles in an hour) enter on AB,
    // 400 west (one every 9 s) on DC; the tram lines are no traffic.
    const auto id = [&network](const char* name) {
        return childNamed<Edge>(network.data(), QLatin1String(name))->id();
    };
    // Both entries come to 400, from 300 + 100 on AB and from 3600 s / 9 s on DC. CB gets 0
    // although the westbound flow drives over it, because a flow counts as input only on the edge
    // where it enters.
    QCOMPARE(state->inputFlow(childNamed<Edge>(network.data(), QStringLiteral("AB"))), 400);
    QCOMPARE(state->inputFlow(childNamed<Edge>(network.data(), QStringLiteral("DC"))), 400);
    QCOMPARE(state->inputFlow(childNamed<Edge>(network.data(), QStringLiteral("CB"))), 0);
    QVERIFY(state->hasTurnPercentage(id("AB"), id("BC")));
    // Every movement out of an edge that flows use gets its share, 0 when
    // no flow takes it.
    const QList<Edge::Connection*> movements = childNamed<Edge>(network.data(), QStringLiteral("AB"))->connections();
    QMap<QString, int> shares;
    for (Edge::Connection* movement : movements)
        shares.insert(movement->to()->objectName(), state->turnPercentage(movement));
    // Deleted before the comparison, since a failing QCOMPARE leaves the function at once and
    // would skip the cleanup.
    qDeleteAll(movements);
    // Of the 400 vehicles on AB, 300 go on to BC and 100 turn to BN: 75 and 25 percent.
    QCOMPARE(shares, (QMap<QString, int>{{"BC", 75}, {"BN", 25}}));
    // The westbound flow uses CB, so both ways out of CB have an entry, even BN, which it does not
    // take. No flow uses NB, so that edge has none.
    QVERIFY(state->hasTurnPercentage(id("CB"), id("BN")));
    QVERIFY(state->hasTurnPercentage(id("CB"), id("BA")));
    QVERIFY(!state->hasTurnPercentage(id("NB"), id("BA")));
}

void tst_TesmoSumoReader::withoutFlowsThereIsNoState()
{
    SumoNetworkReader reader;
    QScopedPointer<Network> network(reader.read(crossroadNet, {}, nullptr));
    QVERIFY(network);
    // Without flows the result is null and not an empty state, so a caller has to check it before
    // use.
    QVERIFY(!reader.takeTrafficState());
    QCOMPARE(reader.report().count(SumoReport::Flows), 0);
}

void tst_TesmoSumoReader::vehicleClasses_data()
{
    QTest::addColumn<QString>("allow");
    QTest::addColumn<QString>("disallow");
    QTest::addColumn<uint>("classes");

    // What a lane gets when SUMO states no permissions: road vehicles, bicycles and pedestrians,
    // but neither tram nor rail.
    const uint road = Lane::RoadVehicles | Lane::Bicycle | Lane::Pedestrian;
    // "-" stands for a missing attribute.
    QTest::newRow("no permissions: a road") << "-" << "-" << road;
    // The list does not mention trams, and still the lane gets none. Compare the shared tram lane
    // below: there the other rail classes are listed and tram is not, and that is what opens the
    // lane to trams.
    QTest::newRow("netgenerate's roads") << "-" << "pedestrian" << (road & ~uint(Lane::Pedestrian));
    QTest::newRow("roads without tracks")
        << "-" << "pedestrian tram rail_urban rail rail_electric rail_fast ship" << uint(Lane::RoadVehicles | Lane::Bicycle);
    QTest::newRow("shared tram lane") << "-" << "pedestrian rail_urban rail rail_electric rail_fast ship"
                                      << uint(Lane::RoadVehicles | Lane::Bicycle | Lane::Tram);
    QTest::newRow("tram track") << "tram" << "-" << uint(Lane::Tram);
    // Once allow is given, disallow is not applied at all: bus stands in both lists and stays
    // admitted.
    QTest::newRow("allow wins over disallow") << "bus taxi" << "bus" << uint(Lane::Bus | Lane::Taxi);
    // SUMO has more classes than this program, so several names can end in one class: truck and
    // trailer become Truck, moped becomes Motorcycle.
    QTest::newRow("several names, one class") << "truck trailer moped" << "-" << uint(Lane::Truck | Lane::Motorcycle);
    QTest::newRow("railway") << "rail_fast" << "-" << uint(Lane::Rail);
    QTest::newRow("allow all: a road") << "all" << "-" << road;
    QTest::newRow("disallow all: closed") << "-" << "all" << uint(Lane::Closed);
    // The names are known to SUMO but have no counterpart here. The lane ends up closed instead of
    // falling back to the defaults of a road.
    QTest::newRow("only classes without a counterpart") << "ship custom1" << "-" << uint(Lane::Closed);
    QTest::newRow("unknown name ignored") << "bus hovercraft" << "-" << uint(Lane::Bus);
}

void tst_TesmoSumoReader::vehicleClasses()
{
    QFETCH(QString, allow);
    QFETCH(QString, disallow);
    QFETCH(uint, classes);
    QStringList unknown;
    // A null pointer means that the attribute is missing, which is different from an attribute
    // that is present but empty.
    const Lane::VehicleClasses result = SumoVehicleClasses::fromPermissions(
        allow == QLatin1String("-") ? nullptr : &allow, disallow == QLatin1String("-") ? nullptr : &disallow,
        &unknown);
    QCOMPARE(uint(result), classes);
    // Only a name that SUMO does not define is reported. The names "ship" and "custom1" give no
    // class either, but they are known and must not appear in the list.
    QCOMPARE(unknown, allow.contains(QLatin1String("hovercraft")) ? QStringList{"hovercraft"} : QStringList());
}

void tst_TesmoSumoReader::numberForms_data()
{
    // The rows hold only the text, and each text is also the name of its row. The expected value
    // is worked out in the test itself, so a new form needs no result written beside it.
    QTest::addColumn<QString>("text");
    // The plain decimals that SUMO writes, read in place, and the forms that
    // go to Qt: each as QString::toDouble() reads it, or refused as it is.
    for (const char* text : {"100", "100.25", "-0.5", ".5", "5.", "1e2", "1.5E-3", "007", "+7",
                             "98.76543210987654321098765432109876543210", "1e400", "0x10", "1e", "--1",
                             "\u0661"})
        QTest::newRow(text) << QString::fromUtf8(text);
}

void tst_TesmoSumoReader::numberForms()
{
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("numbers.net.xml"));
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The text becomes the x of the second point of the shape, so a correct reading shows up as
    // the x of the lane's last point.
    file.write(smallNet("<lane id=\"e_0\" index=\"0\" speed=\"10\" length=\"100\" shape=\"0,0 "
                        + text.toUtf8() + ",0\"/>"));
    file.close();

    bool ok = false;
    // Qt's own conversion decides what is right: the reader must accept exactly the texts that Qt
    // accepts with a finite value, and give the same number.
    const double expected = text.toDouble(&ok);
    SumoNetworkReader reader;
    QString error;
    QScopedPointer<Network> network(reader.read(name, {}, &error));
    // The check for a finite value is separate from ok because a conversion may succeed and still
    // give infinity, which is no usable coordinate.
    if (!ok || !std::isfinite(expected)) {
        QVERIFY(!network);
        // The message quotes the whole point, text and ",0", because the point is what the reader
        // splits off before it looks at the numbers.
        QVERIFY2(error.endsWith(QStringLiteral(": the attribute \"shape\" holds '%1,0', which is not a point "
                                               "\"x,y\" or \"x,y,z\"").arg(text)),
                 qPrintable(error));
        return;
    }
    QVERIFY2(network, qPrintable(error));
    const Lane* lane = nullptr;
    // The network also holds the lane of edge f, so the lane is picked by its name.
    for (const Lane* candidate : network->findChildren<Lane*>()) {
        if (candidate->objectName() == QLatin1String("e_0"))
            lane = candidate;
    }
    QVERIFY(lane);
    QCOMPARE(lane->polyline().constLast().x(), expected);
}

void tst_TesmoSumoReader::brokenNetwork_data()
{
    // Each row has one fault. The expected text begins with the line number, to which the test
    // adds the file name and a colon.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected"); // after "FILE:"

    QTest::newRow("empty file") << QByteArray()
                                << "1: XML syntax error: the file ends in the middle of the document "
                                   "(Premature end of document.)";
    QTest::newRow("tag mismatch") << QByteArray("<net>\n<edge id=\"e\" from=\"a\" to=\"b\">\n</net>\n")
                                  << "3: XML syntax error: Opening and ending tag mismatch.";
    QTest::newRow("not a network") << QByteArray("<additional/>\n")
                                   << "1: not a SUMO network: the root element is <additional>, not <net>";
    QTest::newRow("lane without shape")
        << smallNet("<lane id=\"e_0\" index=\"0\" speed=\"10\" length=\"100\"/>")
        << "3: <lane id=\"e_0\"> lacks the attribute \"shape\"";
    QTest::newRow("speed not a number")
        << smallNet("<lane id=\"e_0\" index=\"0\" speed=\"fast\" length=\"100\" shape=\"0,0 100,0\"/>")
        << "3: <lane id=\"e_0\">: the attribute \"speed\" is not a number: 'fast'";
    QTest::newRow("infinite length")
        << smallNet("<lane id=\"e_0\" index=\"0\" speed=\"10\" length=\"inf\" shape=\"0,0 100,0\"/>")
        << "3: <lane id=\"e_0\">: the attribute \"length\" is not a number: 'inf'";
    QTest::newRow("point without y")
        << smallNet("<lane id=\"e_0\" index=\"0\" speed=\"10\" length=\"100\" shape=\"0,0 100\"/>")
        << "3: <lane id=\"e_0\">: the attribute \"shape\" holds '100', which is not a point \"x,y\" or \"x,y,z\"";
    // The id contains "%1" to show that it comes through unchanged: a message built with several
    // arg() calls in a row would put the next value into the id.
    QTest::newRow("negative index, an id like a placeholder")
        << smallNet("<lane id=\"e%1_0\" index=\"-1\" speed=\"10\" length=\"100\" shape=\"0,0 1,0\"/>")
        << "3: <lane id=\"e%1_0\">: the index -1 is negative";
    QTest::newRow("one-point shape")
        << smallNet("<lane id=\"e_0\" index=\"0\" speed=\"10\" length=\"100\" shape=\"0,0\"/>")
        << "3: <lane id=\"e_0\">: the shape has fewer than two points";
    // 99999999999 lies beyond the largest 32-bit int, 2147483647, and must be refused instead of
    // being cut down to some other index.
    QTest::newRow("index beyond int")
        << smallNet("<lane id=\"e_0\" index=\"99999999999\" speed=\"10\" length=\"100\" shape=\"0,0 1,0\"/>")
        << "3: <lane id=\"e_0\">: the attribute \"index\" is not an integer: '99999999999'";
    QTest::newRow("unknown function")
        << QByteArray("<net>\n<edge id=\"e\" function=\"bridge\"/>\n</net>\n")
        << "2: <edge id=\"e\">: unknown function 'bridge'";
    QTest::newRow("edge to an unknown junction")
        << QByteArray("<net>\n<junction id=\"a\" x=\"0\" y=\"0\"/>\n<edge id=\"e\" from=\"a\" to=\"z\">\n" + goodLane
                      + "\n</edge>\n</net>\n")
        << "3: <edge id=\"e\">: unknown junction 'z'";
    // Ids are shared by all edges, so even an internal edge, which becomes no road, may not reuse
    // the id of a road.
    QTest::newRow("second edge with one id")
        << smallNet(goodLane, "<edge id=\"e\" function=\"internal\"/>\n")
        << "10: a second edge with the id 'e'";
    QTest::newRow("connection to an unknown edge")
        << smallNet(goodLane, "<connection from=\"e\" to=\"g\" fromLane=\"0\" toLane=\"0\"/>\n")
        << "10: <connection from=\"e\" to=\"g\">: unknown edge 'g'";
    // Edge e has only lane 0, so the index 3 is a valid number that fits no lane.
    QTest::newRow("connection from a missing lane")
        << smallNet(goodLane, "<connection from=\"e\" to=\"f\" fromLane=\"3\" toLane=\"0\"/>\n")
        << "10: <connection from=\"e\" to=\"f\">: the edge 'e' has no lane 3";
    QTest::newRow("connection without toLane")
        << smallNet(goodLane, "<connection from=\"e\" to=\"f\" fromLane=\"0\"/>\n")
        << "10: <connection> lacks the attribute \"toLane\"";
    QTest::newRow("unknown direction")
        << smallNet(goodLane, "<connection from=\"e\" to=\"f\" fromLane=\"0\" toLane=\"0\" dir=\"x\"/>\n")
        << "10: <connection from=\"e\" to=\"f\">: unknown direction 'x'";
    QTest::newRow("link index beyond the states")
        << smallNet(goodLane, "<tlLogic id=\"b\" type=\"static\" programID=\"0\" offset=\"0\">\n"
                              "<phase duration=\"30\" state=\"G\"/>\n</tlLogic>\n"
                              "<connection from=\"e\" to=\"f\" fromLane=\"0\" toLane=\"0\" tl=\"b\" linkIndex=\"1\"/>\n")
        << "13: <connection>: link index 1 of traffic light 'b' is beyond the 1 signals of its program '0'";
    QTest::newRow("unknown signal state")
        << smallNet(goodLane, "<tlLogic id=\"b\" type=\"static\" programID=\"0\" offset=\"0\">\n"
                              "<phase duration=\"30\" state=\"q\"/>\n</tlLogic>\n"
                              "<connection from=\"e\" to=\"f\" fromLane=\"0\" toLane=\"0\" tl=\"b\" linkIndex=\"0\"/>\n")
        << "11: <tlLogic id=\"b\">: unknown signal state 'q'";
    QTest::newRow("states of different lengths")
        << smallNet(goodLane, "<tlLogic id=\"b\" type=\"static\" programID=\"0\" offset=\"0\">\n"
                              "<phase duration=\"30\" state=\"Gr\"/>\n<phase duration=\"30\" state=\"G\"/>\n</tlLogic>\n"
                              "<connection from=\"e\" to=\"f\" fromLane=\"0\" toLane=\"0\" tl=\"b\" linkIndex=\"0\"/>\n")
        << "12: <tlLogic id=\"b\">: the phases have states of different lengths (2 and 1)";
    // No connection uses this light, and its program is checked all the same.
    QTest::newRow("negative duration")
        << smallNet(goodLane, "<tlLogic id=\"b\" type=\"static\">\n<phase duration=\"-5\" state=\"G\"/>\n</tlLogic>\n")
        << "11: <tlLogic id=\"b\">: a phase with the negative duration -5";
    QTest::newRow("negative duration, an id like a placeholder")
        << smallNet(goodLane,
                    "<tlLogic id=\"b%1\" type=\"static\">\n<phase duration=\"-2.5\" state=\"G\"/>\n</tlLogic>\n")
        << "11: <tlLogic id=\"b%1\">: a phase with the negative duration -2.5";
    QTest::newRow("program without phases")
        << smallNet(goodLane, "<tlLogic id=\"b\" type=\"static\" programID=\"0\"/>\n"
                              "<connection from=\"e\" to=\"f\" fromLane=\"0\" toLane=\"0\" tl=\"b\" linkIndex=\"0\"/>\n")
        << "10: <tlLogic id=\"b\"> has no phases";
}

void tst_TesmoSumoReader::brokenNetwork()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("broken.net.xml"));
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    SumoNetworkReader reader;
    // The text set beforehand shows that a failing read replaces an old message and does not keep
    // it or add to it.
    QString error = QStringLiteral("stale");
    QVERIFY(!reader.read(name, {}, &error));
    QCOMPARE(error, name + QLatin1Char(':') + expected);
    // After a failure nothing of a half-read network may be left for the caller to pick up.
    QVERIFY(reader.controllers().isEmpty());
    QVERIFY(!reader.takeTrafficState());
}

void tst_TesmoSumoReader::brokenAdditional_data()
{
    // All rows are read together with the valid tram network, so names such as AB are real and
    // only the names meant to be unknown are missing.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected"); // after "FILE:"

    QTest::newRow("wrong root") << QByteArray("<net/>\n")
                                << "1: not a SUMO additional or route file: the root element is <net>, not "
                                   "<additional>, <add>, <routes>, <tlLogics> or <ptLines>";
    // AB is a real edge of the network, but it has no lane with index 7.
    QTest::newRow("stop on an unknown lane")
        << QByteArray("<additional>\n<busStop id=\"s\" lane=\"AB_7\" startPos=\"0\" endPos=\"10\"/>\n</additional>\n")
        << "2: <busStop id=\"s\">: unknown lane 'AB_7'";
    QTest::newRow("stop without lane")
        << QByteArray("<additional>\n<trainStop id=\"s\" startPos=\"0\"/>\n</additional>\n")
        << "2: <trainStop id=\"s\"> lacks the attribute \"lane\"";
    QTest::newRow("line on an unknown route")
        << QByteArray("<routes>\n<vType id=\"t\" vClass=\"tram\"/>\n"
                      "<flow id=\"l\" type=\"t\" route=\"nowhere\" line=\"3\" period=\"600\"/>\n</routes>\n")
        << "3: <flow id=\"l\">: unknown route 'nowhere'";
    QTest::newRow("line over an unknown edge")
        << QByteArray("<additional>\n<ptLine id=\"p\" line=\"3\" type=\"tram\" period=\"600\">\n"
                      "<route edges=\"AB XY\"/>\n</ptLine>\n</additional>\n")
        << "2: <ptLine id=\"p\">: unknown road edge 'XY'";
    QTest::newRow("flow over an unknown edge")
        << QByteArray("<routes>\n<flow id=\"f\" vehsPerHour=\"100\">\n<route edges=\"AB BQ\"/>\n</flow>\n</routes>\n")
        << "2: <flow id=\"f\">: unknown road edge 'BQ'";
    QTest::newRow("rate that is not a number")
        << QByteArray("<routes>\n<flow id=\"f\" period=\"exp(x)\" from=\"AB\"/>\n</routes>\n")
        << "2: <flow>: the attribute \"period\" is not a rate: 'exp(x)'";
}

void tst_TesmoSumoReader::brokenAdditional()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("broken.add.xml"));
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    SumoNetworkReader reader;
    QString error;
    QVERIFY(!reader.read(tramNet, {name}, &error));
    // The message begins with the additional file and not with the network, so the user is sent to
    // the file that holds the fault.
    QCOMPARE(error, name + QLatin1Char(':') + expected);
}

void tst_TesmoSumoReader::unreadableFiles()
{
    // One reader serves all three calls, so a failed read must not keep it from reporting the next
    // failure correctly.
    SumoNetworkReader reader;
    QString error;
    const QString missing = fixture(QStringLiteral("no-such.net.xml"));
    QVERIFY(!reader.read(missing, {}, &error));
    QCOMPARE(error, missing + QStringLiteral(": cannot read the file: No such file or directory"));

    // The network itself is fine here; one missing additional file is enough to make the whole
    // read fail.
    QVERIFY(!reader.read(crossroadNet, {missing}, &error));
    QCOMPARE(error, missing + QStringLiteral(": cannot read the file: No such file or directory"));

    // SUMO reads gzip-compressed networks; this reader says so instead of
    // reporting a syntax error.
    QTemporaryDir dir;
    const QString packed = dir.filePath(QStringLiteral("grid.net.xml.gz"));
    QFile file(packed);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // There is no network inside these few bytes. The reader has to recognise the format from the
    // start of the file, before any of it reaches the XML parser.
    file.write(QByteArray::fromHex("1f8b0800000000000003"));
    file.close();
    QVERIFY(!reader.read(packed, {}, &error));
    QCOMPARE(error, packed + QStringLiteral(": the file is compressed with gzip; unpack it first (gunzip)"));
}

// Inputs that would hang the XML reader or take memory out of proportion to
// the file; each is made here, none is kept in the source tree.
void tst_TesmoSumoReader::inputLimits_data()
{
    // The kind selects the branch in inputLimits() that makes the file, and any kind not named
    // there ends in the branch for nested entities.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected"); // after "FILE"

    QTest::newRow("FIFO") << "fifo" << ": cannot read the file: not a regular file (a FIFO)";
    // One byte over the limit: 1 GiB is 1073741824 bytes, so this also pins down the exact
    // boundary.
    QTest::newRow("beyond the size limit")
        << "sparse" << ": the file exceeds the limit of 1 GiB for a SUMO file (1073741825 bytes)";
    QTest::newRow("200000 attributes")
        << "attributes" << ":2: an element with more than 1000 attributes exceeds the limit of 1000 attributes "
                           "per element";
    // 4000 characters referenced 300,000 times: 1.2 G characters from a file
    // of about 3 MB.
    QTest::newRow("entity referenced 300000 times")
        << "entities" << ":3: the references to internal XML entities expand to more than 16777216 characters, "
                         "which exceeds the limit of 16777216 characters per file";
    // Each entity is ten times the one before: a has 10 characters, b 100, and so on up to j with
    // 10,000,000,000. The limit of 16777216 has to act on the expanded size, since the file itself
    // stays tiny.
    QTest::newRow("nested entities")
        << "laughs" << ":7: the references to internal XML entities expand to more than 16777216 characters, "
                       "which exceeds the limit of 16777216 characters per file";
}

void tst_TesmoSumoReader::inputLimits()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("input.net.xml"));
    if (kind == QLatin1String("fifo")) {
        // Opening a FIFO for reading normally blocks until somebody writes to it, so the reader
        // must look at the type of the file before it opens it; otherwise this test would hang.
        QCOMPARE(mkfifo(QFile::encodeName(name).constData(), 0600), 0);
    } else {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("sparse")) {
            // Only the size is set and no data is written, so on file systems with sparse files
            // the test needs hardly any disk space.
            QVERIFY(file.resize((qint64(1) << 30) + 1));
        } else if (kind == QLatin1String("attributes")) {
            // The names a0 to a199999 all differ, because a repeated attribute would be an XML
            // syntax error and hide the limit.
            QByteArray element = "<net>\n<edge";
            for (int i = 0; i < 200000; ++i)
                element += " a" + QByteArray::number(i) + "=\"1\"";
            file.write(element + "/>\n</net>\n");
        } else if (kind == QLatin1String("entities")) {
            file.write("<?xml version=\"1.0\"?>\n<!DOCTYPE net [<!ENTITY big \"" + QByteArray(4000, 'x')
                       + "\">]>\n<net>");
            // 1000 references written 300 times make 300,000. With 4000 characters each, the limit
            // is passed at the 4195th, long before the end of the file.
            const QByteArray references = QByteArray("&big;").repeated(1000);
            for (int i = 0; i < 300; ++i)
                file.write(references);
            file.write("</net>\n");
        } else {
            file.write("<?xml version=\"1.0\"?>\n<!DOCTYPE net [\n<!ENTITY a \"aaaaaaaaaa\">\n"
                       "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n");
            QByteArray last = "b";
            for (char c = 'c'; c <= 'j'; ++c) {
                file.write("<!ENTITY " + QByteArray(1, c) + " \"" + ("&" + last + ";").repeated(10) + "\">");
                last = QByteArray(1, c);
            }
            file.write("\n]>\n<net>&j;</net>\n");
        }
    }
    SumoNetworkReader reader;
    QString error;
    QVERIFY(!reader.read(name, {}, &error));
    QCOMPARE(error, name + expected);
    // The same limits hold for additional files.
    QVERIFY(!reader.read(crossroadNet, {name}, &error));
    QCOMPARE(error, name + expected);
}

// A file name is no message template: "%1" in it is kept as it is.
void tst_TesmoSumoReader::fileNameWithPlaceholders()
{
    // A real network is cut off in the middle to get a message with a line number, so that the
    // file name is followed by more text that a template could disturb.
    QFile source(crossroadNet);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray lines = source.readAll();
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("crossroad %1 %2.net.xml"));
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The first twelve lines: the file ends inside the first <edge>.
    int end = 0;
    for (int i = 0; i < 12; ++i)
        end = lines.indexOf('\n', end) + 1;
    file.write(lines.left(end));
    file.close();

    SumoNetworkReader reader;
    QString error;
    QVERIFY(!reader.read(name, {}, &error));
    QCOMPARE(error, name + QStringLiteral(":13: XML syntax error: the file ends in the middle of the document "
                                          "(Premature end of document.)"));
}

void tst_TesmoSumoReader::readingTwiceGivesTheSameNetwork()
{
    // Two separate readers start from nothing, so equal results show that ids and order do not
    // depend on earlier reads or on memory addresses.
    SumoNetworkReader first;
    SumoNetworkReader second;
    QScopedPointer<Network> a(first.read(tramNet, {tramAdditional}, nullptr));
    QScopedPointer<Network> b(second.read(tramNet, {tramAdditional}, nullptr));
    QVERIFY(a && b);
    QScopedPointer<TrafficState> stateA(first.takeTrafficState());
    QScopedPointer<TrafficState> stateB(second.takeTrafficState());
    // Comparing the written text covers the whole network and state at once, including the order
    // in which the objects are written.
    QCOMPARE(NetworkFile::write(a.data(), stateA.data()), NetworkFile::write(b.data(), stateB.data()));
    QCOMPARE(first.controllers(), second.controllers());
    QCOMPARE(first.report().toText(), second.report().toText());

    // A reader starts afresh on every read.
    QScopedPointer<Network> c(first.read(crossroadNet, {}, nullptr));
    QVERIFY(c);
    // The tram network read before had two stops, so a count of 0 shows that the reader carried
    // nothing over into the second report.
    QCOMPARE(first.report().count(SumoReport::Stops), 0);
    QCOMPARE(first.controllers().size(), 1);
}

QTEST_GUILESS_MAIN(tst_TesmoSumoReader)
#include "tst_tesmosumoreader.moc"
