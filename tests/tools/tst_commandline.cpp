/*
 * Runs the kovra tool once per table row and holds its exit status, standard output and standard
 * error to fixed expectations. QtTest calls each _data function first and then runs the function
 * of the same name without the suffix once per row, with QFETCH picking up the columns by name;
 * version() needs no table. Help and version must end with status 0 and a silent standard error,
 * refusals with status 2 and a silent standard output. Usage texts are compared by their
 * beginnings, so a synopsis may grow at its end without a change here. Rows share no state: each
 * has its own run and, for refusals, its own temporary directory.
 */
#include "toolrun.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// Arguments of the kovra command: help, version and what it does with
// arguments it cannot use (exit status 2, the reason and the usage on
// standard error, nothing read or written).
class tst_CommandLine : public QObject
{
    Q_OBJECT

private slots:
    void help_data();
    void help();
    void version();
    void wrongArguments_data();
    void wrongArguments();
};

// Each row gives the arguments, the exact beginning of the help text and words that must occur
// somewhere in it. The column names and types have to match the QFETCH lines of help(), or the
// fetch fails at run time.
void tst_CommandLine::help_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("usage");
    QTest::addColumn<QStringList>("mentions");

    // The six command names, which the general help must mention under either spelling of the
    // option.
    const QStringList both{QStringLiteral("graph"), QStringLiteral("exec"), QStringLiteral("view"),
                           QStringLiteral("from-sumo"), QStringLiteral("from-osm"), QStringLiteral("check")};
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")}
                            << QStringLiteral("Usage: kovra graph (NETWORK --config-dir DIR | --sumo NET [--additional FILE ...] [--config-dir DIR])") << both;
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")}
                        << QStringLiteral("Usage: kovra graph (NETWORK --config-dir DIR | --sumo NET [--additional FILE ...] [--config-dir DIR])") << both;
    // The text begins like the general help, so it is the option names in the last column that
    // show this to be the help of graph.
    QTest::newRow("graph --help")
        << QStringList{QStringLiteral("graph"), QStringLiteral("--help")}
        << QStringLiteral("Usage: kovra graph (NETWORK --config-dir DIR | --sumo NET [--additional FILE ...] [--config-dir DIR])")
        << QStringList{QStringLiteral("--state"), QStringLiteral("--set-intensity"),
                       QStringLiteral("--fix-intensities"), QStringLiteral("--name"),
                       QStringLiteral("--output"), QStringLiteral("--html"), QStringLiteral("--sumo"),
                       QStringLiteral("--additional")};
    QTest::newRow("exec -h")
        << QStringList{QStringLiteral("exec"), QStringLiteral("-h")}
        << QStringLiteral("Usage: kovra exec (NETWORK --config-dir DIR | --sumo NET [--additional FILE ...] [--config-dir DIR])")
        << QStringList{QStringLiteral("--state"), QStringLiteral("--tl"), QStringLiteral("--output"),
                       QStringLiteral("--sumo")};
    QTest::newRow("view --help")
        << QStringList{QStringLiteral("view"), QStringLiteral("--help")}
        << QStringLiteral("Usage: kovra view GRAPH [-o FILE]") << QStringList{QStringLiteral("--output")};
    // The expected usage stops in the middle of the line; whatever follows "--sumo NET" is not
    // compared.
    QTest::newRow("check --help")
        << QStringList{QStringLiteral("check"), QStringLiteral("--help")}
        << QStringLiteral("Usage: kovra check (NETWORK --config-dir DIR | --sumo NET")
        << QStringList{QStringLiteral("--state"), QStringLiteral("--sumo"), QStringLiteral("--additional")};
    // The two newlines at the end pin the whole usage line: nothing may follow [--quiet], and an
    // empty line must come next. The option names are looked for together with their value names
    // in angle brackets.
    QTest::newRow("from-sumo -h")
        << QStringList{QStringLiteral("from-sumo"), QStringLiteral("-h")}
        << QStringLiteral("Usage: kovra from-sumo NET.net.xml [--additional FILE ...] --out DIR [--compact] [--quiet]\n\n")
        << QStringList{QStringLiteral("--additional <FILE>"), QStringLiteral("--out <DIR>"),
                       QStringLiteral("--compact")};
}

void tst_CommandLine::help()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, usage);
    QFETCH(QStringList, mentions);

    const ToolRun run(arguments);
    // Checked before the rest, because status and output say something only about a run that came
    // to its end.
    QVERIFY(run.finished());
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(run.standardError(), QByteArray());
    const QString text = QString::fromUtf8(run.standardOutput());
    // On failure the whole help text is printed, since a wrong beginning is best judged in its
    // context.
    QVERIFY2(text.startsWith(usage), qPrintable(text));
    for (const QString& mention : mentions)
        QVERIFY2(text.contains(mention), qPrintable(mention));
}

