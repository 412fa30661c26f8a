// A SUMO network through the whole chain: converted into a directory, read
// back from its network file and imported into a graph, as "kovra from-sumo"
// followed by "kovra graph" does it.

#include "sumofixtures.h"

#include "kovra.h"
#include "tesmoedge.h"
#include "tesmogranule.h"
#include "tesmonetwork.h"
#include "tesmonetworkfile.h"
#include "tesmonode.h"
#include "tesmostopline.h"
#include "tesmolane.h"
#include "tesmosumooutput.h"
#include "tesmosumoreader.h"
#include "tesmotrafficstate.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QScopedPointer>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Tesmo;

namespace {

using SumoFixtures::crossroadNet;
using SumoFixtures::tramAdditional;
using SumoFixtures::streetRunningLine;
using SumoFixtures::streetRunningNet;
using SumoFixtures::tramNet;
using SumoFixtures::tramThroughTrack;
using SumoFixtures::tramTurnaroundNet;
using SumoFixtures::uncontrolledNet;
using SumoFixtures::uncontrolledPrograms;

// The outcome of converting and importing one SUMO network.
struct Imported
{
    // The reader's counts and messages from the conversion, apart from the warnings below, which
    // come from building the graph.
    SumoReport report;
    QScopedPointer<Network> network; // as read back from network.json
    QStringList warnings;
    QJsonObject graph;               // the graph document
    QMap<QString, QJsonObject> nodes; // graph node data by id
    QList<QJsonObject> edges;         // graph edge data
};

// Takes one network through conversion, writing, reading back and graph building, and stops at the
// first step that fails with its reason in error. Result may then be partly filled. It must be
// freshly made, because warnings and edges are appended and nothing is cleared first.
bool import(const QString& netFile, const QStringList& additional, const QString& directory, Imported* result,
            QString* error)
{
    SumoNetworkReader reader;
    QScopedPointer<Network> converted(reader.read(netFile, additional, error));
    if (!converted)
        return false;
    // Taken after read(), which produces it, and owned here from then on. It may be null, and the
    // later steps allow for that.
    QScopedPointer<TrafficState> state(reader.takeTrafficState());
    if (!SumoOutput::writeDirectory(directory, converted.data(), state.data(), reader.controllers(), error))
        return false;
    // Copied into the result, because the reader ends with this function.
    result->report = reader.report();

    const QDir dir(directory);
    // From here on the network from the file is used and no longer the converted one, so anything
    // lost in writing or reading shows up in the graph. The tests also take their ids from this
    // object.
    result->network.reset(NetworkFile::read(dir.filePath(QStringLiteral("network.json")), nullptr, error));
    if (!result->network)
        return false;
    QScopedPointer<TrafficState> readState;
    // The state file is read just when the conversion gave a state. It is resolved against the
    // network read back, whose objects the graph is built from.
    if (state) {
        readState.reset(NetworkFile::readState(dir.filePath(QStringLiteral("state.json")), result->network.data(),
                                               error));
        if (!readState)
            return false;
    }

    KovraNet net;
    // Connected before loadTesmo(), or the warnings raised while loading would be lost.
    QObject::connect(&net, &KovraNet::warning, [result](const QString& text) { result->warnings.append(text); });
    // Without a state this passes a null pointer, and the graph is built from the network and the
    // controller files alone.
    if (!net.loadTesmo(result->network.data(), dir.filePath(QStringLiteral("config")), readState.data())) {
        *error = net.errorString();
        return false;
    }
    // The tests look at the exported JSON and not at the objects behind it, so the export is
    // covered too.
    result->graph = QJsonDocument::fromJson(net.toJson()).object();
    const QJsonArray content = result->graph.value(QStringLiteral("content")).toArray();
    for (const QJsonValue& value : content) {
        const QJsonObject element = value.toObject();
        const QJsonObject data = element.value(QStringLiteral("data")).toObject();
        // Elements of other groups are taken as edges. Nodes are kept by id because the tests look
        // them up through edge sources, trace entries and crossroad numbers.
        if (element.value(QStringLiteral("group")).toString() == QLatin1String("nodes"))
            result->nodes.insert(data.value(QStringLiteral("id")).toString(), data);
        else
            result->edges.append(data);
    }
    return true;
}

// Percentage of a connection edge as a number. An edge without a portion gives 0, since chopping
// an empty string does nothing and toInt() fails to 0.
int portion(const QJsonObject& edge)
{
    QString text = edge.value(QStringLiteral("portion")).toString();
    text.chop(1); // "70%"
    return text.toInt();
}

// The stop-line nodes of signalised stop lines, by crossroad id.
QMap<QString, QStringList> signalisedStopLines(const Imported& imported)
{
    // A crossroad without such nodes has no entry, so value() gives an empty list for it. Nodes of
    // type "bottleneck" are left out by the type check.
    QMap<QString, QStringList> result;
    for (const QJsonObject& node : imported.nodes) {
        if (node.value(QStringLiteral("type")).toString() == QLatin1String("stopline"))
            result[node.value(QStringLiteral("parent")).toString()].append(node.value(QStringLiteral("id")).toString());
    }
    return result;
}

// Stop-line node id -> the sum of the portions of the connection edges
// that leave it.
QMap<QString, int> portionSums(const Imported& imported)
{
    QMap<QString, int> sums;
    for (const QJsonObject& edge : imported.edges) {
        const QString source = edge.value(QStringLiteral("source")).toString();
        // Both tests are needed: the "c" picks the connection edges and the "sl" the stop-line
        // nodes as their source. Two edges of 75% and 25% from one node add up to 100. A node
        // without such edges is absent from the map, not present with 0.
        if (edge.value(QStringLiteral("id")).toString().startsWith(QLatin1Char('c')) && source.startsWith(QLatin1String("sl")))
            sums[source] += portion(edge);
    }
    return sums;
}

// Counts matches that do not overlap, scanning from left to right. A pattern that does not compile
// matches nothing and gives 0.
int countMatches(const QString& text, const QString& pattern)
{
    int count = 0;
    QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

} // namespace

// Each test converts into its own temporary directory and shares no state with the others. The
// fixture tests need no SUMO installation; netgenerateGrid makes its network with SUMO's
// netgenerate and is skipped without it.
class tst_SumoImport : public QObject
{
    Q_OBJECT

private slots:
    void signalisedCrossroad();
    void tramLine();
    void tramLineWithTurnarounds_data();
    void tramLineWithTurnarounds();
    void tramLinesWithoutRouteAreNamed();
    void uncontrolledMovementsAreBottlenecks();
    void netgenerateGrid_data();
    void netgenerateGrid();
};

// Checks one fixed-time crossroad in detail: its program, the greens of its four approaches, the
// portions of their connections and the ends of its two crosswalks.
void tst_SumoImport::signalisedCrossroad()
{
    QTemporaryDir temp;
    Imported imported;
    QString error;
    QVERIFY2(import(crossroadNet, {}, temp.path(), &imported, &error), qPrintable(error));
    QCOMPARE(imported.warnings, QStringList());
    QCOMPARE(imported.graph.value(QStringLiteral("crossCount")).toInt(), 1);

    // The node id is "cr" followed by the number of the traffic light, while the name is the id
    // used in the SUMO network.
    const QJsonObject crossroad = imported.nodes.value(QStringLiteral("cr1"));
    QCOMPARE(crossroad.value(QStringLiteral("name")).toString(), QStringLiteral("C"));
    // The sum of the two phase lengths checked below, 40 and 30. The 5 under "intertact" is
    // therefore part of the 40 and does not come on top.
    QCOMPARE(crossroad.value(QStringLiteral("cycleTime")).toInt(), 70);
    const QJsonArray phases = crossroad.value(QStringLiteral("programs")).toArray().first().toObject()
                                  .value(QStringLiteral("phases")).toArray();
    QCOMPARE(phases.size(), 2);
    QCOMPARE(phases.at(0).toObject().value(QStringLiteral("length")).toInt(), 40);
    QCOMPARE(phases.at(0).toObject().value(QStringLiteral("intertact")).toInt(), 5);
    QCOMPARE(phases.at(1).toObject().value(QStringLiteral("length")).toInt(), 30);

    // Four approaches, the two lanes from the west in one lane group, each
    // with its green in the stage of its direction.
    const QStringList stopLines = signalisedStopLines(imported).value(QStringLiteral("cr1"));
    QCOMPARE(stopLines.size(), 4);
    int eastWest = 0;
    int northSouth = 0;
    for (const QString& id : stopLines) {
        // The outer array is indexed by program and the inner one by phase, so this is the list of
        // greens in the first program.
        const QJsonArray green = imported.nodes.value(id).value(QStringLiteral("greenPhases")).toArray().first().toArray();
        QCOMPARE(green.size(), 2);
        // Exactly one of the two flags may be set: an approach that is green in both phases fails,
        // and so does one that never gets green.
        QVERIFY(green.at(0).toBool() != green.at(1).toBool());
        (green.at(0).toBool() ? eastWest : northSouth) += 1;
    }
    QCOMPARE(eastWest, 2);
    QCOMPARE(northSouth, 2);
    const QMap<QString, int> sums = portionSums(imported);
    // A stop line without connection edges gives 0 here and fails as well.
    for (const QString& id : stopLines)
        QCOMPARE(sums.value(id), 100);

    // Both crosswalks belong to the crossroad; each has its own stage.
    int walkEnds = 0;
    for (const QJsonObject& node : imported.nodes) {
        if (node.value(QStringLiteral("type")).toString() == QLatin1String("pedestrian")) {
            QCOMPARE(node.value(QStringLiteral("parent")).toString(), QStringLiteral("cr1"));
            ++walkEnds;
        }
    }
    // Two crosswalks with one node at each end.
    QCOMPARE(walkEnds, 4);
}

void tst_SumoImport::tramLine()
{
    QTemporaryDir temp;
    Imported imported;
    QString error;
    QVERIFY2(import(tramNet, {tramAdditional}, temp.path(), &imported, &error), qPrintable(error));
    QCOMPARE(imported.warnings, QStringList());
    QCOMPARE(imported.graph.value(QStringLiteral("crossCount")).toInt(), 2);

    // Sorted by node id. The order of the expected times and the use of firstKey() and lastKey()
    // below rest on that, so a fixture change that renumbers the stops can swap them.
    QMap<QString, int> stopTimes;
    for (const QJsonObject& node : imported.nodes) {
        if (node.value(QStringLiteral("type")).toString() == QLatin1String("tramstop"))
            stopTimes.insert(node.value(QStringLiteral("id")).toString(), node.value(QStringLiteral("timeStop")).toInt());
    }
    QCOMPARE(stopTimes.values(), QList<int>({25, 20}));

    // Line 3 runs both ways over the two signalised junctions.
    const QJsonArray routes = imported.graph.value(QStringLiteral("routes")).toArray();
    QCOMPARE(routes.size(), 1);
    const QJsonObject route = routes.first().toObject();
    QCOMPARE(route.value(QStringLiteral("routeName")).toInt(), 3);
    QVERIFY(route.contains(QStringLiteral("forward")));
    QVERIFY(route.contains(QStringLiteral("back")));
    // Node ids in the order of travel, as listed by the trace.
    QStringList forward;
    const QJsonArray trace = route.value(QStringLiteral("trace")).toObject().value(QStringLiteral("forward")).toArray();
    for (const QJsonValue& entry : trace)
        forward.append(entry.toObject().value(QStringLiteral("nodeId")).toString());
    // The trace runs between the first and the last signalised stop line:
    // the market stop between B and C is on it, the harbour before B not.
    QVERIFY2(forward.contains(stopTimes.lastKey()), qPrintable(forward.join(QLatin1Char(' '))));
    QVERIFY(!forward.contains(stopTimes.firstKey()));

    // The car flows reach the graph: 400 veh/h enter from the west and split
    // 75/25 at B.
    const Edge* west = nullptr;
    const QList<Edge*> edges = imported.network->edges();
    for (const Edge* edge : edges) {
        // Edges keep the SUMO id as object name, whereas the graph node is named after the numeric
        // id of the edge, so the edge has to be found first.
        if (edge->objectName() == QLatin1String("AB"))
            west = edge;
    }
    QVERIFY(west);
    // The entry node of an edge is "esn" plus the edge id. An unknown id gives an empty object,
    // and the comparison then fails with 0 instead of 400.
    const QJsonObject entry = imported.nodes.value(QStringLiteral("esn%1").arg(west->id()));
    QCOMPARE(entry.value(QStringLiteral("avgIntensity")).toInt(), 400);
    QList<int> split;
    for (const QJsonObject& edge : imported.edges) {
        const QJsonObject source = imported.nodes.value(edge.value(QStringLiteral("source")).toString());
        // Picks the connection edges that leave a stop line with the full 400 veh/h. Portions of
        // 75 and 25 then stand for 300 and 100 veh/h.
        if (source.value(QStringLiteral("type")).toString() == QLatin1String("stopline")
            && source.value(QStringLiteral("avgIntensity")).toInt() == 400
            && edge.value(QStringLiteral("id")).toString().startsWith(QLatin1Char('c'))) {
            split.append(portion(edge));
        }
    }
    std::sort(split.begin(), split.end());
    // Asks whether both values occur and not for an exact list, since other stop lines with the
    // same intensity may add portions of their own.
    QVERIFY2(split.contains(75) && split.contains(25), qPrintable(QString::number(split.size())));
}

void tst_SumoImport::tramLineWithTurnarounds_data()
{
    QTest::addColumn<QString>("net");
    QTest::addColumn<QString>("additional");
    // Expected number of connections in the report. It differs between the rows although both skip
    // two tram turnarounds.
    QTest::addColumn<int>("connections");
    // The cars keep their turnarounds beside the tram track.
    QTest::newRow("tram track") << tramTurnaroundNet << tramAdditional << 14;
    // Where trams share the lanes, the turnarounds at the dead ends go.
    QTest::newRow("shared road lanes") << streetRunningNet << streetRunningLine << 4;
}

void tst_SumoImport::tramLineWithTurnarounds()
{
    // With the turnarounds the tram lanes would be a ring without a first
    // node; each direction still gives its trace.
    QFETCH(QString, net);
    QFETCH(QString, additional);
    QFETCH(int, connections);
    QTemporaryDir temp;
    Imported imported;
    QString error;
    QVERIFY2(import(net, {additional}, temp.path(), &imported, &error), qPrintable(error));
    const QJsonArray routes = imported.graph.value(QStringLiteral("routes")).toArray();
    QCOMPARE(routes.size(), 1);
    const QJsonObject trace = routes.first().toObject().value(QStringLiteral("trace")).toObject();
    // A trace needs at least two nodes to lead anywhere. An absent direction gives an empty array
    // and fails here.
    QVERIFY(trace.value(QStringLiteral("forward")).toArray().size() >= 2);
    QVERIFY(trace.value(QStringLiteral("back")).toArray().size() >= 2);
    // The opening bracket closes off the number, so 20 or more could not match.
    QVERIFY(imported.report.toText().contains(QStringLiteral("skipped tram turnarounds: 2 (")));
    QCOMPARE(imported.report.count(SumoReport::Connections), connections);
}

// Tram lines that cannot become routes do not make the import fail. They are left out of the
// graph, and the report names each with its reason. The three lines of the fixture cover three
// different reasons.
void tst_SumoImport::tramLinesWithoutRouteAreNamed()
{
    QTemporaryDir temp;
    Imported imported;
    QString error;
    QVERIFY2(import(tramNet, {tramThroughTrack}, temp.path(), &imported, &error), qPrintable(error));
    // The key may be missing or hold an empty array; both mean that the graph has no routes.
    QVERIFY(!imported.graph.contains(QStringLiteral("routes"))
            || imported.graph.value(QStringLiteral("routes")).toArray().isEmpty());
    const QString text = imported.report.toText();
    // Names the lane the line starts on and the lane leading into it, which tells the user where
    // the line would have to begin.
    QVERIFY2(text.contains(QStringLiteral("tram line 5 (tram5) is no route of the graph: it begins on lane BC_1, "
                                          "which other lanes with trams lead into (AB_1)")),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("tram line 6 (tram6) is no route of the graph: it passes no signalised "
                                         "junction")));
    QVERIFY(text.contains(QStringLiteral("tram line 7 (tram7) is no route of the graph: it passes only one "
                                         "signalised junction")));
    QVERIFY(text.contains(QStringLiteral("skipped tram lines: 3 (")));
}

