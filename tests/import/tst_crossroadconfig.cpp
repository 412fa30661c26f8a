/*
 * Checks how a crossroad is built from a signalised junction of the road network and the
 * controller configuration file that belongs to it. A test copies a fixture into a temporary
 * directory under the name the lookup expects, builds a Junction with the same controller number,
 * and makes a crossroad from the junction's granule inside a fresh net. The result is then read
 * back through fields() and the crossroad's own getters, or, for a failure, through the error
 * string and the absence of crossroads under the net. File name, junction and messages are tied
 * together by the controller number, so the three must agree within a test row.
 */
#include "controllerfiles.h"
#include "crossroadconfig.h"
#include "kovra.h"
#include "kovratestbuilder.h"

#include "cnfcontroller.h"
#include "cnfnative.h"
#include "cnfprogram.h"

#include "tesmoconnection.h"
#include "tesmocrosswalk.h"
#include "tesmoedge.h"
#include "tesmogranule.h"
#include "tesmolane.h"
#include "tesmonetwork.h"
#include "tesmonode.h"
#include "tesmosignalgroup.h"
#include "tesmostopline.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// KOVRA_TEST_DATA has to be a string literal, because it is joined to the path at compile time.
// The slash at the end lets callers append a bare fixture name.
const QString fixtureDir = QStringLiteral(KOVRA_TEST_DATA "/import/cnf/");

using KovraTest::fields;

// "number/intertact/minLength/length/tag" for each phase, in program order.
QStringList phaseList(KovraCrossroad* crossroad)
{
    // One string per phase lets a single QCOMPARE check five fields and the order of the phases,
    // and a mismatch shows readable text. The tag is filled in last, so a percent sign in it
    // cannot be taken for a place marker by a later arg().
    QStringList result;
    const QList<KovraPhase> phases = fields(crossroad).phases;
    for (const KovraPhase& phase : phases) {
        result << QStringLiteral("%1/%2/%3/%4/%5")
                      .arg(phase.number).arg(phase.intertact).arg(phase.minLength)
                      .arg(phase.length).arg(phase.tag);
    }
    return result;
}

// Builds the expected value for greenPhases(), where index 0 stands for phase 1. The parentheses
// of the call also keep the commas of the braced list from splitting the arguments of the QCOMPARE
// macro.
QJsonArray flags(std::initializer_list<bool> values)
{
    QJsonArray array;
    for (bool value : values)
        array.append(value);
    return array;
}

// Copies a controller fixture into `dir` under `name`.
bool install(const QString& dir, const QString& fixture, const QString& name)
{
    // QFile::copy() does not overwrite: it returns false when the target exists or the fixture is
    // missing. Callers check the result, so a broken setup is not mistaken for a failed lookup.
    return QFile::copy(fixtureDir + fixture, QDir(dir).filePath(name));
}

// The crossroad as KovraCrossroad::fromGranule() makes it, or with
// `wholeImport` as an import makes it, its configuration directory opened
// once for all junctions.
KovraCrossroad* crossroadFor(Tesmo::Granule* granule, KovraNet* net, const QString& dir, bool wholeImport,
                             QString* error)
{
    if (!wholeImport)
        return KovraCrossroad::fromGranule(granule, net, dir, error);
    // The directory is opened before the crossroad is made, and `files` lives until the call has
    // returned. Tests that run both ways expect the same crossroad or the same error text from
    // each.
    Kovra::ControllerFiles files(dir);
    files.open();
    return Kovra::crossroadFromGranule(granule, net, files, error, nullptr);
}

// A signalised junction whose granule has the signal groups
//   1: two connections from stop line 13, and crosswalk 50
//   2: a connection from stop line 14
//   3: a connection from stop line 15 and one without a start line; this
//      group sits one level further down the object tree
//   11: crosswalk 51
struct Junction
{
    // The order of these members matters: `node` is created with the address of `network`, and
    // `granule` with `node`. Members are initialised in the order of declaration, so moving
    // `granule` up would hand it a pointer not yet set.
    Tesmo::Network network;
    Tesmo::Node* node = new Tesmo::Node(1, &network);
    Tesmo::Granule* granule;

