#include "toolpaths.h"
#include "toolrun.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

// The viewer page: "kovra view GRAPH" and "kovra graph ... --html FILE"
// write one HTML file with the graph document inside it. What the browser
// makes of the page is the browser test's business (tests/viewer); here it
// is the document inside the page, the files written and the failures.
class tst_ViewCommand : public QObject
{
    Q_OBJECT

private slots:
    void viewEmbedsTheDocument();
    void viewDropsTheByteOrderMark();
    void graphWritesThePage_data();
    void graphWritesThePage();
    void viewFailure_data();
    void viewFailure();
    void withoutTheViewer();
};

namespace {

using ToolPaths::data;

const bool viewerBuilt = KOVRA_HAVE_VIEWER;

// A name that would end the page's script element and open a comment if it
// were pasted into the page as it is.
const QString markupName = QStringLiteral("T-junction </script><script>alert(1)</script><!-- <b>");

QStringList junctionGraph()
{
    return {QStringLiteral("graph"), data(QStringLiteral("t-junction/network.json")),
            QStringLiteral("--config-dir"), data(QStringLiteral("t-junction/config")),
            QStringLiteral("--name"), markupName};
}

const QByteArray documentStart("<script type=\"application/json\" id=\"kovra-graph\">");

// The text of the page's document element, as it stands in the page.
QByteArray embeddedText(const QByteArray& page)
{
    const int start = page.indexOf(documentStart);
    if (start < 0 || page.indexOf(documentStart, start + 1) >= 0)
        return QByteArray();
    const int from = start + documentStart.size();
    const int end = page.indexOf("</script>", from);
    return end < 0 ? QByteArray() : page.mid(from, end - from);
}

QJsonObject embeddedDocument(const QByteArray& page)
{
    return QJsonDocument::fromJson(embeddedText(page)).object();
}

QJsonObject withoutTimeStamps(QJsonObject document)
{
    document.remove(QStringLiteral("createdAt"));
    document.remove(QStringLiteral("updatedAt"));
    return document;
}

} // namespace

void tst_ViewCommand::viewEmbedsTheDocument()
{
    if (!viewerBuilt)
        QSKIP("this kovra is built without the viewer");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString documentFile = dir.filePath(QStringLiteral("graph.json"));
    const QString pageFile = dir.filePath(QStringLiteral("graph.html"));
    const ToolRun graph(junctionGraph() + QStringList{QStringLiteral("-o"), documentFile});
    QVERIFY(graph.finished());
    QCOMPARE(graph.exitCode(), 0);

    const ToolRun toFile({QStringLiteral("view"), documentFile, QStringLiteral("-o"), pageFile});
    const ToolRun toStdout({QStringLiteral("view"), documentFile});
    QVERIFY(toFile.finished() && toStdout.finished());
    QCOMPARE(toFile.exitCode(), 0);
    QCOMPARE(toFile.standardError(), QByteArray());
    QCOMPARE(toFile.standardOutput(), QByteArray());
    QCOMPARE(toStdout.exitCode(), 0);

    const QByteArray page = ToolRun::readFile(pageFile);
    QVERIFY(page.startsWith("<!DOCTYPE html>"));
    QCOMPARE(toStdout.standardOutput(), page);

    // The document is inside, whole, and its "<" cannot start a tag: the
    // page has its own three script elements (the import warnings, the
    // document, the scripts) and no fourth one.
    const QByteArray text = embeddedText(page);
    QVERIFY(!text.isEmpty());
    QVERIFY(!text.contains('<'));
    QCOMPARE(page.count("</script>"), 3);
    const QJsonObject document = QJsonDocument::fromJson(ToolRun::readFile(documentFile)).object();
    QVERIFY(!document.isEmpty());
    QCOMPARE(embeddedDocument(page), document);
    QCOMPARE(embeddedDocument(page).value(QLatin1String("name")).toString(), markupName);
    // Nothing is loaded when the page opens.
    QVERIFY(!page.contains("src=\"http"));
    QVERIFY(page.contains("default-src 'none'"));
}

void tst_ViewCommand::viewDropsTheByteOrderMark()
{
    if (!viewerBuilt)
        QSKIP("this kovra is built without the viewer");
    // A document saved by an editor that marks UTF-8: the page must hold
    // JSON that a browser parses, which a leading mark is not.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray document = ToolRun::readFile(data(QStringLiteral("expected/t-junction-graph.json")));
    QVERIFY(document.startsWith('{'));
    const QString marked = dir.filePath(QStringLiteral("marked.json"));
    QFile file(marked);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray("\xEF\xBB\xBF") + document) > 0);
    file.close();

    const ToolRun run({QStringLiteral("view"), marked});
    QVERIFY(run.finished());
    QCOMPARE(run.exitCode(), 0);
    QByteArray escaped = QJsonDocument::fromJson(document).toJson(QJsonDocument::Compact);
    escaped.replace('<', QByteArrayLiteral("\\u003c"));
    QCOMPARE(embeddedText(run.standardOutput()), escaped);
}

void tst_ViewCommand::graphWritesThePage_data()
{
    QTest::addColumn<bool>("withDocument");

    QTest::newRow("page and document") << true;
    QTest::newRow("page alone") << false;
}