void tst_SumoImport::uncontrolledMovementsAreBottlenecks()
{
    QTemporaryDir temp;
    Imported imported;
    QString error;
    QVERIFY2(import(uncontrolledNet, {uncontrolledPrograms}, temp.path(), &imported, &error), qPrintable(error));
    QCOMPARE(imported.warnings, QStringList());
    // Goes from a SUMO lane id to the lane's stop line and on to the graph node "sl" plus its id.
    // An unknown lane, or a stop line without a node of its own, gives an empty string, so a
    // misspelt id fails the comparison and does not pass unnoticed.
    const auto nodeType = [&imported](const char* lane) {
        // findChildren() searches the whole object tree, so lanes are found however deep they sit
        // below the network.
        const QList<Lane*> lanes = imported.network->findChildren<Lane*>();
        for (const Lane* candidate : lanes) {
            if (candidate->objectName() == QLatin1String(lane)) {
                return imported.nodes.value(QStringLiteral("sl%1").arg(candidate->stopline()->id()))
                    .value(QStringLiteral("type"))
                    .toString();
            }
        }
        return QString();
    };
    QCOMPARE(nodeType("WC_1"), QStringLiteral("stopline"));
    QCOMPARE(nodeType("EC_0"), QStringLiteral("stopline"));
    // WC_0 and WC_1 are lanes of the same edge by SUMO's naming, so the type is decided for the
    // lane and not for the whole approach.
    QCOMPARE(nodeType("WC_0"), QStringLiteral("bottleneck"));
    QCOMPARE(nodeType("NC_0"), QStringLiteral("bottleneck"));
    QCOMPARE(nodeType("QC_0"), QStringLiteral("bottleneck"));
}

