#include "toolpaths.h"
#include "toolrun.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>

#include <signal.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define KOVRA_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOVRA_TEST_ASAN 1
#endif
#endif

// What the tool does to the user's files when things go wrong: an input is
// never replaced by an output, a failed write says why and leaves the
// earlier file as it was, the directory of a conversion is replaced as a
// whole or not at all, and a run stopped by a signal leaves no temporaries.
class tst_FileSafety : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void inputIsNeverOutput_data();
    void inputIsNeverOutput();
    void controllerFilesAreInputs_data();
    void controllerFilesAreInputs();
    void standardOutputIsNeverAnInput();
    void documentAndPageTogether();
    void writeFailure_data();
    void writeFailure();
    void readerGone_data();
    void readerGone();
    void conversionReplacesTheDirectory();
    void conversionKeepsOtherFiles_data();
    void conversionKeepsOtherFiles();
    void stoppedRun_data();
    void stoppedRun();
    void outOfMemory();

private:
    // Skips the test (fails it on CI) without the grid; false then.
    bool requireGrid();

    // A SUMO grid big enough that converting it takes a good part of a
    // second; empty without netgenerate.
    QString m_grid;
    QTemporaryDir m_gridDir;
};

namespace {

using ToolPaths::data;

const bool viewerBuilt = KOVRA_HAVE_VIEWER;

const QString crossroadNet = QStringLiteral(KOVRA_TEST_DATA "/sumo/signalised-crossroad-with-crossings.net.xml");
const QString tramNet = QStringLiteral(KOVRA_TEST_DATA "/sumo/tram-line-two-stops.net.xml");
const QString tramAdditional = QStringLiteral(KOVRA_TEST_DATA "/sumo/tram-line-two-stops.add.xml");

// A document of an earlier run, which a failed run must leave as it is.
bool writePrevious(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write("{ \"the\": \"previous document\" }\n") > 0;
}

// The T-junction fixture copied into `dir`: network.json, state.json,
// config/dat00007.cnf and graph.json (a graph document).
bool copyJunction(const QString& dir)
{
    const QDir target(dir);
    return target.mkpath(QStringLiteral("config"))
        && QFile::copy(data(QStringLiteral("t-junction/network.json")), target.filePath(QStringLiteral("network.json")))
        && QFile::copy(data(QStringLiteral("t-junction/rush-hour-state.json")), target.filePath(QStringLiteral("state.json")))
        && QFile::copy(data(QStringLiteral("t-junction/config/dat00007.cnf")),
                    target.filePath(QStringLiteral("config/dat00007.cnf")))
        && QFile::copy(data(QStringLiteral("expected/t-junction-graph.json")), target.filePath(QStringLiteral("graph.json")));
}

// A conversion into `out`, for a directory that holds an earlier one.
bool convert(const QStringList& arguments)
{
    const ToolRun run(QStringList{QStringLiteral("from-sumo")} + arguments);
    return run.finished() && run.exitCode() == 0;
}

} // namespace

void tst_FileSafety::initTestCase()
{
    if (m_gridDir.isValid())
        m_grid = ToolRun::sumoGrid(m_gridDir.filePath(QStringLiteral("grid.net.xml")), 40);
}

bool tst_FileSafety::requireGrid()
{
    if (!m_grid.isEmpty())
        return true;
    // CI installs SUMO: there a missing netgenerate is a fault.
    if (qEnvironmentVariable("CI") == QLatin1String("true"))
        QTest::qFail("SUMO's netgenerate is missing or failed", __FILE__, __LINE__);
    else
        QTest::qSkip("needs SUMO's netgenerate", __FILE__, __LINE__);
    return false;
}