    explicit Junction(int tlId)
        : granule(new Tesmo::Granule(2, tlId, node))
    {
        node->setType(Tesmo::Node::TrafficLight);
        auto* exitEdge = new Tesmo::Edge(3, node, new Tesmo::Node(4, &network), &network);
        auto* exitLane = new Tesmo::Lane(5, exitEdge);
        auto* exitStart = new Tesmo::Stopline(6, exitLane, Tesmo::Stopline::StartLine);
        auto* approach = new Tesmo::Edge(7, new Tesmo::Node(8, &network), node, &network);
        QList<Tesmo::Stopline*> stoplines;
        for (int id : {13, 14, 15}) {
            auto* lane = new Tesmo::Lane(id + 100, approach);
            stoplines << new Tesmo::Stopline(id, lane, Tesmo::Stopline::StopLine);
        }
        auto* walk50 = new Tesmo::CrossWalk(50, node);
        auto* walk51 = new Tesmo::CrossWalk(51, node);

        // The second number is the one that counts for the crossroad: it becomes the key in
        // signalGroupMap and the "1" in the name "sg1". The first, 201, does not turn up in the
        // expected values.
        auto* group1 = new Tesmo::SignalGroup(201, 1, granule);
        group1->addConnection(new Tesmo::Connection(301, stoplines[0], exitStart, node));
        group1->addConnection(new Tesmo::Connection(302, stoplines[0], exitStart, node));
        group1->addCrossWalk(walk50);
        auto* group2 = new Tesmo::SignalGroup(202, 2, granule);
        group2->addConnection(new Tesmo::Connection(303, stoplines[1], exitStart, node));
        auto* group3 = new Tesmo::SignalGroup(203, 3, granule);
        group3->addConnection(new Tesmo::Connection(304, stoplines[2], exitStart, node));
        group3->addConnection(new Tesmo::Connection(305, nullptr, exitStart, node));
        group3->setParent(new QObject(granule));
        auto* group11 = new Tesmo::SignalGroup(211, 11, granule);
        group11->addCrossWalk(walk51);
    }
};

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot whose name ends in _data is
// not a test itself but fills the table for the slot of the same name, which then runs once per
// row.
class tst_CrossroadConfig : public QObject
{
    Q_OBJECT
private slots:
    void programFromGranule_data();
    void programFromGranule();
    void actuatedProgram();

    void configLookup_data();
    void configLookup();
    void configLookupPastNonFiles_data();
    void configLookupPastNonFiles();
    void configDirNamedLikeConfigFile();

    void failures_data();
    void failures();
    void failedSetConfigChangesNothing();
};

void tst_CrossroadConfig::programFromGranule_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("granuleName");
    QTest::addColumn<QString>("name");

    QTest::newRow("cnf file") << "coordinated-program-after-flashing.cnf" << "dat00030.cnf"
                              << "Main / Station" << "Main / Station";
    // The replacement name takes the controller number 30, not the granule's own object id, which
    // is 2 in Junction.
    QTest::newRow("json file, unnamed granule") << "coordinated-program-after-flashing.json"
                                                << "dat00030.json" << "" << "granule 30";
}

