#include "graphcommand.h"

#include "commandline.h"
#include "console.h"
#include "exitstatus.h"
#include "networkimport.h"
#include "outputfile.h"
#include "viewerpage.h"

#include "kovra.h"

#include <QJsonDocument>

GraphCommand::GraphCommand(const CommandLine& commandLine)
    : m_commandLine(commandLine)
{
}

int GraphCommand::run()
{
    // Known before the import, which can take a while on a large network.
    const QString htmlFile = m_commandLine.htmlFile();
    if (!htmlFile.isEmpty() && !ViewerPage::isAvailable()) {
        Console::error(ViewerPage::unavailableText());
        return ExitFailure;
    }

    NetworkImport import;
    QString error;
    if (!import.load(m_commandLine, &error)) {
        Console::error(error);
        return ExitFailure;
    }

    KovraNet* net = import.net();
    const QList<QPair<int, int>> intensities = m_commandLine.intensities();
    for (const QPair<int, int>& setting : intensities)
        net->setIntensity(setting.first, setting.second);
    if (m_commandLine.fixIntensities())
        net->fixIntensities();
    if (m_commandLine.hasName())
        net->setName(m_commandLine.name());

    const QByteArray document = net->toJson();
    QByteArray page;
    if (!htmlFile.isEmpty()) {
        page = ViewerPage::render(QJsonDocument::fromJson(document).object(), &error);
        if (page.isEmpty()) {
            Console::error(error);
            return ExitFailure;
        }
    }

    // With --html alone the page is what the user asked for: the document
    // goes to standard output only when nothing else was asked for.
    const bool writeDocument = htmlFile.isEmpty() || !m_commandLine.outputFile().isEmpty();
    if (writeDocument && !OutputFile(m_commandLine.outputFile()).write(document, &error)) {
        Console::error(error);
        return ExitFailure;
    }
    if (!htmlFile.isEmpty() && !OutputFile(htmlFile).write(page, &error)) {
        Console::error(error);
        return ExitFailure;
    }
    import.leaveToSystem();
    return ExitSuccess;
}
