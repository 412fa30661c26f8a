#include "viewcommand.h"

#include "console.h"
#include "embeddingdevice.h"
#include "exitstatus.h"
#include "inputfiles.h"
#include "progress.h"
#include "stagedfile.h"
#include "viewerpage.h"

#include <QCommandLineParser>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

// The bytes of the graph document in `fileName`, or null with the reason
// in `*error`. Only the outer shape is checked: the viewer shows whatever
// it can of a document that another program wrote or changed.
QByteArray readGraphDocument(const QString& fileName, QString* error)
{
    Progress::begin(QStringLiteral("reading %1").arg(fileName));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString());
        return QByteArray();
    }
    QByteArray bytes = file.readAll();
    // A byte-order mark is not JSON to the browser, which reads the
    // document from the page; the text after it is the same.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("%1 is not JSON: %2 at byte %3")
                     .arg(fileName, parseError.errorString(), QString::number(parseError.offset));
        return QByteArray();
    }
    if (!json.isObject() || !json.object().value(QLatin1String("content")).isArray()) {
        *error = QStringLiteral("%1 is not a graph document: it has no \"content\" array of "
                                "elements (kovra graph writes one)").arg(fileName);
        return QByteArray();
    }
    return bytes;
}

} // namespace

ViewCommand::ViewCommand() = default;

QString ViewCommand::name() const
{
    return QStringLiteral("view");
}

QString ViewCommand::usage() const
{
    return QStringLiteral("kovra view GRAPH [-o FILE]");
}

QString ViewCommand::summary() const
{
    return QStringLiteral("Write the HTML viewer page of a graph document.");
}

QString ViewCommand::description() const
{
    return QStringLiteral("Writes the viewer page of a graph document: one HTML file with the\n"
                          "document inside that shows the graph in a browser, offline.");
}

void ViewCommand::addOptions(QCommandLineParser* parser) const
{
    parser->addPositionalArgument(QStringLiteral("GRAPH"),
                                  QStringLiteral("The graph document to show (kovra graph writes one)."));
    parser->addOption(outputOption(QStringLiteral("page")));
}

bool ViewCommand::readOptions(const QCommandLineParser& parser, QString* error)
{
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return reject(error, QStringLiteral("no graph document given"));
    if (positional.size() > 1)
        return reject(error, QStringLiteral("unexpected argument '%1'").arg(positional.at(1)));
    m_graphFile = positional.first();
    if (m_graphFile.isEmpty())
        return reject(error, QStringLiteral("the graph document name is empty"));
    return readOutputFile(parser, &m_outputFile, error);
}

int ViewCommand::run()
{
    ViewerPage page;
    QString error;
    if (!page.load(&error))
        return failure(error);

    InputFiles inputs;
    inputs.add(m_graphFile, QStringLiteral("the graph document"));
    if (!inputs.checkOutput(m_outputFile, &error))
        return failure(error);
    const QByteArray document = readGraphDocument(m_graphFile, &error);
    if (document.isNull())
        return failure(error);

    // The document's bytes go into the page as they are in the file.
    StagedFile file(m_outputFile);
    if (!file.open(&error))
        return failure(error);
    EmbeddingDevice embedded(file.device());
    file.device()->write(page.head());
    embedded.write(document);
    file.device()->write(page.tail());
    if (!file.finish(&error) || !file.commit(&error))
        return failure(error);
    return ExitSuccess;
}