void tst_CrossroadConfig::programFromGranule()
{
    QFETCH(QString, fixture);
    QFETCH(QString, fileName);
    QFETCH(QString, granuleName);
    QFETCH(QString, name);

    QTemporaryDir dir;
    QVERIFY(install(dir.path(), fixture, fileName));
    Junction junction(30);
    junction.granule->setObjectName(granuleName);
    junction.granule->setPosition(QPointF(12.5, -30.04));

    KovraNet net;
    // The string starts with old text, so the check further down shows that a success clears it
    // and does not merely leave it alone.
    QString error = QStringLiteral("left from before");
    KovraCrossroad* crossroad = KovraCrossroad::fromGranule(junction.granule, &net, dir.path(), &error);
    QVERIFY2(crossroad, qPrintable(error));
    QVERIFY(error.isEmpty());
    // The net is the parent and therefore deletes the crossroad, so the test must not delete it.
    QCOMPARE(crossroad->parent(), &net);

    const KovraTest::CrossroadFields d = fields(crossroad);
    QCOMPARE(crossroad->id(), QStringLiteral("cr30"));
    QCOMPARE(d.name, name);
    // Positions are scaled by ten, the y axis is turned over and the result is a whole number:
    // 12.5 becomes 125, and -30.04 becomes 300.4 and then 300.
    QCOMPARE(d.position, QPoint(125, 300));

    // The coordinated program, the second of three.
    QCOMPARE(d.programName, QStringLiteral("prog2"));
    QCOMPARE(crossroad->cycleTime(), 90);
    QCOMPARE(d.offset, 70);
    // The minimum is raised to the interstage time + 2; recall and minGreen
    // do not count outside vehicle-actuated programs.
    QCOMPARE(phaseList(crossroad), (QStringList{QStringLiteral("1/5/7/30/ph1"),
                                                QStringLiteral("2/5/9/25/Side"),
                                                QStringLiteral("3/2/4/20/ph3")}));

    // Every connection adds its start line, repeats included; a connection
    // without a start line adds nothing.
    QCOMPARE(d.signalGroupMap.values(1), (QList<int>{50, 13, 13}));
    // values() lists the entry inserted last first. The 50 in front of the two 13s above therefore
    // shows that a group's crosswalks are entered after its connections; changing that order would
    // break the comparison.
    QCOMPARE(d.signalGroupMap.values(2), QList<int>{14});
    QCOMPARE(d.signalGroupMap.values(3), QList<int>{15});
    QCOMPARE(d.signalGroupMap.values(11), QList<int>{51});
    // The sum of the lists above: 3 + 1 + 1 + 1. It would catch an entry under a group number that
    // is not queried here, or one for the connection without a start line.
    QCOMPARE(d.signalGroupMap.size(), 6);

    // Groups 1 and 2 are green in phases 1 and 3, group 3 in phase 2; group
    // 9, which the junction does not have, adds nothing.
    QCOMPARE(d.greenMap.values(13), (QList<int>{3, 3, 1, 1}));
    QCOMPARE(d.greenMap.values(50), (QList<int>{3, 1}));
    QCOMPARE(d.greenMap.values(14), (QList<int>{3, 1}));
    QCOMPARE(d.greenMap.values(15), QList<int>{2});
    QCOMPARE(d.greenMap.size(), 9);

    QCOMPARE(crossroad->greenPhases(13), flags({true, false, true}));
    QCOMPARE(crossroad->greenPhases(15), flags({false, true, false}));
    QCOMPARE(crossroad->greenPhases(50), flags({true, false, true}));
    // Group 11 is green in no phase. The answer is still an array with one false per phase, not an
    // empty one.
    QCOMPARE(crossroad->greenPhases(51), flags({false, false, false}));
    QCOMPARE(crossroad->stoplineName(13), QStringLiteral("sg1"));
    QCOMPARE(crossroad->stoplineName(51), QStringLiteral("sg11"));
}

void tst_CrossroadConfig::actuatedProgram()
{
    QTemporaryDir dir;
    QVERIFY(install(dir.path(), QStringLiteral("actuated-recall-and-min-green.cnf"),
                    QStringLiteral("dat00031.cnf")));
    Junction junction(31);

    KovraNet net;
    QString error;
    KovraCrossroad* crossroad = KovraCrossroad::fromGranule(junction.granule, &net, dir.path(), &error);
    QVERIFY2(crossroad, qPrintable(error));
    QCOMPARE(fields(crossroad).programName, QStringLiteral("Night"));
    QCOMPARE(crossroad->cycleTime(), 70);
    // The walk phase is skipped without using up a number. minGreen 0 keeps
    // the minimum 8, minGreen 3 replaces it and minGreen 12 raises it.
    QCOMPARE(phaseList(crossroad), (QStringList{QStringLiteral("1/3/8/20/ph1"),
                                                QStringLiteral("2/0/3/20/ph2"),
                                                QStringLiteral("3/4/12/20/Left turn")}));
    // Three flags, one per served phase: the skipped walk phase takes no place in the array, so
    // index and phase number stay in step.
    QCOMPARE(crossroad->greenPhases(13), flags({true, false, false}));
    QCOMPARE(crossroad->greenPhases(14), flags({false, true, false}));
    QCOMPARE(crossroad->greenPhases(15), flags({false, false, true}));
    // The crosswalk is green only in the phase that is not served.
    QCOMPARE(crossroad->greenPhases(51), flags({false, false, false}));
    // The flags cover only the served phases, so an entry left behind under some other phase
    // number might not show in them. The map is therefore checked directly.
    QVERIFY(!fields(crossroad).greenMap.contains(51));
}

