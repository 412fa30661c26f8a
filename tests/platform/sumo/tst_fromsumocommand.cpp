/*
 * Exercises the from-sumo command inside the test process, by calling its execute() and comparing
 * status, output and written files. Output is caught at the level of file descriptors: run() nests
 * one captureInto() for standard output inside another for standard error and returns both texts
 * with the status. The tests expect 0 for success, 1 for a network or directory that fails, and 2
 * for wrong arguments. The last test skips the command line and calls loadSumoNetwork() directly,
 * checking what it hands back on success and on failure.
 */
#include "sumofixtures.h"

#include "fromsumocommand.h"

#include "tesmonetwork.h"
#include "tesmotrafficstate.h"

#include <QDir>
#include <QFile>
#include <QScopedPointer>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

using SumoFixtures::crossroadNet;
using SumoFixtures::tramNet;
using SumoFixtures::tramAdditional;

// What a call wrote to standard output and standard error.
struct Output
{
    // Stays -1 when the temporary files cannot be opened, a value that no test here expects.
    int status = -1;
    QString out;
    QString err;
};

// Points the descriptor at the file for the duration of the call, then puts it back and returns
// what was written. This works on the whole process, so output from other threads would be caught
// as well. The file must already be open.
QString captureInto(int fd, std::FILE* stream, QTemporaryFile* file, const std::function<void()>& call)
{
    // Text still buffered from before the call has to leave now, or it would end up in the
    // captured file.
    std::fflush(stream);
    const int saved = dup(fd);
    dup2(file->handle(), fd);
    call();
    // Flushed while the descriptor still leads to the file. After the restore the rest of the
    // output would go to the real stream and be missing from the result.
    std::fflush(stream);
    dup2(saved, fd);
    // Without this each capture would leak one descriptor.
    close(saved);
    // The duplicated descriptor shares its offset with the file, which therefore stands at the end
    // of the written text.
    file->seek(0);
    return QString::fromUtf8(file->readAll());
}

Output run(const QStringList& arguments)
{
    Output output;
    QTemporaryFile out;
    QTemporaryFile err;
    if (!out.open() || !err.open())
        return output;
    // The inner capture and the status are assigned while the outer one is active, so all three
    // fields are filled once the statement is done.
    output.err = captureInto(STDERR_FILENO, stderr, &err, [&] {
        output.out = captureInto(STDOUT_FILENO, stdout, &out, [&] {
            // execute() is given the full argument list, with the program name in front.
            output.status = FromSumoCommand().execute(QStringList{"kovra"} + arguments);
        });
    });
    return output;
}

} // namespace

class tst_FromSumoCommand : public QObject
{
    Q_OBJECT

private slots:
    void convertsIntoDirectory();
    void additionalFilesGiveState_data();
    void additionalFilesGiveState();
    void wrongArguments_data();
    void wrongArguments();
    void unreadableNetwork();
    void unwritableDirectory();
    void help();
    void loadForOtherCommands();
};

void tst_FromSumoCommand::convertsIntoDirectory()
{
    QTemporaryDir temp;
    const QString out = temp.filePath(QStringLiteral("crossroad"));
    const Output result = run({crossroadNet, "--out", out});
    QCOMPARE(result.status, 0);
    // The report goes to standard error, which leaves standard output empty.
    QCOMPARE(result.out, QString());

    const QDir dir(out);
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("network.json"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("state.json"))));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("config/dat00001.json"))));

    // Comparing whole lines keeps "junctions: 5" from matching inside a longer label or a number
    // such as 50.
    const QStringList lines = result.err.split(QLatin1Char('\n'));
    QVERIFY2(lines.contains(QStringLiteral("junctions: 5")), qPrintable(result.err));
    QVERIFY(lines.contains(QStringLiteral("traffic lights: 1")));
    QVERIFY(lines.contains(QStringLiteral("crosswalks: 2")));
    QVERIFY(lines.contains(QStringLiteral("traffic light 1: C")));
    // As the whole line has to match, this also shows that the suggested command has no --state
    // option when no state file was written.
    QVERIFY(lines.contains(QStringLiteral("next: kovra graph %1 --config-dir %2")
                               .arg(dir.filePath(QStringLiteral("network.json")),
                                    dir.filePath(QStringLiteral("config")))));
}

void tst_FromSumoCommand::additionalFilesGiveState_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Both rows name the same file twice, once per option and once in a comma-separated list, and
    // must lead to the same result.
    QTest::newRow("repeated option") << QStringList{"--additional", tramAdditional, "--additional", tramAdditional};
    QTest::newRow("comma-separated list") << QStringList{"--additional", tramAdditional + QLatin1Char(',') + tramAdditional};
}

void tst_FromSumoCommand::additionalFilesGiveState()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir temp;
    // Here the output directory exists already, unlike in convertsIntoDirectory.
    const Output result = run(QStringList{tramNet, "--out", temp.path()} + arguments);
    QCOMPARE(result.status, 0);
    QVERIFY(QFile::exists(QDir(temp.path()).filePath(QStringLiteral("state.json"))));
    // Both files were read: the stops come twice.
    QVERIFY2(result.err.contains(QStringLiteral("\nstops: 4\n")), qPrintable(result.err));
    QVERIFY(result.err.contains(QStringLiteral(" --state %1\n").arg(QDir(temp.path()).filePath(QStringLiteral("state.json")))));
}