void tst_CommandLine::version()
{
    const ToolRun run({QStringLiteral("--version")});
    QVERIFY(run.finished());
    QCOMPARE(run.exitCode(), 0);
    // Adjacent literals are joined at compile time, so KOVRA_VERSION_STRING must be a string
    // literal: "1.2.3" would give "kovra 1.2.3\n". The comparison covers the complete output, with
    // the newline.
    QCOMPARE(run.standardOutput(), QByteArray("kovra " KOVRA_VERSION_STRING "\n"));
    QCOMPARE(run.standardError(), QByteArray());
}

// Each row gives the arguments, the error without its "error: " prefix, and the beginnings of all
// the lines after it. wrongArguments() also compares the number of lines, so a usage list must
// have one entry for each line printed.
void tst_CommandLine::wrongArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("usage"); // the lines that follow the error, by their start

    // The network file and the directory need not exist: arguments are
    // checked before anything is read. OUT stands for an output file in an
    // empty directory, which must stay empty.
    const QString out = QStringLiteral("-o");
    // wrongArguments() puts a path in its temporary directory in place of an argument that is
    // exactly this word.
    const QString outFile = QStringLiteral("OUT");
    const QString net = QStringLiteral("network.json");
    const QString dir = QStringLiteral("config");
    const QString cfg = QStringLiteral("--config-dir");
    // Printed when no valid command was recognised. The seven leading spaces are the width of
    // "Usage: " and are compared too. With these eight entries the tool must print nine lines.
    const QStringList general{QStringLiteral("Usage: kovra graph (NETWORK --config-dir DIR | --sumo NET [--additional FILE ...] [--config-dir DIR])"),
                              QStringLiteral("       kovra exec (NETWORK --config-dir DIR | --sumo NET [--additional FILE ...] [--config-dir DIR])"),
                              QStringLiteral("       kovra view GRAPH [-o FILE]"),
                              QStringLiteral("       kovra from-sumo NET.net.xml"),
                              QStringLiteral("       kovra from-osm MAP.osm"),
                              QStringLiteral("       kovra check (NETWORK --config-dir DIR"),
                              QStringLiteral("       kovra --help | --version"),
                              QStringLiteral("Run 'kovra --help' for more information.")};
    // The usage of a single command takes two lines, so these rows expect three lines on standard
    // error.
    const QStringList graph{QStringLiteral("Usage: kovra graph (NETWORK --config-dir DIR | --sumo NET [--additional FILE ...] [--config-dir DIR]) [--state STATE]"),
                            QStringLiteral("Run 'kovra graph --help' for the options.")};
    const QStringList exec{QStringLiteral("Usage: kovra exec (NETWORK --config-dir DIR | --sumo NET [--additional FILE ...] [--config-dir DIR]) [--state STATE]"),
                           QStringLiteral("Run 'kovra exec --help' for the options.")};
    const QStringList view{QStringLiteral("Usage: kovra view GRAPH [-o FILE]"),
                           QStringLiteral("Run 'kovra view --help' for the options.")};
    const QString html = QStringLiteral("--html");
    const QString graphFile = QStringLiteral("graph.json");

    QTest::newRow("no arguments") << QStringList() << "no command given" << general;
    QTest::newRow("unknown command") << QStringList{QStringLiteral("draw"), net, cfg, dir}
                                     << "unknown command 'draw'" << general;
    // The general usage is expected although graph follows: an option in front of the command is
    // judged without regard to any command. The wording, with the name stripped of its dashes and
    // a full stop at the end, is that of QCommandLineParser, unlike the lower-case messages in
    // other rows.
    QTest::newRow("option before the command")
        << QStringList{QStringLiteral("--verbose"), QStringLiteral("graph"), net, cfg, dir}
        << "Unknown option 'verbose'." << general;
    QTest::newRow("no network file") << QStringList{QStringLiteral("graph"), cfg, dir}
                                     << "no network file given" << graph;
    // The first positional argument is taken as the network, so the error names the second.
    QTest::newRow("two network files")
        << QStringList{QStringLiteral("exec"), net, QStringLiteral("other.json"), cfg, dir, out, outFile}
        << "unexpected argument 'other.json'" << exec;
    QTest::newRow("no configuration directory") << QStringList{QStringLiteral("graph"), net, out, outFile}
                                                << "missing --config-dir DIR" << graph;
    // The option is the last argument, so nothing is left that could serve as its value.
    QTest::newRow("option without its value") << QStringList{QStringLiteral("exec"), net, cfg}
                                              << "Missing value after '--config-dir'." << exec;
    QTest::newRow("intensity without =")
        << QStringList{QStringLiteral("graph"), net, cfg, dir, QStringLiteral("--set-intensity"),
                       QStringLiteral("12")}
        << "invalid --set-intensity value '12': expected ID=N with two integers" << graph;
    // The first value, 12=300, is valid and the second is not: every occurrence of the option is
    // checked, and the message quotes the one that failed.
    QTest::newRow("intensity not a number")
        << QStringList{QStringLiteral("graph"), net, cfg, dir, QStringLiteral("--set-intensity"),
                       QStringLiteral("12=300"), QStringLiteral("--set-intensity"),
                       QStringLiteral("12=many"), out, outFile}
        << "invalid --set-intensity value '12=many': expected ID=N with two integers" << graph;
    // 3000000000 is a proper number but exceeds 2147483647, the largest 32-bit int. It has to be
    // refused like text, not wrapped round to another intensity.
    QTest::newRow("intensity beyond int")
        << QStringList{QStringLiteral("graph"), net, cfg, dir, QStringLiteral("--set-intensity"),
                       QStringLiteral("12=3000000000")}
        << "invalid --set-intensity value '12=3000000000': expected ID=N with two integers" << graph;
    // Options belong to their command: --tl is valid for exec and unknown to graph, and the next
    // row shows the reverse with --name.
    QTest::newRow("--tl of exec given to graph")
        << QStringList{QStringLiteral("graph"), net, cfg, dir, QStringLiteral("--tl"), QStringLiteral("2")}
        << "Unknown option 'tl'." << graph;
    QTest::newRow("--name of graph given to exec")
        << QStringList{QStringLiteral("exec"), net, cfg, dir, QStringLiteral("--name"), QStringLiteral("x")}
        << "Unknown option 'name'." << exec;
    QTest::newRow("--tl not a number")
        << QStringList{QStringLiteral("exec"), net, cfg, dir, QStringLiteral("--tl"), QStringLiteral("two"),
                       out, outFile}
        << "invalid --tl value 'two': expected an integer" << exec;
    QTest::newRow("--html of graph given to exec")
        << QStringList{QStringLiteral("exec"), net, cfg, dir, html, QStringLiteral("page.html")}
        << "Unknown option 'html'." << exec;
    // Both words become the same path in wrongArguments(), so the document and the page would
    // overwrite each other. This is refused as a usage error, before either is written.
    QTest::newRow("--html and -o naming one file")
        << QStringList{QStringLiteral("graph"), net, cfg, dir, out, outFile, html, outFile}
        << "-o and --html name the same file" << graph;
    // The network file comes first on the command line and is still the argument refused, because
    // --sumo already names the network.
    QTest::newRow("--sumo and a network file")
        << QStringList{QStringLiteral("graph"), net, QStringLiteral("--sumo"), QStringLiteral("city.net.xml")}
        << "unexpected argument 'network.json': --sumo names the network" << graph;
    // The option is known to exec, so the error is about the combination and not about an unknown
    // option.
    QTest::newRow("--additional without --sumo")
        << QStringList{QStringLiteral("exec"), net, cfg, dir, QStringLiteral("--additional"),
                       QStringLiteral("stops.add.xml")}
        << "--additional needs --sumo" << exec;
    QTest::newRow("view without a document") << QStringList{QStringLiteral("view"), out, outFile}
                                             << "no graph document given" << view;
    QTest::newRow("view with two documents")
        << QStringList{QStringLiteral("view"), graphFile, QStringLiteral("other.json")}
        << "unexpected argument 'other.json'" << view;
    QTest::newRow("view with an option of graph")
        << QStringList{QStringLiteral("view"), graphFile, cfg, dir, out, outFile}
        << "Unknown option 'config-dir'." << view;
    // The only row for from-sumo, so its usage is written here and not in a list above. OUT is the
    // output directory this time, and it must not be created.
    QTest::newRow("from-sumo with an option of graph")
        << QStringList{QStringLiteral("from-sumo"), QStringLiteral("city.net.xml"), QStringLiteral("--out"),
                       QStringLiteral("OUT"), cfg, dir}
        << "Unknown option 'config-dir'."
        << QStringList{QStringLiteral("Usage: kovra from-sumo NET.net.xml"),
                       QStringLiteral("Run 'kovra from-sumo --help' for the options.")};
}

