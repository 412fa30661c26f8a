#include "../platform/sumo/sumofixtures.h"
#include "documentlisting.h"
#include "toolpaths.h"
#include "toolrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// "kovra graph": the graph document of the example district and of a small
// junction, the options that change it, and every way the command fails.
class tst_GraphCommand : public QObject
{
    Q_OBJECT

private slots:
    void document_data();
    void document();
    void sameDocumentEveryRun();
    void outputFile();
    void outputToPipe();
    void stateFileReplacesTheNetworksState();
    void intensityOptions_data();
    void intensityOptions();
    void emptyConfigurationDirectory();
    void controllerFileLinkToNothing();
    void misspeltControllerFile();
    void unsearchableConfigurationDirectory();
    void portionWarning();
    void sumoNetworkDirectly();
    void failure_data();
    void failure();
};

namespace {

using ToolPaths::data;
using ToolPaths::district;

QStringList districtGraph()
{
    return {QStringLiteral("graph"), district(QStringLiteral("network.json")),
            QStringLiteral("--config-dir"), district(QStringLiteral("config")),
            QStringLiteral("--name"), QStringLiteral("district")};
}

QStringList junctionGraph()
{
    return {QStringLiteral("graph"), data(QStringLiteral("t-junction/network.json")),
            QStringLiteral("--config-dir"), data(QStringLiteral("t-junction/config")),
            QStringLiteral("--name"), QStringLiteral("t-junction")};
}

const QString granule5Warning = QStringLiteral("warning: Configuration file for granule 5 not exists");

// The "data" object of the element with the given id.
QJsonObject elementData(const QByteArray& document, const QString& id)
{
    const QJsonArray content = QJsonDocument::fromJson(document).object().value(QLatin1String("content")).toArray();
    for (const QJsonValue& element : content) {
        const QJsonObject data = element.toObject().value(QLatin1String("data")).toObject();
        if (data.value(QLatin1String("id")).toString() == id)
            return data;
    }
    return QJsonObject();
}

int intensity(const QByteArray& document, const QString& id)
{
    return elementData(document, id).value(QLatin1String("avgIntensity")).toInt(-1);
}

} // namespace

void tst_GraphCommand::document_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("errorLines");

    QTest::newRow("t-junction") << junctionGraph() << data(QStringLiteral("expected/t-junction-graph.json"))
                                << QStringList();
    QTest::newRow("district") << districtGraph() << data(QStringLiteral("expected/district-graph.listing"))
                              << QStringList{granule5Warning};
}

void tst_GraphCommand::document()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    QFETCH(QStringList, errorLines);

    const ToolRun run(arguments);
    QVERIFY(run.finished());
    QCOMPARE(run.errorLines(), errorLines);
    QCOMPARE(run.exitCode(), 0);
    QVERIFY(ToolRun::hasLocalTimeStamps(run.standardOutput()));
    QCOMPARE(DocumentListing::graphViolations(run.standardOutput()), QStringList());
    // A big document is held to a listing of its elements; a small one,
    // which a person has read, to its bytes.
    if (expected.endsWith(QLatin1String(".listing"))) {
        QString difference;
        QVERIFY2(DocumentListing::compare(DocumentListing::graph(run.standardOutput()), expected, &difference),
                 qPrintable(difference));
        return;
    }
    const QByteArray wanted = ToolRun::readFile(expected);
    QVERIFY2(!wanted.isEmpty(), qPrintable(expected));
    QCOMPARE(ToolRun::normalised(run.standardOutput()), ToolRun::normalised(wanted));
}

void tst_GraphCommand::sameDocumentEveryRun()
{
    // Hash seeds differ between processes, so two runs show any order that
    // depends on them. Only the clock may differ.
    const ToolRun first(districtGraph());
    const ToolRun second(districtGraph());
    QVERIFY(first.finished() && second.finished());
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(!first.standardOutput().isEmpty());
    QCOMPARE(ToolRun::normalised(second.standardOutput()), ToolRun::normalised(first.standardOutput()));
}