void tst_ViewCommand::graphWritesThePage()
{
    if (!viewerBuilt)
        QSKIP("this kovra is built without the viewer");
    QFETCH(bool, withDocument);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString documentFile = dir.filePath(QStringLiteral("graph.json"));
    const QString pageFile = dir.filePath(QStringLiteral("graph.html"));
    QStringList arguments = junctionGraph() + QStringList{QStringLiteral("--html"), pageFile};
    if (withDocument)
        arguments << QStringLiteral("-o") << documentFile;
    const ToolRun run(arguments);
    QVERIFY(run.finished());
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(run.standardError(), QByteArray());
    // With --html alone the page is all that is written.
    QCOMPARE(run.standardOutput(), QByteArray());

    const QJsonObject inPage = embeddedDocument(ToolRun::readFile(pageFile));
    QVERIFY(!inPage.isEmpty());
    if (withDocument) {
        // The page holds the document's bytes, only in compact form and
        // with "<" escaped.
        QByteArray escaped = QJsonDocument::fromJson(ToolRun::readFile(documentFile)).toJson(QJsonDocument::Compact);
        escaped.replace('<', QByteArrayLiteral("\\u003c"));
        QCOMPARE(embeddedText(ToolRun::readFile(pageFile)), escaped);
        QCOMPARE(inPage, QJsonDocument::fromJson(ToolRun::readFile(documentFile)).object());
    } else {
        QVERIFY(!QFile::exists(documentFile));
        const ToolRun plain(junctionGraph());
        QVERIFY(plain.finished());
        QCOMPARE(withoutTimeStamps(inPage),
                 withoutTimeStamps(QJsonDocument::fromJson(plain.standardOutput()).object()));
    }
}

void tst_ViewCommand::viewFailure_data()
{
    QTest::addColumn<QByteArray>("input"); // empty: the file does not exist
    QTest::addColumn<QString>("error");    // %1 stands for the input file

    QTest::newRow("missing file") << QByteArray() << QStringLiteral("cannot read %1: No such file or directory");
    QTest::newRow("not JSON") << QByteArray("{ \"content\": [ ")
                              << QStringLiteral("%1 is not JSON: unterminated array at byte 15");
    QTest::newRow("an array") << QByteArray("[]")
                              << QStringLiteral("%1 is not a graph document: it has no \"content\" array of "
                                                "elements (kovra graph writes one)");
    QTest::newRow("an execution document") << QByteArray("{ \"data\": [] }")
                                           << QStringLiteral("%1 is not a graph document: it has no \"content\" "
                                                             "array of elements (kovra graph writes one)");
}

void tst_ViewCommand::viewFailure()
{
    if (!viewerBuilt)
        QSKIP("this kovra is built without the viewer");
    QFETCH(QByteArray, input);
    QFETCH(QString, error);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A name with a placeholder of its own: the message must name it as
    // it is.
    const QString inputFile = dir.filePath(QStringLiteral("input %3.json"));
    if (!input.isEmpty()) {
        QFile file(inputFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(input);
    }
    const QString existing = dir.filePath(QStringLiteral("existing.html"));
    const QByteArray previous("<p>the previous page</p>\n");
    {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(previous);
    }

    const QString fresh = dir.filePath(QStringLiteral("new.html"));
    const QStringList outputs[] = {{QStringLiteral("-o"), fresh}, {QStringLiteral("-o"), existing}, {}};
    for (const QStringList& output : outputs) {
        const ToolRun run(QStringList{QStringLiteral("view"), inputFile} + output);
        QVERIFY(run.finished());
        QCOMPARE(run.exitCode(), 1);
        QCOMPARE(run.standardOutput(), QByteArray());
        QCOMPARE(run.errorLines(), QStringList{QStringLiteral("error: ") + error.arg(inputFile)});
    }
    QCOMPARE(ToolRun::readFile(existing), previous);
    QVERIFY(!QFile::exists(fresh));
}

void tst_ViewCommand::withoutTheViewer()
{
    if (viewerBuilt)
        QSKIP("this kovra is built with the viewer");

    // Both ways to ask for a page fail before anything is read or written.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pageFile = dir.filePath(QStringLiteral("graph.html"));
    const QStringList asks[] = {
        junctionGraph() + QStringList{QStringLiteral("--html"), pageFile},
        {QStringLiteral("view"), dir.filePath(QStringLiteral("graph.json")), QStringLiteral("-o"), pageFile}};
    for (const QStringList& arguments : asks) {
        const ToolRun run(arguments);
        QVERIFY(run.finished());
        QCOMPARE(run.exitCode(), 1);
        QCOMPARE(run.standardOutput(), QByteArray());
        QCOMPARE(run.errorLines(),
                 QStringList{QStringLiteral("error: this kovra was built without the HTML viewer: it needs "
                                            "Node.js and npm when kovra is built (configure with "
                                            "-DKOVRA_BUILD_VIEWER=ON)")});
    }
    QVERIFY(QDir(dir.path()).isEmpty());
}

QTEST_GUILESS_MAIN(tst_ViewCommand)
#include "tst_viewcommand.moc"