// Status 2 sets wrong arguments apart from failures of the work itself, and the reason has to come
// first, followed by the usage lines in order.
void tst_CommandLine::wrongArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QFETCH(QStringList, usage);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The anchors limit the replacement to whole arguments, and all occurrences are replaced, as
    // the row with -o and --html needs. QFETCH made a local copy, so the table keeps the word OUT.
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^OUT$")),
                               dir.filePath(QStringLiteral("out.json")));
    const ToolRun run(arguments);
    QVERIFY(run.finished());
    QCOMPARE(run.exitCode(), 2);
    QCOMPARE(run.standardOutput(), QByteArray());
    const QStringList lines = run.errorLines();
    // Must come before the loop: QCOMPARE leaves the function on a mismatch, which keeps
    // lines.at(i + 1) within range. It also catches additional lines that comparing beginnings
    // would miss.
    QCOMPARE(lines.size(), usage.size() + 1);
    QCOMPARE(lines.at(0), QStringLiteral("error: ") + error);
    for (int i = 0; i < usage.size(); ++i)
        QVERIFY2(lines.at(i + 1).startsWith(usage.at(i)), qPrintable(lines.at(i + 1)));
    // AllEntries includes directories, so an output directory made by from-sumo would be noticed
    // as well as a file.
    QVERIFY(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