void tst_GraphCommand::outputFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString output = dir.filePath(QStringLiteral("district.json"));
    {
        QFile old(output);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older, longer document that must be replaced completely\n");
    }

    const ToolRun toStdout(districtGraph());
    const ToolRun toFile(districtGraph() + QStringList{QStringLiteral("-o"), output});
    QVERIFY(toStdout.finished() && toFile.finished());
    QCOMPARE(toFile.exitCode(), 0);
    QCOMPARE(toFile.standardOutput(), QByteArray());
    QCOMPARE(toFile.errorLines(), QStringList{granule5Warning});
    QCOMPARE(ToolRun::normalised(ToolRun::readFile(output)), ToolRun::normalised(toStdout.standardOutput()));
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{QStringLiteral("district.json")});
}

void tst_GraphCommand::outputToPipe()
{
#ifdef Q_OS_UNIX
    // A named pipe cannot be replaced by renaming a finished file over it
    // (that would destroy it, as it would a device such as /dev/null): the
    // document goes through it. Holding it open for reading and writing
    // keeps the tool from blocking; the document is small enough for the
    // pipe's buffer.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray pipe = QFile::encodeName(dir.filePath(QStringLiteral("pipe")));
    QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
    const int fd = ::open(pipe.constData(), O_RDWR | O_NONBLOCK);
    QVERIFY(fd >= 0);

    const ToolRun toStdout(junctionGraph());
    const ToolRun toPipe(junctionGraph() + QStringList{QStringLiteral("-o"), QFile::decodeName(pipe)});
    QByteArray received;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        received.append(buffer, int(n));
    ::close(fd);

    QVERIFY(toPipe.finished());
    QCOMPARE(toPipe.errorLines(), QStringList());
    QCOMPARE(toPipe.exitCode(), 0);
    QVERIFY(!QFileInfo(QFile::decodeName(pipe)).isFile());
    QCOMPARE(ToolRun::normalised(received), ToolRun::normalised(toStdout.standardOutput()));
#else
    QSKIP("named pipes are a POSIX feature");
#endif
}

void tst_GraphCommand::stateFileReplacesTheNetworksState()
{
    // The network file's own state has the input flows 500, 300 and 200 on
    // the edges 10, 30 and 50; the rush-hour file has 900 on edge 10 only.
    const ToolRun own(junctionGraph());
    const ToolRun rush(junctionGraph() + QStringList{QStringLiteral("--state"),
                                                     data(QStringLiteral("t-junction/rush-hour-state.json"))});
    QVERIFY(own.finished() && rush.finished());
    QCOMPARE(own.exitCode(), 0);
    QCOMPARE(rush.exitCode(), 0);
    QCOMPARE(rush.standardError(), QByteArray());

    QCOMPARE(intensity(own.standardOutput(), QStringLiteral("esn10")), 500);
    QCOMPARE(intensity(own.standardOutput(), QStringLiteral("esn30")), 300);
    QCOMPARE(intensity(rush.standardOutput(), QStringLiteral("esn10")), 900);
    // Without a flow the intensity stays 0, which the document writes as 1.
    QCOMPARE(intensity(rush.standardOutput(), QStringLiteral("esn30")), 1);
    // The rush-hour turn percentages 60 and 40 replace 80 and 20.
    QCOMPARE(elementData(rush.standardOutput(), QStringLiteral("c73")).value(QLatin1String("portion")).toString(),
             QStringLiteral("40%"));
}

void tst_GraphCommand::intensityOptions_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("sl112");
    QTest::addColumn<int>("sl312");
    QTest::addColumn<int>("esn40");

    const QString set = QStringLiteral("--set-intensity");
    const QString fix = QStringLiteral("--fix-intensities");

    // The imported values: the state's flows propagated along the portions
    // (500 into sl112; 300 into sl312; 300 x 78% + 200 x 69% into esn40).
    QTest::newRow("none") << QStringList() << 500 << 300 << 372;
    // 312 owns the node sl312, so the value replaces what it held; the last
    // setting for one id wins.
    QTest::newRow("own node") << QStringList{set, QStringLiteral("312=100"), set, QStringLiteral("312=250")}
                              << 500 << 250 << 372;
    QTest::newRow("own node, other order")
        << QStringList{set, QStringLiteral("312=250"), set, QStringLiteral("312=100")} << 500 << 100 << 372;
    // Lane 12 shares the node of lane 11's stop line 112: its value adds.
    QTest::newRow("shared node") << QStringList{set, QStringLiteral("122=150")} << 650 << 300 << 372;
    QTest::newRow("unknown id") << QStringList{set, QStringLiteral("99999=150")} << 500 << 300 << 372;
    // Balancing runs after the settings, wherever it stands among the
    // options: the bottleneck at the start of edge 40 takes the shares of
    // the stop lines into it anew, 250 x 78% + 200 x 69%.
    QTest::newRow("set, then balance") << QStringList{fix, set, QStringLiteral("312=250")}
                                       << 500 << 250 << 333;
    QTest::newRow("balance alone") << QStringList{fix} << 500 << 300 << 372;
}

