#include "viewcommand.h"

#include "commandline.h"
#include "console.h"
#include "exitstatus.h"
#include "outputfile.h"
#include "viewerpage.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

// The graph document in `fileName`, or an empty object with the reason in
// `*error`. Only the outer shape is checked: the viewer shows whatever it
// can of a document that another program wrote or changed.
QJsonObject readGraphDocument(const QString& fileName, QString* error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString());
        return QJsonObject();
    }
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("%1 is not JSON: %2 at byte %3")
                     .arg(fileName, parseError.errorString(), QString::number(parseError.offset));
        return QJsonObject();
    }
    if (!json.isObject() || !json.object().value(QLatin1String("content")).isArray()) {
        *error = QStringLiteral("%1 is not a graph document: it has no \"content\" array of "
                                "elements (kovra graph writes one)").arg(fileName);
        return QJsonObject();
    }
    return json.object();
}

} // namespace

ViewCommand::ViewCommand(const CommandLine& commandLine)
    : m_commandLine(commandLine)
{
}

int ViewCommand::run()
{
    if (!ViewerPage::isAvailable()) {
        Console::error(ViewerPage::unavailableText());
        return ExitFailure;
    }

    QString error;
    const QJsonObject document = readGraphDocument(m_commandLine.graphFile(), &error);
    if (document.isEmpty()) {
        Console::error(error);
        return ExitFailure;
    }
    const QByteArray page = ViewerPage::render(document, &error);
    if (page.isEmpty() || !OutputFile(m_commandLine.outputFile()).write(page, &error)) {
        Console::error(error);
        return ExitFailure;
    }
    return ExitSuccess;
}
