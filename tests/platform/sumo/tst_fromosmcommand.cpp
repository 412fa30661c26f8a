// "kovra from-osm" on a small hand-written OpenStreetMap extract, through
// the real binary and SUMO's netconvert, and then "kovra graph".

#include "sumofixtures.h"

#include "tesmoconnection.h"
#include "tesmoedge.h"
#include "tesmolane.h"
#include "tesmonetwork.h"
#include "tesmonetworkfile.h"
#include "tesmostopline.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopedPointer>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Built from a compile-time path, so the tests find the map whatever directory they are started
// from. Both convertsTheMap and withoutNetconvert convert it.
const QString osmFixture = SumoFixtures::fixture(QStringLiteral("two-signalised-junctions-tram.osm"));

// Outcome of one child process. A status of -1 covers a tool that did not start, ran out of time
// or crashed, so it matches neither the 0 nor the 1 the tests compare with.
struct Run
{
    int status = -1;
    QString err;
};

// Runs the built tool as a separate process and blocks until it ends, for at most 300000 ms, which
// is five minutes. Standard error is the stream handed back, since the tests look for both the
// report and the error messages there. The environment argument lets a test change what the child
// sees without touching the test process.
Run kovra(const QStringList& arguments, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KOVRA_TOOL), arguments);
    Run run;
    // False after a failed start as well as after a timeout. The result then keeps status -1 and
    // an empty error text, and the QProcess destructor kills a child that is still running.
    if (!process.waitForFinished(300000))
        return run;
    // exitCode() means something only after a normal exit, so a crash is mapped to -1 and cannot
    // pass for an ordinary status.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

// The slots share nothing but the read-only map. Each works in its own temporary directory, so
// they can run alone or in any order.
class tst_FromOsmCommand : public QObject
{
    Q_OBJECT

private slots:
    void convertsTheMap();
    void brokenMap();
    void withoutNetconvert();
};

void tst_FromOsmCommand::convertsTheMap()
{
    // On a developer's machine a missing netconvert skips the test. With CI set to "true" it fails
    // instead, because a skip there would quietly drop the coverage.
    if (QStandardPaths::findExecutable(QStringLiteral("netconvert")).isEmpty()) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            QFAIL("netconvert is missing: install the Debian package sumo");
        QSKIP("netconvert is not installed (Debian package sumo)");
    }
    QTemporaryDir temp;
    // A path below the temporary directory that does not exist yet, so the command has to create
    // it.
    const QDir out(temp.filePath(QStringLiteral("town")));
    const Run convert = kovra({QStringLiteral("from-osm"), osmFixture, QStringLiteral("--out"), out.path()});
    QVERIFY2(convert.status == 0, qPrintable(convert.err));
    // Exit status 0 is not enough: an error line in the output fails the test too.
    QVERIFY2(!convert.err.contains(QLatin1String("error:")), qPrintable(convert.err));
    for (const char* file : {"network.json", "config", "sumo/network.net.xml", "sumo/ptstops.add.xml",
                             "sumo/ptlines.add.xml"}) {
        QVERIFY2(QFileInfo::exists(out.filePath(QLatin1String(file))), file);
    }
    // The line breaks on both sides force a whole-line match, so a count of 12 or 20 does not pass
    // for 2, nor does a longer label that ends in the same words.
    QVERIFY(convert.err.contains(QLatin1String("\nsignalised junctions: 2\n")));
    QVERIFY(convert.err.contains(QLatin1String("\nstops: 2\n")));
    QVERIFY(convert.err.contains(QLatin1String("\nroutes: 1\n")));

    // Eastbound Main Street keeps its left-turn lane into junction 3: two
    // lanes (beside the sidewalk, which is left out), one of which only
    // turns left.
    QString error;
    // The network gets no parent, so the scoped pointer owns it. A null result means the file
    // could not be read, and the reason is then in error.
    QScopedPointer<Tesmo::Network> network(
        Tesmo::NetworkFile::read(out.filePath(QStringLiteral("network.json")), nullptr, &error));
    QVERIFY2(network, qPrintable(error));
    bool leftTurnLane = false;
    for (const Tesmo::Edge* edge : network->edges()) {
        // The converted edge carries its id from the SUMO network as object name.
        if (edge->objectName() != QLatin1String("101"))
            continue;
        QCOMPARE(edge->lanes().size(), 2);
        for (const Tesmo::Lane* lane : edge->lanes()) {
            // A set, so several connections in one direction count once. A lane with left and
            // U-turn connections ends up as {Left} and matches, while one with left and straight
            // keeps two entries and does not.
            QSet<int> directions;
            for (const Tesmo::Connection* connection : lane->stopline()->connections())
                directions.insert(connection->direction());
            // netconvert lets the left-turn lane turn back too.
            directions.remove(Tesmo::Connection::UTurn);
            // Accumulated over the lanes, so the test does not depend on which of the two is the
            // turning lane.
            leftTurnLane = leftTurnLane || directions == QSet<int>{Tesmo::Connection::Left};
        }
    }
    QVERIFY(leftTurnLane);

    // The second command gets just the network file and the config directory the first one wrote,
    // which shows that they suffice to build a graph.
    const QString graphFile = temp.filePath(QStringLiteral("graph.json"));
    const Run graph = kovra({QStringLiteral("graph"), out.filePath(QStringLiteral("network.json")),
                             QStringLiteral("--config-dir"), out.filePath(QStringLiteral("config")),
                             QStringLiteral("-o"), graphFile});
    QVERIFY2(graph.status == 0, qPrintable(graph.err));
    QFile file(graphFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Unparsable text gives an empty object here, and the crossCount comparison then fails with 0
    // instead of 2.
    const QJsonObject document = QJsonDocument::fromJson(file.readAll()).object();

    // Two crossroads, each with signalised stop lines; crosswalk ends.
    QCOMPARE(document.value(QStringLiteral("crossCount")).toInt(), 2);
    // Keyed by the parent crossroad, so the size of the map is the number of crossroads that have
    // stop lines, and each value is how many one of them has.
    QMap<QString, int> stopLines;
    int pedestrianNodes = 0;
    QSet<QString> tramStops;
    for (const QJsonValue& value : document.value(QStringLiteral("content")).toArray()) {
        const QJsonObject data = value.toObject().value(QStringLiteral("data")).toObject();
        const QString type = data.value(QStringLiteral("type")).toString();
        if (type == QLatin1String("stopline"))
            ++stopLines[data.value(QStringLiteral("parent")).toString()];
        else if (type == QLatin1String("pedestrian"))
            ++pedestrianNodes;
        else if (type == QLatin1String("tramstop"))
            tramStops.insert(data.value(QStringLiteral("id")).toString());
    }
    QCOMPARE(stopLines.size(), 2);
    for (int count : qAsConst(stopLines))
        QVERIFY(count >= 4);
    QVERIFY(pedestrianNodes >= 8);
    QVERIFY(!tramStops.isEmpty());

    // Tram 4 is a route of the graph, and its trace passes a tram stop.
    const QJsonArray routes = document.value(QStringLiteral("routes")).toArray();
    QCOMPARE(routes.size(), 1);
    const QJsonObject route = routes.first().toObject();
    QCOMPARE(route.value(QStringLiteral("routeName")).toInt(), 4);
    bool passesStop = false;
    // A missing key at any level gives an empty array, which leaves passesStop false. The stop ids
    // must have been collected from the content before this loop runs.
    const QJsonArray trace = route.value(QStringLiteral("trace")).toObject().value(QStringLiteral("forward")).toArray();
    for (const QJsonValue& entry : trace)
        passesStop = passesStop || tramStops.contains(entry.toObject().value(QStringLiteral("nodeId")).toString());
    QVERIFY2(passesStop, qPrintable(QJsonDocument(trace).toJson()));

    // A second run replaces the directory, SUMO files and all.
    const Run again = kovra({QStringLiteral("from-osm"), osmFixture, QStringLiteral("--out"), out.path()});
    QVERIFY2(again.status == 0, qPrintable(again.err));
}

