/*
 * Runs kovra exec on two example networks and checks the document, its repeatability, the -o
 * option and the refusal of unsuitable traffic-light ids. document() takes its cases from a table
 * and compares either a listing made by DocumentListing or the exact bytes, depending on the name
 * of the expected file. The district cases get their arguments from districtExec() and expect the
 * same warning about junction 5, which has no controller file.
 */
#include "documentlisting.h"
#include "toolpaths.h"
#include "toolrun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// "kovra exec": the execution documents of the example district and of a
// small junction, and a traffic-light id without crossroad.
class tst_ExecCommand : public QObject
{
    Q_OBJECT

private slots:
    void document_data();
    void document();
    void sameDocumentEveryRun();
    void outputFile();
    void trafficLightWithoutCrossroad_data();
    void trafficLightWithoutCrossroad();
};

namespace {

using ToolPaths::data;
using ToolPaths::district;

// The fixed part of the command line names the network and its configuration; options are
// appended, so the same call serves runs with and without --tl or -o.
QStringList districtExec(const QStringList& options = QStringList())
{
    return QStringList{QStringLiteral("exec"), district(QStringLiteral("network.json")),
                       QStringLiteral("--config-dir"), district(QStringLiteral("config"))}
        + options;
}

const QString granule5Warning = QStringLiteral("warning: Configuration file for granule 5 not exists");

} // namespace

void tst_ExecCommand::document_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("errorLines");

    const QString tl = QStringLiteral("--tl");
    // The small example is complete, so no line at all is expected on standard error.
    QTest::newRow("t-junction, its junction")
        << QStringList{QStringLiteral("exec"), data(QStringLiteral("t-junction/network.json")),
                       QStringLiteral("--config-dir"), data(QStringLiteral("t-junction/config")), tl,
                       QStringLiteral("7")}
        << data(QStringLiteral("expected/t-junction-exec-7.json")) << QStringList();
    QTest::newRow("district, every junction") << districtExec()
                                              << data(QStringLiteral("expected/district-exec.listing"))
                                              << QStringList{granule5Warning};
    // Expects the same listing as the row without --tl: 0 selects every junction.
    QTest::newRow("district, --tl 0") << districtExec({tl, QStringLiteral("0")})
                                      << data(QStringLiteral("expected/district-exec.listing"))
                                      << QStringList{granule5Warning};
    // Junction 5 is reported although only 2 is asked for, because the whole configuration is
    // imported before the selection.
    QTest::newRow("district, junction 2") << districtExec({tl, QStringLiteral("2")})
                                          << data(QStringLiteral("expected/district-exec-2.listing"))
                                          << QStringList{granule5Warning};
}

void tst_ExecCommand::document()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    QFETCH(QStringList, errorLines);

    const ToolRun run(arguments);
    QVERIFY(run.finished());
    // Compared before the exit status, so that a failing run shows its own error message in the
    // test log.
    QCOMPARE(run.errorLines(), errorLines);
    QCOMPARE(run.exitCode(), 0);
    // The document's own rules are checked first, for big and small documents alike; an empty list
    // means none is broken.
    QCOMPARE(DocumentListing::execViolations(run.standardOutput()), QStringList());
    // A big document is held to a listing of its records; a small one,
    // which a person has read, to its bytes (it carries no time stamps).
    if (expected.endsWith(QLatin1String(".listing"))) {
        QString difference;
        QVERIFY2(DocumentListing::compare(DocumentListing::exec(run.standardOutput()), expected, &difference),
                 qPrintable(difference));
        return;
    }
    const QByteArray wanted = ToolRun::readFile(expected);
    // An expected file that is missing or empty is reported by its name here, not as a puzzling
    // difference below.
    QVERIFY2(!wanted.isEmpty(), qPrintable(expected));
    QCOMPARE(run.standardOutput(), wanted);
}