void tst_CrossroadConfig::configLookup_data()
{
    QTest::addColumn<int>("tlId");
    QTest::addColumn<QStringList>("files"); // pairs: fixture, installed name
    QTest::addColumn<QString>("programName"); // empty: no file found

    const QString cnf = QStringLiteral("program-named-from-cnf.cnf");
    const QString json = QStringLiteral("program-named-from-json.json");
    // The number is filled with zeros to five characters, so 7 is looked up as "00007".
    QTest::newRow("zero-filled cnf") << 7 << QStringList{cnf, "dat00007.cnf"} << "from cnf";
    QTest::newRow("json when cnf is missing") << 7 << QStringList{json, "dat00007.json"} << "from json";
    // The .json is installed first, so the expected result cannot come from the order in which the
    // files were created.
    QTest::newRow("cnf before json") << 7 << QStringList{json, "dat00007.json", cnf, "dat00007.cnf"}
                                     << "from cnf";
    // Five is a minimum width, not a limit: 123456 keeps its six digits.
    QTest::newRow("six digits") << 123456 << QStringList{cnf, "dat123456.cnf"} << "from cnf";
    QTest::newRow("five digits exactly") << 12345 << QStringList{json, "dat12345.json"} << "from json";
    QTest::newRow("zero") << 0 << QStringList{cnf, "dat00000.cnf"} << "from cnf";
    QTest::newRow("the largest id") << 2147483647 << QStringList{json, "dat2147483647.json"} << "from json";
    // The minus sign counts towards the five characters and stays in front of the zeros, which
    // gives "-0007".
    QTest::newRow("a negative id") << -7 << QStringList{cnf, "dat-0007.cnf"} << "from cnf";
    QTest::newRow("not zero-filled") << 7 << QStringList{cnf, "dat7.cnf", json, "dat7.json"} << "";
    QTest::newRow("other controller") << 8 << QStringList{cnf, "dat00007.cnf"} << "";
    QTest::newRow("a .cnf in capitals is another name")
        << 7 << QStringList{cnf, "DAT00007.CNF", json, "dat00007.json"} << "from json";
    // The odd neighbour shares the prefix and the suffix with real configuration files but has no
    // number between them. It has to be passed over without disturbing the lookup of controller 7.
    QTest::newRow("beside a name beyond ASCII") << 7 << QStringList{cnf, "dat\u00e4.cnf", json, "dat00007.json"}
                                                << "from json";
}

void tst_CrossroadConfig::configLookup()
{
    QFETCH(int, tlId);
    QFETCH(QStringList, files);
    QFETCH(QString, programName);

    QTemporaryDir dir;
    // Takes the list two entries at a time; the bound i + 1 keeps the second access inside the
    // list.
    for (int i = 0; i + 1 < files.count(); i += 2)
        QVERIFY(install(dir.path(), files.at(i), files.at(i + 1)));
    Junction junction(tlId);

    // The junction is shared by both rounds, but the net is new in each. A crossroad made in the
    // first round thus cannot upset the check in the second that the net has none.
    for (const bool wholeImport : {false, true}) {
        KovraNet net;
        QString error;
        KovraCrossroad* crossroad = crossroadFor(junction.granule, &net, dir.path(), wholeImport, &error);
        if (programName.isEmpty()) {
            QVERIFY(!crossroad);
            // The message carries the plain controller number, 7 and not 00007, unlike the file
            // name.
            QCOMPARE(error, QStringLiteral("Configuration file for granule %1 not exists").arg(tlId));
            QVERIFY(net.findChildren<KovraCrossroad*>().isEmpty());
            continue;
        }
        QVERIFY2(crossroad, qPrintable(error));
        QCOMPARE(fields(crossroad).programName, programName);
        QCOMPARE(crossroad->id(), QStringLiteral("cr%1").arg(tlId));
    }
}