// Feeds the command a map that ends in the middle of a tag, so the XML is not well-formed.
void tst_FromOsmCommand::brokenMap()
{
    if (QStandardPaths::findExecutable(QStringLiteral("netconvert")).isEmpty())
        QSKIP("netconvert is not installed (Debian package sumo)");
    // netconvert's own reason reaches the user, and nothing is written.
    QTemporaryDir temp;
    const QString map = temp.filePath(QStringLiteral("broken.osm"));
    QFile file(map);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<osm version=\"0.6\"><node id=\"1\"");
    // Closing flushes the text to disk before the child process opens the file.
    file.close();
    const QString out = temp.filePath(QStringLiteral("out"));
    const Run run = kovra({QStringLiteral("from-osm"), map, QStringLiteral("--out"), out});
    QCOMPARE(run.status, 1);
    // The exit status in the message is netconvert's own. The status compared above is that of
    // kovra.
    QVERIFY2(run.err.contains(QStringLiteral("error: netconvert could not convert %1 (exit status 1):").arg(map)),
             qPrintable(run.err));
    QVERIFY(run.err.contains(QLatin1String("broken.osm")));
    QVERIFY(!QFileInfo::exists(out));
}

// Needs no skip, because the missing tool is the case under test.
void tst_FromOsmCommand::withoutNetconvert()
{
    QTemporaryDir temp;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child searches an empty directory, so the lookup fails even on machines where SUMO is
    // installed. The rest of the environment is passed on unchanged.
    environment.insert(QStringLiteral("PATH"), temp.path());
    const Run run = kovra({QStringLiteral("from-osm"), osmFixture, QStringLiteral("--out"),
                           temp.filePath(QStringLiteral("out"))},
                          environment);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QLatin1String("error: netconvert not found on PATH; it comes with SUMO: install the "
                                            "Debian package sumo")),
             qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(temp.filePath(QStringLiteral("out"))));
}

// A QCoreApplication is enough, so the test runs without a display. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_FromOsmCommand)
#include "tst_fromosmcommand.moc"