void tst_FileSafety::inputIsNeverOutput_data()
{
    QTest::addColumn<QStringList>("arguments"); // relative to the copied fixture
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("input");         // what the message says the output is
    QTest::addColumn<bool>("needsViewer");

    const QStringList graph{QStringLiteral("graph"), QStringLiteral("network.json"), QStringLiteral("--config-dir"),
                            QStringLiteral("config")};
    const QStringList exec{QStringLiteral("exec"), QStringLiteral("network.json"), QStringLiteral("--config-dir"),
                           QStringLiteral("config")};
    const QStringList withState{QStringLiteral("--state"), QStringLiteral("state.json")};
    const QString o = QStringLiteral("-o");

    QTest::newRow("-o is the network file") << graph + QStringList{o, QStringLiteral("network.json")}
                                            << "network.json" << "the network file network.json" << false;
    QTest::newRow("-o is a hard link to the network file")
        << exec + QStringList{o, QStringLiteral("hard-link.json")} << "hard-link.json"
        << "the network file network.json" << false;
    QTest::newRow("-o is a symbolic link to the state file")
        << graph + withState + QStringList{o, QStringLiteral("symbolic-link.json")} << "symbolic-link.json"
        << "the traffic state file state.json" << false;
    QTest::newRow("-o is a controller file, written another way")
        << exec + QStringList{o, QStringLiteral("./config/../config/dat00007.cnf")}
        << "./config/../config/dat00007.cnf" << "the controller file config/dat00007.cnf" << false;
    QTest::newRow("--html is the network file")
        << graph + QStringList{o, QStringLiteral("new.json"), QStringLiteral("--html"), QStringLiteral("network.json")}
        << "network.json" << "the network file network.json" << true;
    QTest::newRow("view -o is the graph document")
        << QStringList{QStringLiteral("view"), QStringLiteral("graph.json"), o, QStringLiteral("graph.json")}
        << "graph.json" << "the graph document graph.json" << true;
}

void tst_FileSafety::inputIsNeverOutput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    QFETCH(QString, input);
    QFETCH(bool, needsViewer);
    if (needsViewer && !viewerBuilt)
        QSKIP("this kovra is built without the viewer");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(copyJunction(dir.path()));
    const QDir root(dir.path());
    QVERIFY(QFile::link(root.filePath(QStringLiteral("state.json")), root.filePath(QStringLiteral("symbolic-link.json"))));
    QVERIFY(::link(QFile::encodeName(root.filePath(QStringLiteral("network.json"))).constData(),
                   QFile::encodeName(root.filePath(QStringLiteral("hard-link.json"))).constData()) == 0);
    const QMap<QString, QByteArray> before = ToolRun::snapshot(dir.path());

    // Relative names, as the user typed them, so that the message can be
    // compared whole.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    const ToolRun run(arguments);
    QDir::setCurrent(previous);

    QVERIFY(run.finished());
    QCOMPARE(run.exitCode(), 1);
    QCOMPARE(run.errorLines(),
             QStringList{QStringLiteral("error: cannot write %1: it is %2, which this command reads").arg(output, input)});
    QCOMPARE(ToolRun::snapshot(dir.path()), before);
}

void tst_FileSafety::controllerFilesAreInputs_data()
{
    // Made in the copied fixture beside config/dat00007.cnf: "NAME" a copy
    // of it, "NAME=FILE" a hard link to FILE, "NAME->TARGET" a symbolic link.
    QTest::addColumn<QStringList>("made");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("input"); // what the message says the output is; empty when written

    QTest::newRow("a suffix in capitals") << QStringList{QStringLiteral("config/DAT00009.CNF")}
                                          << "config/DAT00009.CNF" << "config/DAT00009.CNF";
    QTest::newRow("any name the patterns match") << QStringList{QStringLiteral("config/data.json")}
                                                 << "config/data.json" << "config/data.json";
    QTest::newRow("a name they do not match") << QStringList{QStringLiteral("config/notes.cnf")}
                                              << "config/notes.cnf" << QString();
    QTest::newRow("a name beyond ASCII") << QStringList{QStringLiteral("config/dat\u00e4.cnf")}
                                         << "config/dat\u00e4.cnf" << "config/dat\u00e4.cnf";
    QTest::newRow("the target of a link among them")
        << QStringList{QStringLiteral("elsewhere.cnf"), QStringLiteral("config/dat00010.cnf->../elsewhere.cnf")}
        << "elsewhere.cnf" << "config/dat00010.cnf";
    // The first of the names that are one file is the one named.
    QTest::newRow("hard links, named in the order of their names")
        << QStringList{QStringLiteral("config/dat00011.json=config/dat00007.cnf"),
                       QStringLiteral("config/dat00003.json=config/dat00007.cnf")}
        << "config/dat00011.json" << "config/dat00003.json";
}

