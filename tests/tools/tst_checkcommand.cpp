/*
 * Runs "kovra check" on copies of a small network, each with one deliberate change, and compares
 * exit code, summary and messages with what the row expects. problems_data() names a change,
 * applyChange() carries it out in a temporary directory, and problems() runs the tool there and
 * makes sure that the directory is the same afterwards. The names of the changes link the table to
 * applyChange(), so a new row with a new change needs a branch there. sumoNetwork() covers a
 * converted SUMO network without any change.
 */
#include "toolpaths.h"
#include "toolrun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// "kovra check": every problem of the network, the state and the controller
// files, with its place, and nothing written.
class tst_CheckCommand : public QObject
{
    Q_OBJECT

private slots:
    void problems_data();
    void problems();
    void sumoNetwork();
};

namespace {

using ToolPaths::data;

// Fails when `from` does not occur. Otherwise an edited fixture would leave the file unchanged,
// and the test would run on a sound network without saying why it fails. Every occurrence is
// replaced, so `from` must be specific enough to hit only the intended place.
bool replaceIn(const QString& fileName, const QByteArray& from, const QByteArray& to)
{
    QByteArray text = ToolRun::readFile(fileName);
    if (!text.contains(from))
        return false;
    text.replace(from, to);
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// A change to the T-junction copied into `dir`; the network is
// network.json, its controller file config/dat00007.cnf (signal groups 1, 2
// and 4 green in phase "quay", 3 in "dock").
bool applyChange(const QString& change, const QDir& dir)
{
    const QString controller = dir.filePath(QStringLiteral("config/dat00007.cnf"));
    // The helpers return bool and leave the checking to the caller, because a failing QVERIFY only
    // leaves the function it stands in.
    if (change == QLatin1String("none"))
        return true;
    if (change == QLatin1String("typo"))
        return replaceIn(controller, "  cycle 60", "  cylce 60");
    // The number in the file name is what counts: the content is a valid controller, but no
    // junction has traffic light 9.
    if (change == QLatin1String("unused controller"))
        return QFile::copy(controller, dir.filePath(QStringLiteral("config/dat00009.cnf")));
    if (change == QLatin1String("missing controller"))
        return QFile::remove(controller);
    // The original must go first, since QFile::link() does not replace an existing file. Nothing
    // creates gone.cnf, so the link leads nowhere.
    if (change == QLatin1String("controller link to nothing"))
        return QFile::remove(controller) && QFile::link(dir.filePath(QStringLiteral("config/gone.cnf")), controller);
    // The properly named file stays in place, so the only warning to expect is the one about the
    // extra file, not one about a missing controller.
    if (change == QLatin1String("misnamed controller"))
        return QFile::copy(controller, dir.filePath(QStringLiteral("config/dat7.cnf")));
    if (change == QLatin1String("signal groups"))
        return replaceIn(controller, "green 1 2 4", "green 1 2");
    // The stray quote after the key breaks the JSON itself, so the error comes from parsing and
    // not from a missing member.
    if (change == QLatin1String("broken network"))
        return replaceIn(dir.filePath(QStringLiteral("network.json")), "\"edges\"", "\"edges\" \"");
    // Only the state file changes here, and the tool reads it only with --state, so the row for
    // this change has to set withState.
    if (change == QLatin1String("unknown state reference"))
        return replaceIn(dir.filePath(QStringLiteral("state.json")), "{ \"edge\": 10,", "{ \"edge\": 99,");
    // A misspelt name in the table ends here and fails the row at its preparation.
    return false;
}

} // namespace

void tst_CheckCommand::problems_data()
{
    // The columns must match the QFETCH names and types in problems(). The texts in errorLines are
    // beginnings of lines, given in the order in which the tool prints them.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("withState");
    QTest::addColumn<QStringList>("errorLines"); // DIR: the copied fixture
    QTest::addColumn<QString>("summary");

    // The only row without messages, and so the only one that expects exit code 0. It passes the
    // state file too, which shows that the unchanged fixture is sound in all its parts.
    QTest::newRow("sound") << "none" << true << QStringList() << "DIR/network.json: no problems found";
    QTest::newRow("a typo in a controller file, with its line")
        << "typo" << false
        << QStringList{QStringLiteral("error: DIR/config/dat00007.cnf:18: unknown statement 'cylce' in program '1'")}
        << "DIR/network.json: 1 error(s), 0 warning(s)";
    QTest::newRow("a controller file no junction uses")
        << "unused controller" << false
        << QStringList{QStringLiteral("warning: DIR/config/dat00009.cnf: no junction has traffic light 9")}
        << "DIR/network.json: 0 error(s), 1 warning(s)";
    QTest::newRow("a junction without a controller file")
        << "missing controller" << false
        << QStringList{QStringLiteral("warning: Configuration file for granule 7 not exists")}
        << "DIR/network.json: 0 error(s), 1 warning(s)";
    // One cause, two warnings: the link is reported for itself, and the junction is then without a
    // controller file just as in the row before.
    QTest::newRow("a controller file that is a link to nothing")
        << "controller link to nothing" << false
        << QStringList{QStringLiteral("warning: DIR/config/dat00007.cnf: a symbolic link to DIR/config/gone.cnf, "
                                      "which does not exist"),
                       QStringLiteral("warning: Configuration file for granule 7 not exists")}
        << "DIR/network.json: 0 error(s), 2 warning(s)";
    QTest::newRow("a controller file the import never reads")
        << "misnamed controller" << false
        << QStringList{QStringLiteral("warning: DIR/config/dat7.cnf: never read: traffic light 7 is read from "
                                      "DIR/config/dat00007.cnf")}
        << "DIR/network.json: 0 error(s), 1 warning(s)";
    QTest::newRow("a signal group that no phase shows green")
        << "signal groups" << false
        << QStringList{QStringLiteral("warning: DIR/config/dat00007.cnf: signal group 4 of traffic light 7 is "
                                      "green in no phase")}
        << "DIR/network.json: 0 error(s), 1 warning(s)";
    QTest::newRow("a broken network file")
        << "broken network" << false
        << QStringList{QStringLiteral("error: DIR/network.json: JSON syntax error")}
        << "DIR/network.json: 1 error(s), 0 warning(s)";
    QTest::newRow("a state file that names an unknown object")
        << "unknown state reference" << true
        << QStringList{QStringLiteral("error: DIR/state.json: ")}
        << "DIR/network.json: 1 error(s), 0 warning(s)";
}

void tst_CheckCommand::problems()
{
    QFETCH(QString, change);
    QFETCH(bool, withState);
    QFETCH(QStringList, errorLines);
    QFETCH(QString, summary);

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QDir dir(temp.path());
    QVERIFY(dir.mkpath(QStringLiteral("config")));
    QVERIFY(QFile::copy(data(QStringLiteral("t-junction/network.json")), dir.filePath(QStringLiteral("network.json"))));
    QVERIFY(QFile::copy(data(QStringLiteral("t-junction/rush-hour-state.json")), dir.filePath(QStringLiteral("state.json"))));
    QVERIFY(QFile::copy(data(QStringLiteral("t-junction/config/dat00007.cnf")),
                        dir.filePath(QStringLiteral("config/dat00007.cnf"))));
    QVERIFY(applyChange(change, dir));
    // Taken after the change and before the run, so that it holds exactly what the tool finds.
    const QMap<QString, QByteArray> before = ToolRun::snapshot(temp.path());

    QStringList arguments{QStringLiteral("check"), dir.filePath(QStringLiteral("network.json")),
                          QStringLiteral("--config-dir"), dir.filePath(QStringLiteral("config"))};
    if (withState)
        arguments << QStringLiteral("--state") << dir.filePath(QStringLiteral("state.json"));
    const ToolRun run(arguments);
    QVERIFY(run.finished());
    // Warnings alone also lead to exit code 1: the row with an unused controller file has 0 errors
    // and still expects 1.
    QCOMPARE(run.exitCode(), errorLines.isEmpty() ? 0 : 1);
    QCOMPARE(QString::fromUtf8(run.standardOutput()), QString(summary).replace(QStringLiteral("DIR"), temp.path())
                                                          + QLatin1Char('\n'));
    // The reader's messages go on after the place; each line starts as
    // given.
    const QStringList lines = run.errorLines();
    // Comes before the loop because at(i) below needs a text for every line; it also catches extra
    // messages that no row expects.
    QCOMPARE(lines.size(), errorLines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QString expected = QString(errorLines.at(i)).replace(QStringLiteral("DIR"), temp.path());
        QVERIFY2(lines.at(i).startsWith(expected), qPrintable(lines.at(i)));
    }
    // Compares names and contents, so a file added, removed or rewritten by the check makes the
    // row fail.
    QCOMPARE(ToolRun::snapshot(temp.path()), before);
}

void tst_CheckCommand::sumoNetwork()
{
    // The controller files that the conversion makes are checked as given
    // ones would be, in a directory that is gone afterwards.
    const QString net = QStringLiteral(KOVRA_TEST_DATA "/sumo/signalised-crossroad-with-crossings.net.xml");
    const ToolRun run({QStringLiteral("check"), QStringLiteral("--sumo"), net});
    QVERIFY(run.finished());
    QCOMPARE(run.exitCode(), 0);
    // Must be empty to the byte, so not even a warning about a missing controller file may appear,
    // although no --config-dir is given.
    QCOMPARE(run.standardError(), QByteArray());
    QCOMPARE(QString::fromUtf8(run.standardOutput()), net + QStringLiteral(": no problems found\n"));
}

// The guiless main creates a QCoreApplication, so the test needs no display. The moc file has to
// be included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_CheckCommand)
#include "tst_checkcommand.moc"