void tst_GraphCommand::intensityOptions()
{
    QFETCH(QStringList, options);
    QFETCH(int, sl112);
    QFETCH(int, sl312);
    QFETCH(int, esn40);

    const ToolRun run(junctionGraph() + options);
    QVERIFY(run.finished());
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(intensity(run.standardOutput(), QStringLiteral("sl112")), sl112);
    QCOMPARE(intensity(run.standardOutput(), QStringLiteral("sl312")), sl312);
    QCOMPARE(intensity(run.standardOutput(), QStringLiteral("esn40")), esn40);
}

// graph --sumo converts in memory and gives the same document as from-sumo
// followed by graph on what it wrote; without --config-dir the controller
// files go to a directory of their own that is removed afterwards.
void tst_GraphCommand::sumoNetworkDirectly()
{
    const QString net = SumoFixtures::crossroadNet;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    const ToolRun convert({QStringLiteral("from-sumo"), net, QStringLiteral("--out"), dir.filePath(QStringLiteral("out"))});
    QCOMPARE(convert.exitCode(), 0);
    const ToolRun twoSteps({QStringLiteral("graph"), dir.filePath(QStringLiteral("out/network.json")),
                            QStringLiteral("--config-dir"), dir.filePath(QStringLiteral("out/config")),
                            QStringLiteral("--name"), QStringLiteral("sumo")});
    QCOMPARE(twoSteps.exitCode(), 0);

    const ToolRun direct({QStringLiteral("graph"), QStringLiteral("--sumo"), net,
                          QStringLiteral("--name"), QStringLiteral("sumo")});
    QCOMPARE(direct.exitCode(), 0);
    QVERIFY(!direct.standardError().contains("warning:"));
    QCOMPARE(ToolRun::normalised(direct.standardOutput()), ToolRun::normalised(twoSteps.standardOutput()));
    QCOMPARE(QJsonDocument::fromJson(direct.standardOutput()).object().value(QLatin1String("crossCount")).toInt(), 1);

    const QString configDir = dir.filePath(QStringLiteral("config"));
    const ToolRun kept({QStringLiteral("graph"), QStringLiteral("--sumo"), net, QStringLiteral("--config-dir"),
                        configDir, QStringLiteral("-o"), dir.filePath(QStringLiteral("graph.json"))});
    QCOMPARE(kept.exitCode(), 0);
    QCOMPARE(QDir(configDir).entryList(QDir::Files), QStringList{QStringLiteral("dat00001.json")});

    const ToolRun missing({QStringLiteral("graph"), QStringLiteral("--sumo"), dir.filePath(QStringLiteral("none.net.xml"))});
    QCOMPARE(missing.exitCode(), 1);
    QVERIFY(missing.standardError().startsWith("error: "));
    QVERIFY(missing.standardOutput().isEmpty());
}

void tst_GraphCommand::emptyConfigurationDirectory()
{
    // One warning per signalised junction, in the order in which the import
    // reaches them, and a graph without crossroads all the same.
    QTemporaryDir config;
    QVERIFY(config.isValid());
    const ToolRun run({QStringLiteral("graph"), district(QStringLiteral("network.json")),
                       QStringLiteral("--config-dir"), config.path()});
    QVERIFY(run.finished());
    QCOMPARE(run.exitCode(), 0);
    QStringList warnings;
    for (int tlId = 1; tlId <= 5; ++tlId)
        warnings << QStringLiteral("warning: Configuration file for granule %1 not exists").arg(tlId);
    QCOMPARE(run.errorLines(), warnings);

    const QJsonObject document = QJsonDocument::fromJson(run.standardOutput()).object();
    QCOMPARE(document.value(QLatin1String("crossCount")).toInt(-1), 0);
    // Without a crossroad a stop line is written as a bottleneck.
    QCOMPARE(elementData(run.standardOutput(), QStringLiteral("sl10112")).value(QLatin1String("type")).toString(),
             QStringLiteral("bottleneck"));
}