void tst_FileSafety::controllerFilesAreInputs()
{
    QFETCH(QStringList, made);
    QFETCH(QString, output);
    QFETCH(QString, input);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(copyJunction(dir.path()));
    const QDir root(dir.path());
    for (const QString& entry : made) {
        const int link = entry.indexOf(QLatin1String("->"));
        const int hard = entry.indexOf(QLatin1Char('='));
        if (link > 0) {
            QVERIFY(QFile::link(entry.mid(link + 2), root.filePath(entry.left(link))));
        } else if (hard > 0) {
            QCOMPARE(::link(QFile::encodeName(root.filePath(entry.mid(hard + 1))).constData(),
                            QFile::encodeName(root.filePath(entry.left(hard))).constData()),
                     0);
        } else {
            QVERIFY(QFile::copy(root.filePath(QStringLiteral("config/dat00007.cnf")), root.filePath(entry)));
        }
    }
    const QMap<QString, QByteArray> before = ToolRun::snapshot(dir.path());

    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    const ToolRun run({QStringLiteral("exec"), QStringLiteral("network.json"), QStringLiteral("--config-dir"),
                       QStringLiteral("config"), QStringLiteral("-o"), output});
    QDir::setCurrent(previous);

    QVERIFY(run.finished());
    if (input.isEmpty()) {
        QCOMPARE(run.exitCode(), 0);
        return;
    }
    QCOMPARE(run.exitCode(), 1);
    QCOMPARE(run.errorLines(),
             QStringList{QStringLiteral("error: cannot write %1: it is the controller file %2, which this command "
                                        "reads")
                             .arg(output, input)});
    QCOMPARE(ToolRun::snapshot(dir.path()), before);
}

void tst_FileSafety::standardOutputIsNeverAnInput()
{
    // "kovra graph network.json ... >> network.json" would append the
    // document to the network it was made from.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(copyJunction(dir.path()));
    const QDir root(dir.path());
    const QString network = root.filePath(QStringLiteral("network.json"));
    const QMap<QString, QByteArray> before = ToolRun::snapshot(dir.path());

    QProcess process;
    process.setStandardOutputFile(network, QIODevice::Append);
    process.start(QStringLiteral(KOVRA_TOOL), {QStringLiteral("exec"), network, QStringLiteral("--config-dir"),
                                               root.filePath(QStringLiteral("config"))});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             QStringLiteral("error: cannot write standard output: it is the network file %1, which this command "
                            "reads\n").arg(network));
    QCOMPARE(ToolRun::snapshot(dir.path()), before);
}

void tst_FileSafety::documentAndPageTogether()
{
    if (!viewerBuilt)
        QSKIP("this kovra is built without the viewer");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString document = dir.filePath(QStringLiteral("graph.json"));
    QVERIFY(writePrevious(document));
    const QMap<QString, QByteArray> before = ToolRun::snapshot(dir.path());

    // The page cannot be written: the document, ready first, must not
    // replace the earlier one either.
    const QString page = dir.filePath(QStringLiteral("no-such-directory/page.html"));
    const ToolRun run({QStringLiteral("graph"), data(QStringLiteral("t-junction/network.json")),
                       QStringLiteral("--config-dir"), data(QStringLiteral("t-junction/config")),
                       QStringLiteral("-o"), document, QStringLiteral("--html"), page});
    QVERIFY(run.finished());
    QCOMPARE(run.exitCode(), 1);
    QCOMPARE(run.errorLines(),
             QStringList{QStringLiteral("error: cannot write %1: No such file or directory").arg(page)});
    QCOMPARE(ToolRun::snapshot(dir.path()), before);
}

void tst_FileSafety::writeFailure_data()
{
    QTest::addColumn<QString>("output"); // FILE: a file in the test's directory
    QTest::addColumn<qint64>("fileSizeLimit");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("grid"); // the SUMO grid, whose document of 29 MB fills many buffers

    QTest::newRow("full device") << "/dev/full" << qint64(0) << "No space left on device" << false;
    QTest::newRow("file-size limit") << "FILE" << qint64(16384) << "File too large" << false;
    QTest::newRow("full device, large document") << "/dev/full" << qint64(0) << "No space left on device" << true;
    QTest::newRow("file-size limit in the middle of a large document")
        << "FILE" << qint64(10) * 1024 * 1024 + 1 << "File too large" << true;
}

void tst_FileSafety::writeFailure()
{
    QFETCH(QString, output);
    QFETCH(qint64, fileSizeLimit);
    QFETCH(QString, reason);
    QFETCH(bool, grid);
    if (grid && !requireGrid())
        return;

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("graph.json"));
    QVERIFY(writePrevious(existing));
    if (output == QLatin1String("FILE"))
        output = existing;
    const QMap<QString, QByteArray> before = ToolRun::snapshot(dir.path());

    ToolRun::Limits limits;
    limits.fileSize = fileSizeLimit;
    const QStringList input = grid ? QStringList{QStringLiteral("--sumo"), m_grid}
                                   : QStringList{ToolPaths::district(QStringLiteral("network.json")),
                                                 QStringLiteral("--config-dir"),
                                                 ToolPaths::district(QStringLiteral("config"))};
    const ToolRun run(QStringList{QStringLiteral("graph")} + input + QStringList{QStringLiteral("-o"), output},
                      limits);
    QVERIFY(run.finished());
    QCOMPARE(run.exitCode(), 1);
    const QStringList lines = run.errorLines();
    QVERIFY(!lines.isEmpty());
    // Said once, at the end, however far the document had got.
    const QString message = QStringLiteral("error: cannot write %1: %2").arg(output, reason);
    QCOMPARE(lines.last(), message);
    QCOMPARE(lines.filter(QStringLiteral("error:")), QStringList{message});
    QCOMPARE(ToolRun::snapshot(dir.path()), before);
}