// Two separate processes must give identical bytes. Output that followed the iteration order of a
// QHash, for example, could differ, as Qt seeds its hashes anew in each process.
void tst_ExecCommand::sameDocumentEveryRun()
{
    const ToolRun first(districtExec());
    const ToolRun second(districtExec());
    QVERIFY(first.finished() && second.finished());
    QCOMPARE(first.exitCode(), 0);
    // Without this, two empty outputs would count as equal.
    QVERIFY(!first.standardOutput().isEmpty());
    QCOMPARE(second.standardOutput(), first.standardOutput());
}

void tst_ExecCommand::outputFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString output = dir.filePath(QStringLiteral("junction-2.json"));
    const QStringList junction2{QStringLiteral("--tl"), QStringLiteral("2")};
    const ToolRun run(districtExec(junction2 + QStringList{QStringLiteral("-o"), output}));
    QVERIFY(run.finished());
    QCOMPARE(run.exitCode(), 0);
    // With -o the document goes to the file alone.
    QCOMPARE(run.standardOutput(), QByteArray());
    // The file holds what standard output gets.
    const ToolRun toStandardOutput(districtExec(junction2));
    // Guards the comparison below against two empty results.
    QVERIFY(!toStandardOutput.standardOutput().isEmpty());
    QCOMPARE(ToolRun::readFile(output), toStandardOutput.standardOutput());
}

void tst_ExecCommand::trafficLightWithoutCrossroad_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("errorLines");

    // Junction 5 has no controller file, so it has no crossroad. EMPTY
    // stands for an empty configuration directory.
    QTest::newRow("junction without controller file")
        << districtExec({QStringLiteral("--tl"), QStringLiteral("5")})
        << QStringList{granule5Warning,
                       QStringLiteral("error: traffic-light id 5 has no crossroad; crossroads exist "
                                      "for the traffic-light ids 1, 2, 3, 4")};
    // A negative number is accepted as the value of --tl and fails only in the search for its
    // crossroad, hence status 1 and not the 2 of wrong arguments.
    QTest::newRow("no such junction")
        << districtExec({QStringLiteral("--tl"), QStringLiteral("-12")})
        << QStringList{granule5Warning,
                       QStringLiteral("error: traffic-light id -12 has no crossroad; crossroads exist "
                                      "for the traffic-light ids 1, 2, 3, 4")};
    // Without controller files there are no ids to offer, so the message ends differently from the
    // two rows above.
    QTest::newRow("network without crossroads")
        << QStringList{QStringLiteral("exec"), data(QStringLiteral("t-junction/network.json")),
                       QStringLiteral("--config-dir"), QStringLiteral("EMPTY"),
                       QStringLiteral("--tl"), QStringLiteral("7")}
        << QStringList{QStringLiteral("warning: Configuration file for granule 7 not exists"),
                       QStringLiteral("error: traffic-light id 7 has no crossroad: the network has "
                                      "no crossroads")};
}

// The arguments are well formed but the network cannot satisfy them: the run ends with status 1,
// after any import warnings, and leaves no output.
void tst_ExecCommand::trafficLightWithoutCrossroad()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, errorLines);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QTemporaryDir emptyConfig;
    QVERIFY(emptyConfig.isValid());
    // Only an argument that is exactly EMPTY is replaced. The output gets a directory of its own,
    // so the configuration directory stays empty.
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^EMPTY$")), emptyConfig.path());
    const ToolRun run(arguments + QStringList{QStringLiteral("-o"), dir.filePath(QStringLiteral("out.json"))});
    QVERIFY(run.finished());
    QCOMPARE(run.exitCode(), 1);
    QCOMPARE(run.standardOutput(), QByteArray());
    QCOMPARE(run.errorLines(), errorLines);
    // The id is refused without leaving an empty or partial file at the output's name.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out.json"))));
}

QTEST_GUILESS_MAIN(tst_ExecCommand)
#include "tst_execcommand.moc"