void tst_SumoImport::netgenerateGrid_data()
{
    QTest::addColumn<QString>("type");
    // The name of the program type in the written controller file, which need not be SUMO's:
    // "static" there becomes "fixed" here.
    QTest::addColumn<QString>("programType");
    QTest::newRow("fixed time") << "static" << "fixed";
    QTest::newRow("actuated") << "actuated" << "actuated";
}

// Imports a generated grid and compares the result with counts taken from the network text itself.
// Which junctions get signals is left to netgenerate, so no exact number of lights is written down
// here.
void tst_SumoImport::netgenerateGrid()
{
    QFETCH(QString, type);
    QFETCH(QString, programType);
    const QString netgenerate = QStandardPaths::findExecutable(QStringLiteral("netgenerate"));
    if (netgenerate.isEmpty())
        QSKIP("netgenerate (Debian package sumo) is not installed");

    QTemporaryDir temp;
    const QString netFile = temp.filePath(QStringLiteral("grid.net.xml"));
    QProcess process;
    // With standard error merged in, readAll() below can show netgenerate's reason when it fails.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A grid of five by five junctions, 100 m apart, with two lanes per direction, sidewalks and
    // crossings. The fixed seed keeps the network the same from run to run.
    process.start(netgenerate, {"--grid", "--grid.number", "5", "--grid.length", "100", "--default.lanenumber", "2",
                                "--tls.guess", "true", "--tls.default-type", type, "--sidewalks.guess", "true",
                                "--crossings.guess", "true", "--seed", "1", "-o", netFile});
    QVERIFY(process.waitForFinished(120000));
    QVERIFY2(process.exitCode() == 0, process.readAll().constData());

    Imported imported;
    QString error;
    // Converted into a subdirectory, which keeps the written files apart from the grid file that
    // is read again below.
    QVERIFY2(import(netFile, {}, temp.filePath(QStringLiteral("out")), &imported, &error), qPrintable(error));
    QCOMPARE(imported.warnings, QStringList());

    // The counts of the report match the SUMO network.
    QFile file(netFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // A set, because a traffic light with several programs has several tlLogic elements with the
    // same id and must count once.
    QSet<QString> lights;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("<tlLogic id=\"([^\"]+)\"")).globalMatch(text);
    while (it.hasNext())
        lights.insert(it.next().captured(1));
    // The inner junctions of a five by five grid are three by three, which makes nine.
    QVERIFY(lights.size() >= 9);
    // SUMO's internal junctions have ids that begin with a colon and are not counted: "A0"
    // matches, ":A0_0" does not.
    const int junctions = countMatches(text, QStringLiteral("<junction id=\"[^:][^\"]*\""));
    QCOMPARE(imported.report.count(SumoReport::Junctions), junctions);
    QCOMPARE(imported.report.count(SumoReport::TrafficLights), lights.size());
    QCOMPARE(imported.report.count(SumoReport::Crosswalks), countMatches(text, QStringLiteral("function=\"crossing\"")));
    QCOMPARE(imported.report.trafficLights().size(), lights.size());

    // One crossroad per traffic light, running the converted program.
    QCOMPARE(imported.graph.value(QStringLiteral("crossCount")).toInt(), lights.size());
    // The lights must be numbered from 1 without gaps, as the same number names the crossroad node
    // and the controller file.
    for (int tlId = 1; tlId <= lights.size(); ++tlId) {
        const QJsonObject crossroad = imported.nodes.value(QStringLiteral("cr%1").arg(tlId));
        QVERIFY2(!crossroad.isEmpty(), qPrintable(QString::number(tlId)));
        const QJsonArray phases = crossroad.value(QStringLiteral("programs")).toArray().first().toObject()
                                      .value(QStringLiteral("phases")).toArray();
        QVERIFY(phases.size() >= 2);
        // Read straight from disk, so the program type is checked as the conversion wrote it and
        // not as the graph shows it.
        QFile config(temp.filePath(QStringLiteral("out/config/") + SumoOutput::controllerFileName(tlId)));
        QVERIFY(config.open(QIODevice::ReadOnly));
        const QJsonObject program = QJsonDocument::fromJson(config.readAll()).object()
                                        .value(QStringLiteral("programs")).toArray().first().toObject();
        QCOMPARE(program.value(QStringLiteral("type")).toString(), programType);
    }

    // The lanes of every approach to a traffic light show the same signals,
    // so each approach is one lane group with one stop-line node.
    QMap<int, int> approaches;
    const QList<Edge*> edges = imported.network->edges();
    for (const Edge* edge : edges) {
        // An end node without a granule has no traffic light, so its edges are passed over.
        if (edge->end()->granule())
            ++approaches[edge->end()->granule()->tlId()];
    }
    const QMap<QString, QStringList> stopLines = signalisedStopLines(imported);
    // Each light has at least one stop-line node. The loop below does not show this for a light
    // that no edge leads to.
    QCOMPARE(stopLines.size(), lights.size());
    // An inner junction with four incoming edges must have four stop-line nodes. Eight would mean
    // that the two lanes of an approach were not put into one group.
    for (auto a = approaches.constBegin(); a != approaches.constEnd(); ++a)
        QCOMPARE(stopLines.value(QStringLiteral("cr%1").arg(a.key())).size(), a.value());

    // The portions of each lane group's connections add up to 100.
    const QMap<QString, int> sums = portionSums(imported);
    // Without this the loop would pass on an empty map without having checked anything.
    QVERIFY(!sums.isEmpty());
    for (auto s = sums.constBegin(); s != sums.constEnd(); ++s)
        QVERIFY2(s.value() == 100, qPrintable(QStringLiteral("%1: %2").arg(s.key()).arg(s.value())));
}

// The imports need an event-free QCoreApplication at most, so no display is required to run them.
QTEST_GUILESS_MAIN(tst_SumoImport)
#include "tst_sumoimport.moc"