void tst_CrossroadConfig::configLookupPastNonFiles_data()
{
    // What stands at dat00007.cnf and at dat00007.json: "file" the .json
    // fixture, "dir" a directory, "fifo" a FIFO without a writer, "gone" a
    // symbolic link to nothing, "" nothing.
    QTest::addColumn<QString>("cnf");
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("message"); // %1 the path; empty: read from the .json

    QTest::newRow("a link to nothing is no file") << "gone" << "file" << "";
    // A directory under the .cnf name counts as present, so the lookup stops with an error
    // although a readable .json lies beside it. Only a name that leads to nothing, as in the row
    // above, lets the .json have its turn.
    QTest::newRow("a directory is there") << "dir" << "file"
                                          << "Cannot read configuration file %1: not a regular file (a directory)";
    // Opening a FIFO for reading normally blocks until a writer appears. If the code opened it
    // before checking its kind, this row would hang instead of failing.
    QTest::newRow("a FIFO is there, and nothing waits for it")
        << "fifo" << "file" << "Cannot read configuration file %1: not a regular file (a FIFO)";
    QTest::newRow("a .json that is a directory") << "" << "dir"
                                                 << "Cannot read configuration file %1: not a regular file (a directory)";
    QTest::newRow("both links to nothing") << "gone" << "gone" << "Configuration file for granule 7 not exists";
}

void tst_CrossroadConfig::configLookupPastNonFiles()
{
    QFETCH(QString, cnf);
    QFETCH(QString, json);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString failing;
    // The .cnf comes first, as in the lookup. This order decides which path `failing` keeps when
    // both names are taken by something other than a file.
    for (const QString& suffix : {QStringLiteral("cnf"), QStringLiteral("json")}) {
        const QString what = suffix == QLatin1String("cnf") ? cnf : json;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("dat00007.") + suffix);
        if (what == QLatin1String("file")) {
            // Installs under the .json name whatever the suffix of this round is, so rows may use
            // "file" only in the json column.
            QVERIFY(install(dir.path(), QStringLiteral("program-named-from-json.json"), QStringLiteral("dat00007.json")));
        } else if (what == QLatin1String("dir")) {
            QVERIFY(QDir().mkdir(path));
        } else if (what == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (what == QLatin1String("gone")) {
            // No file called "gone" is ever created in the directory, so the link has no target.
            QVERIFY(QFile::link(QDir(dir.path()).filePath(QStringLiteral("gone")), path));
        }
        // Only the first obstacle is kept, because the error is expected to name the path at which
        // the lookup stopped. A link to nothing is not an obstacle.
        if (failing.isEmpty() && (what == QLatin1String("dir") || what == QLatin1String("fifo")))
            failing = path;
    }
    Junction junction(7);

    for (const bool wholeImport : {false, true}) {
        KovraNet net;
        QString error;
        KovraCrossroad* crossroad = crossroadFor(junction.granule, &net, dir.path(), wholeImport, &error);
        if (message.isEmpty()) {
            QVERIFY2(crossroad, qPrintable(error));
            QCOMPARE(fields(crossroad).programName, QStringLiteral("from json"));
            continue;
        }
        QVERIFY(!crossroad);
        QCOMPARE(error, QString(message).replace(QLatin1String("%1"), failing));
        QVERIFY(net.findChildren<KovraCrossroad*>().isEmpty());
    }
}

void tst_CrossroadConfig::configDirNamedLikeConfigFile()
{
    // The ".json" fallback swaps only the file name's suffix: the directory
    // "ctrl.cnf" is searched, not "ctrl.json" (whose file would not parse).
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkdir(QStringLiteral("ctrl.cnf")));
    QVERIFY(QDir(root.path()).mkdir(QStringLiteral("ctrl.json")));
    const QString configDir = QDir(root.path()).filePath(QStringLiteral("ctrl.cnf"));
    QVERIFY(install(configDir, QStringLiteral("program-named-from-json.json"),
                    QStringLiteral("dat00007.json")));
    // A decoy: swapping the suffix throughout the path would turn ctrl.cnf/dat00007.cnf into
    // ctrl.json/dat00007.json and end in a parse error, while the right lookup reads
    // ctrl.cnf/dat00007.json.
    QVERIFY(install(QDir(root.path()).filePath(QStringLiteral("ctrl.json")),
                    QStringLiteral("broken-syntax.cnf"), QStringLiteral("dat00007.json")));
    Junction junction(7);

    KovraNet net;
    QString error;
    KovraCrossroad* crossroad = KovraCrossroad::fromGranule(junction.granule, &net, configDir, &error);
    QVERIFY2(crossroad, qPrintable(error));
    QCOMPARE(fields(crossroad).programName, QStringLiteral("from json"));
}

