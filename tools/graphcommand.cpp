#include "graphcommand.h"

#include "commandline.h"
#include "console.h"
#include "exitstatus.h"
#include "networkimport.h"
#include "outputfile.h"

#include "kovra.h"

GraphCommand::GraphCommand(const CommandLine& commandLine)
    : m_commandLine(commandLine)
{
}

int GraphCommand::run()
{
    NetworkImport import;
    QString error;
    if (!import.load(m_commandLine.networkFile(), m_commandLine.stateFile(),
                     m_commandLine.configDir(), &error)) {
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

    if (!OutputFile(m_commandLine.outputFile()).write(net->toJson(), &error)) {
        Console::error(error);
        return ExitFailure;
    }
    return ExitSuccess;
}