void tst_FileSafety::readerGone_data()
{
    QTest::addColumn<bool>("ignored"); // SIGPIPE ignored, as by a shell's trap

    QTest::newRow("SIGPIPE ends the tool") << false;
    QTest::newRow("SIGPIPE ignored") << true;
}

void tst_FileSafety::readerGone()
{
    QFETCH(bool, ignored);
    if (!requireGrid())
        return;

    // The reader of standard output goes after the document's first
    // kilobyte; the shell says how the tool ended.
    const QString trap = ignored ? QStringLiteral("trap '' PIPE; ") : QString();
    QProcess process;
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("{ %1\"$0\" graph --sumo \"$1\" --quiet; echo \"status $?\" >&2; } | head -c 1000 >/dev/null")
                       .arg(trap),
                   QStringLiteral(KOVRA_TOOL), m_grid});
    QVERIFY(process.waitForFinished(60000));
    const QStringList lines = QString::fromLocal8Bit(process.readAllStandardError()).split(QLatin1Char('\n'),
                                                                                            Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    if (ignored) {
        QCOMPARE(lines.last(), QStringLiteral("status 1"));
        QCOMPARE(lines.filter(QStringLiteral("error:")),
                 QStringList{QStringLiteral("error: cannot write standard output: Broken pipe")});
    } else {
        // Ended by the signal, as the shell reports it, and without a word.
        QCOMPARE(lines.last(), QStringLiteral("status %1").arg(128 + SIGPIPE));
        QCOMPARE(lines.filter(QStringLiteral("error:")), QStringList());
    }
}

void tst_FileSafety::conversionReplacesTheDirectory()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("city"));
    const QString fresh = dir.filePath(QStringLiteral("fresh"));
    QVERIFY(convert({tramNet, QStringLiteral("--additional"), tramAdditional, QStringLiteral("--out"), out}));
    QVERIFY(QFileInfo::exists(out + QStringLiteral("/state.json")));
    // What from-osm leaves there is a conversion's too.
    QVERIFY(QDir(out).mkpath(QStringLiteral("sumo")));
    QVERIFY(QFile::copy(crossroadNet, out + QStringLiteral("/sumo/map.net.xml")));

    // The second network has no flows: the state of the first must not
    // survive into its directory, which is then just what a conversion
    // into a new directory gives.
    QVERIFY(convert({crossroadNet, QStringLiteral("--out"), out}));
    QVERIFY(convert({crossroadNet, QStringLiteral("--out"), fresh}));
    // The same into a directory whose parents do not exist yet.
    QVERIFY(convert({crossroadNet, QStringLiteral("--out"), dir.filePath(QStringLiteral("new/parents/city"))}));
    QCOMPARE(ToolRun::snapshot(dir.filePath(QStringLiteral("new/parents/city"))), ToolRun::snapshot(fresh));
    QVERIFY(QDir(dir.filePath(QStringLiteral("new"))).removeRecursively());
    QCOMPARE(ToolRun::snapshot(out), ToolRun::snapshot(fresh));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{QStringLiteral("city"), QStringLiteral("fresh")}));
}

void tst_FileSafety::conversionKeepsOtherFiles_data()
{
    QTest::addColumn<QString>("extra"); // a file put into the earlier directory
    QTest::addColumn<bool>("isInput");  // the extra file is the network converted
    QTest::addColumn<QString>("message");

    QTest::newRow("a file of the user")
        << "notes.txt" << false
        << "error: cannot replace OUT: it holds notes.txt, which a conversion does not write; "
           "give a new or empty directory";
    QTest::newRow("the network converted")
        << "crossroad.net.xml" << true
        << "error: cannot replace OUT: it holds the SUMO network OUT/crossroad.net.xml, which this command reads";
}