void tst_CrossroadConfig::failures_data()
{
    QTest::addColumn<QString>("fixture"); // empty: no granule
    QTest::addColumn<int>("tlId");
    QTest::addColumn<QString>("message"); // %1: the file's path

    QTest::newRow("no granule") << "" << 0 << "Granule object cannot be NULL";
    QTest::newRow("syntax error") << "broken-syntax.cnf" << 35
                                  << "Cannot parse configuration file %1";
    QTest::newRow("content error") << "unknown-phase-reference.cnf" << 36
                                   << "Cannot create configuration object from file %1: %2";
    QTest::newRow("unsupported algorithm") << "manual-only.cnf" << 33
                                           << "Unsupported algorithm '%2' for controller 33";
    QTest::newRow("no programs") << "no-programs.cnf" << 34
                                 << "No valid programs in configuration file %1";
    QTest::newRow("no phase served") << "actuated-nothing-served.cnf" << 32
                                     << "Cannot detect stages for granule 32";
}

void tst_CrossroadConfig::failures()
{
    QFETCH(QString, fixture);
    QFETCH(int, tlId);
    QFETCH(QString, message);

    QTemporaryDir dir;
    // Repeats the naming rule of the lookup, so 35 gives dat00035.cnf. The same path is expected
    // in the messages and has to match them character for character.
    const QString path = QDir(dir.path()).filePath(QStringLiteral("dat%1.cnf").arg(tlId, 5, 10, QLatin1Char('0')));
    Junction junction(tlId);
    Tesmo::Granule* granule = nullptr;
    if (!fixture.isEmpty()) {
        QVERIFY(QFile::copy(fixtureDir + fixture, path));
        granule = junction.granule;
    }

    // %2 is the controller layer's own reason or the name of the algorithm.
    QString detail = CnfProgram::typeName(CnfProgram::Manual, true);
    // Here the reason is fetched by loading the same file directly: reading it must succeed and
    // filling the controller must fail. The test thus follows the wording of the controller layer
    // instead of repeating it. The check that the reason is not empty keeps a message without any
    // reason from passing.
    if (fixture == QLatin1String("unknown-phase-reference.cnf")) {
        const QSharedPointer<CnfNative> native = CnfNative::loadNativeConfig(path);
        QVERIFY(native);
        CnfController controller;
        QVERIFY(!native->fillController(&controller));
        detail = controller.lastError();
        QVERIFY(!detail.isEmpty());
    }
    // replace() is used because the rows do not all have both markers. arg() fills the lowest
    // marker present, so in a message with only %2 it would put the path where the algorithm's
    // name belongs.
    const QString expected = QString(message).replace(QLatin1String("%1"), path)
                                 .replace(QLatin1String("%2"), detail);

    KovraNet net;
    QString error = QStringLiteral("left from before");
    QVERIFY(!KovraCrossroad::fromGranule(granule, &net, dir.path(), &error));
    QCOMPARE(error, expected);
    // A failed attempt must not leave a half-built crossroad among the children of the net.
    QVERIFY(net.findChildren<KovraCrossroad*>().isEmpty());

    // Without an error string the result is the same.
    QVERIFY(!KovraCrossroad::fromGranule(granule, &net, dir.path(), nullptr));
    QVERIFY(net.findChildren<KovraCrossroad*>().isEmpty());
}

void tst_CrossroadConfig::failedSetConfigChangesNothing()
{
    KovraNet net;
    // Declared after the net it is given, so it is destroyed before the net.
    KovraCrossroad crossroad(&net);
    QString error;
    QVERIFY(!crossroad.setConfig(fixtureDir + QStringLiteral("manual-only.cnf"), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(crossroad.phaseCount(), 0);
    // 100 is the cycle time of a crossroad that has no configuration yet; a failed setConfig()
    // must leave it standing, along with the empty phases and maps.
    QCOMPARE(crossroad.cycleTime(), 100);
    QVERIFY(fields(&crossroad).programName.isEmpty());
    QVERIFY(fields(&crossroad).greenMap.isEmpty());
}

// Runs the tests without creating an application object, so code that needs one, such as an event
// loop, cannot be tested here.
QTEST_APPLESS_MAIN(tst_CrossroadConfig)

#include "tst_crossroadconfig.moc"