void tst_FromSumoCommand::wrongArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing") << QStringList() << "error: no SUMO network file given";
    QTest::newRow("no --out") << QStringList{crossroadNet} << "error: missing --out DIR";
    // An empty directory name counts as a missing option and does not stand for the current
    // directory.
    QTest::newRow("empty --out") << QStringList{crossroadNet, "--out", ""} << "error: missing --out DIR";
    QTest::newRow("two networks") << QStringList{crossroadNet, tramNet, "--out", "x"}
                                  << QStringLiteral("error: unexpected argument '%1'").arg(tramNet);
    // The words after the prefix are those of QCommandLineParser.
    QTest::newRow("unknown option") << QStringList{crossroadNet, "--out", "x", "--fast"}
                                    << "error: Unknown option 'fast'.";
}

void tst_FromSumoCommand::wrongArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Output result = run(arguments);
    QCOMPARE(result.status, 2);
    // The message has to be the complete first line; the usage text comes after it.
    QVERIFY2(result.err.startsWith(message + QLatin1Char('\n')), qPrintable(result.err));
    QVERIFY(result.err.contains(QStringLiteral("Usage: kovra from-sumo NET.net.xml")));
}

void tst_FromSumoCommand::unreadableNetwork()
{
    QTemporaryDir temp;
    const QString broken = temp.filePath(QStringLiteral("broken.net.xml"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The lane with the bad speed is on the third line of this text, which is where the ":3:" in
    // the expected message comes from.
    file.write("<net>\n<edge id=\"e\" from=\"a\" to=\"b\">\n<lane id=\"e_0\" speed=\"x\"/>\n</edge>\n</net>\n");
    file.close();
    const QString out = temp.filePath(QStringLiteral("out"));
    const Output result = run({broken, "--out", out});
    QCOMPARE(result.status, 1);
    // Compares the complete output, so no report or second message may accompany the error.
    QCOMPARE(result.err, QStringLiteral("error: %1:3: <lane id=\"e_0\">: the attribute \"speed\" is not a number: 'x'\n")
                             .arg(broken));
    // Nothing is written for a network that could not be read.
    QVERIFY(!QFileInfo::exists(out));
}

void tst_FromSumoCommand::unwritableDirectory()
{
    QTemporaryDir temp;
    // A regular file occupies the path of the directory. Unlike a removed write permission, this
    // also stops a test that runs as root.
    const QString blocked = temp.filePath(QStringLiteral("blocked"));
    QFile file(blocked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const Output result = run({crossroadNet, "--out", blocked});
    QCOMPARE(result.status, 1);
    QVERIFY2(result.err.endsWith(QStringLiteral("error: %1: cannot create the directory\n").arg(blocked)),
             qPrintable(result.err));
}

void tst_FromSumoCommand::help()
{
    const Output result = run({"--help"});
    QCOMPARE(result.status, 0);
    QVERIFY2(result.out.startsWith(QStringLiteral("Usage: ") + FromSumoCommand().usage() + QLatin1Char('\n')),
             qPrintable(result.out));
    QVERIFY(result.out.contains(QStringLiteral("--additional <FILE>")));
    QCOMPARE(result.err, QString());
}

void tst_FromSumoCommand::loadForOtherCommands()
{
    QTemporaryDir temp;
    const QString config = temp.filePath(QStringLiteral("config"));
    QScopedPointer<Tesmo::Network> network;
    QScopedPointer<Tesmo::TrafficState> state;
    QString error;
    QTemporaryFile err;
    QVERIFY(err.open());
    bool loaded = false;
    // The outcome is kept in a variable and checked after the capture, because a QVERIFY inside
    // the lambda would return from the lambda and not from the test.
    const QString report = captureInto(STDERR_FILENO, stderr, &err, [&] {
        loaded = loadSumoNetwork(tramNet, {tramAdditional}, config, &network, &state, &error);
    });
    QVERIFY2(loaded, qPrintable(error));
    QVERIFY(network);
    QVERIFY(state);
    QVERIFY(report.contains(QStringLiteral("\ntraffic lights: 2\n")));
    // One controller file for each of the two traffic lights. entryList() sorts by name, so the
    // order is fixed.
    QCOMPARE(QDir(config).entryList(QDir::Files), QStringList({"dat00001.json", "dat00002.json"}));

    // The pointers still hold the objects of the first call. A failed load has to clear them, so
    // that a caller cannot go on with an earlier network.
    QVERIFY(!loadSumoNetwork(temp.filePath(QStringLiteral("missing.net.xml")), {}, config, &network, &state, &error));
    QVERIFY(!network);
    QVERIFY(!state);
    QVERIFY(error.endsWith(QStringLiteral("missing.net.xml: cannot read the file: No such file or directory")));
}

QTEST_GUILESS_MAIN(tst_FromSumoCommand)
#include "tst_fromsumocommand.moc"