void tst_FileSafety::conversionKeepsOtherFiles()
{
    QFETCH(QString, extra);
    QFETCH(bool, isInput);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("city"));
    QVERIFY(convert({crossroadNet, QStringLiteral("--out"), out}));
    const QString extraFile = QDir(out).filePath(extra);
    QVERIFY(QFile::copy(crossroadNet, extraFile));
    const QMap<QString, QByteArray> before = ToolRun::snapshot(dir.path());

    const ToolRun run({QStringLiteral("from-sumo"), isInput ? extraFile : crossroadNet, QStringLiteral("--out"), out});
    QVERIFY(run.finished());
    QCOMPARE(run.exitCode(), 1);
    QCOMPARE(run.errorLines(), QStringList{QString(message).replace(QStringLiteral("OUT"), out)});
    QCOMPARE(ToolRun::snapshot(dir.path()), before);
}

void tst_FileSafety::stoppedRun_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("signalNumber");

    QTest::newRow("graph --sumo, SIGTERM") << "graph" << int(SIGTERM);
    QTest::newRow("graph --sumo, SIGINT") << "graph" << int(SIGINT);
    QTest::newRow("graph --sumo while writing, SIGTERM") << "graph writing" << int(SIGTERM);
    QTest::newRow("from-sumo, SIGTERM") << "from-sumo" << int(SIGTERM);
    QTest::newRow("from-sumo, SIGINT") << "from-sumo" << int(SIGINT);
}

void tst_FileSafety::stoppedRun()
{
    QFETCH(QString, command);
    QFETCH(int, signalNumber);
    if (!requireGrid())
        return;

    // A busy machine can let the whole run finish before the test sees its
    // temporary directory; such an attempt proves nothing and is made again.
    for (int attempt = 1;; ++attempt) {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString temp = dir.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(temp));
        const QString out = dir.filePath(QStringLiteral("out"));
        QStringList arguments;
        QString temporaryName;
        if (command.startsWith(QLatin1String("graph"))) {
            arguments = QStringList{QStringLiteral("graph"), QStringLiteral("--sumo"), m_grid, QStringLiteral("-o"), out};
            // The conversion's directory, or the document's temporary once
            // the document is being written.
            temporaryName = command == QLatin1String("graph") ? QStringLiteral("kovra-") : QStringLiteral("out.kovra-");
        } else {
            // An earlier conversion, which must survive whole.
            QVERIFY(convert({tramNet, QStringLiteral("--additional"), tramAdditional, QStringLiteral("--out"), out}));
            arguments = QStringList{QStringLiteral("from-sumo"), m_grid, QStringLiteral("--out"), out};
            temporaryName = QStringLiteral("out.kovra-");
        }
        const QString watched = command == QLatin1String("graph") ? temp : dir.path();
        const QMap<QString, QByteArray> before = ToolRun::snapshot(dir.path());

        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temp);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(KOVRA_TOOL), arguments);
        QVERIFY(process.waitForStarted());
        // Stopped as soon as its temporary directory is there.
        QElapsedTimer timer;
        timer.start();
        bool seen = false;
        while (!seen && timer.elapsed() < 30000 && process.state() == QProcess::Running) {
            const QStringList entries = QDir(watched).entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
            seen = std::any_of(entries.begin(), entries.end(),
                               [&](const QString& entry) { return entry.startsWith(temporaryName); });
            if (!seen)
                QTest::qSleep(2);
        }
        if (!seen && process.state() != QProcess::Running && attempt < 5) {
            process.waitForFinished(30000);
            continue;
        }
        QVERIFY2(seen, "the temporary directory never appeared");
        ::kill(pid_t(process.processId()), signalNumber);
        QVERIFY(process.waitForFinished(30000));
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 && attempt < 5)
            continue; // the signal came after the run had finished its work
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        QCOMPARE(process.exitCode(), signalNumber);

        QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        QCOMPARE(ToolRun::snapshot(dir.path()), before);
        return;
    }
}

void tst_FileSafety::outOfMemory()
{
#ifdef KOVRA_TEST_ASAN
    QSKIP("AddressSanitizer reserves more address space than the limit allows");
#endif
    if (!viewerBuilt)
        QSKIP("this kovra is built without the viewer");
    // A sparse file of 1 GiB, read whole by a tool that may use 512 MiB.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString document = dir.filePath(QStringLiteral("huge.json"));
    QFile file(document);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(qint64(1) << 30));
    file.close();

    ToolRun::Limits limits;
    limits.addressSpace = qint64(512) << 20;
    const ToolRun run({QStringLiteral("view"), document, QStringLiteral("-o"), dir.filePath(QStringLiteral("page.html"))},
                      limits);
    QVERIFY(run.finished());
    QCOMPARE(run.exitCode(), 1);
    QCOMPARE(run.errorLines(), QStringList{QStringLiteral("error: out of memory while reading %1").arg(document)});
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("huge.json")});
}

QTEST_GUILESS_MAIN(tst_FileSafety)
#include "tst_filesafety.moc"