void tst_GraphCommand::controllerFileLinkToNothing()
{
    // The import says only that the file does not exist; the tool says
    // first that it is a link, and to what.
    QTemporaryDir config;
    QVERIFY(config.isValid());
    const QDir dir(config.path());
    const QString link = dir.filePath(QStringLiteral("dat00003.cnf"));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.cnf")), link));
    const ToolRun run({QStringLiteral("graph"), district(QStringLiteral("network.json")),
                       QStringLiteral("--config-dir"), config.path()});
    QVERIFY(run.finished());
    QCOMPARE(run.exitCode(), 0);
    QStringList warnings{QStringLiteral("warning: %1: a symbolic link to %2, which does not exist")
                             .arg(link, dir.filePath(QStringLiteral("gone.cnf")))};
    for (int tlId = 1; tlId <= 5; ++tlId)
        warnings << QStringLiteral("warning: Configuration file for granule %1 not exists").arg(tlId);
    QCOMPARE(run.errorLines(), warnings);
}

void tst_GraphCommand::misspeltControllerFile()
{
    // The warning about a controller file that does not parse carries the
    // reader's reason, with the line to fix.
    QTemporaryDir config;
    QVERIFY(config.isValid());
    const QDir source(district(QStringLiteral("config")));
    for (const QString& name : source.entryList(QDir::Files))
        QVERIFY(QFile::copy(source.filePath(name), QDir(config.path()).filePath(name)));
    const QString misspelt = QDir(config.path()).filePath(QStringLiteral("dat00001.cnf"));
    QFile file(misspelt);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll().replace("  cycle 90", "  cylce 90");
    file.close();
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(text), qint64(text.size()));
    file.close();

    const ToolRun run({QStringLiteral("graph"), district(QStringLiteral("network.json")),
                       QStringLiteral("--config-dir"), config.path()});
    QVERIFY(run.finished());
    QCOMPARE(run.exitCode(), 0);
    QVERIFY2(run.errorLines().contains(
                 QStringLiteral("warning: Cannot parse configuration file %1: %1:29: unknown "
                                "statement 'cylce' in program '1'")
                     .arg(misspelt)),
             qPrintable(run.errorLines().join(QLatin1Char('\n'))));
}

void tst_GraphCommand::unsearchableConfigurationDirectory()
{
#ifdef Q_OS_UNIX
    // A configuration directory that may not be searched is an error, as a
    // missing one is, rather than a "Permission denied" for each junction.
    // The superuser searches every directory, so as root the tool runs as
    // the user "nobody".
    QTemporaryDir config;
    QVERIFY(config.isValid());
    QVERIFY(QFile::setPermissions(config.path(), QFileDevice::WriteOwner));
    const QStringList arguments{QStringLiteral("graph"), district(QStringLiteral("network.json")),
                                QStringLiteral("--config-dir"), config.path()};
    int exitCode = -1;
    QString errorText;
    if (!ToolRun::runUnprivileged(arguments, &exitCode, &errorText))
        QSKIP("the user nobody cannot run the tool from this build directory");
    QFile::setPermissions(config.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                             | QFileDevice::ExeOwner);
    QCOMPARE(exitCode, 1);
    QCOMPARE(errorText, QStringLiteral("error: cannot read configuration directory %1: Permission "
                                       "denied\n")
                            .arg(config.path()));
#else
    QSKIP("permissions of this kind are those of Unix");
#endif
}

void tst_GraphCommand::portionWarning()
{
    // A turn share above the whole flow is kept, and the library says so
    // through Qt's message handler; the tool prints it like its other
    // warnings.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray state = ToolRun::readFile(data(QStringLiteral("t-junction/rush-hour-state.json")));
    QVERIFY(state.contains("\"percent\": 60"));
    state.replace("\"percent\": 60", "\"percent\": 114");
    const QString stateFile = dir.filePath(QStringLiteral("over-full.json"));
    QFile file(stateFile);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(state) == state.size());
    file.close();

    const ToolRun run({QStringLiteral("graph"), data(QStringLiteral("t-junction/network.json")),
                       QStringLiteral("--config-dir"), data(QStringLiteral("t-junction/config")),
                       QStringLiteral("--state"), stateFile});
    QVERIFY(run.finished());
    QCOMPARE(run.exitCode(), 0);
    QVERIFY2(run.errorLines().contains(QStringLiteral("warning: edge l11 portion 114 > 100")),
             run.standardError().constData());
    for (const QString& line : run.errorLines())
        QVERIFY2(line.startsWith(QLatin1String("warning: ")), qPrintable(line));
}

void tst_GraphCommand::failure_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");

    const QString graph = QStringLiteral("graph");
    const QString exec = QStringLiteral("exec");
    const QString cfg = QStringLiteral("--config-dir");
    const QString config = data(QStringLiteral("t-junction/config"));
    const QString network = data(QStringLiteral("t-junction/network.json"));

    const QString missing = data(QStringLiteral("no-such-network.json"));
    QTest::newRow("missing network file")
        << QStringList{graph, missing, cfg, config}
        << QStringLiteral("%1: cannot read the file: No such file or directory").arg(missing);
    const QString broken = data(QStringLiteral("broken-syntax.json"));
    QTest::newRow("broken network file")
        << QStringList{graph, broken, cfg, config}
        << QStringLiteral("%1: JSON syntax error at line 5, column 11 (offset 85): missing value separator").arg(broken);
    const QString unknown = data(QStringLiteral("unknown-reference.json"));
    QTest::newRow("network file with an unknown reference")
        << QStringList{exec, unknown, cfg, config}
        << QStringLiteral("%1: edges[0].end: no object has the id 99").arg(unknown);
    QTest::newRow("broken state file")
        << QStringList{graph, network, cfg, config, QStringLiteral("--state"), broken}
        << QStringLiteral("%1: JSON syntax error at line 5, column 11 (offset 85): missing value separator").arg(broken);
    const QString noDirectory = data(QStringLiteral("no-such-config"));
    QTest::newRow("missing configuration directory")
        << QStringList{graph, network, cfg, noDirectory}
        << QStringLiteral("configuration directory %1 does not exist").arg(noDirectory);
    // The import's own message names the object; the tool adds the file.
    const QString noSkeleton = data(QStringLiteral("lane-without-skeleton.json"));
    QTest::newRow("failing import")
        << QStringList{graph, noSkeleton, cfg, config}
        << QStringLiteral("%1: Lane lane 11 skeleton is empty").arg(noSkeleton);
    QTest::newRow("failing import, exec")
        << QStringList{exec, noSkeleton, cfg, config}
        << QStringLiteral("%1: Lane lane 11 skeleton is empty").arg(noSkeleton);
}

void tst_GraphCommand::failure()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("existing.json"));
    const QByteArray previous("{ \"the\": \"previous document\" }\n");
    {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(previous);
    }

    // Once to a new file, once over an existing one, once to standard
    // output: the same message each time, and no file is written or touched.
    const QString fresh = dir.filePath(QStringLiteral("new.json"));
    const QStringList outputs[] = {{QStringLiteral("-o"), fresh}, {QStringLiteral("-o"), existing}, {}};
    for (const QStringList& output : outputs) {
        const ToolRun run(arguments + output);
        QVERIFY(run.finished());
        QCOMPARE(run.exitCode(), 1);
        QCOMPARE(run.standardOutput(), QByteArray());
        QCOMPARE(run.errorLines(), QStringList{QStringLiteral("error: ") + error});
    }
    QCOMPARE(ToolRun::readFile(existing), previous);
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{QStringLiteral("existing.json")});
}

QTEST_GUILESS_MAIN(tst_GraphCommand)
#include "tst_graphcommand.moc"
