#include "commandline.h"
#include "console.h"
#include "exitstatus.h"
#include "execcommand.h"
#include "fromsumocommand.h"
#include "graphcommand.h"
#include "viewcommand.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kovra"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KOVRA_VERSION_STRING));

    // from-sumo has options of its own and parses them itself.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == QLatin1String("from-sumo"))
        return FromSumoCommand::run(arguments);

    CommandLine commandLine;
    switch (commandLine.parse(arguments)) {
    case CommandLine::ShowHelp:
        Console::print(commandLine.helpText());
        return ExitSuccess;
    case CommandLine::ShowVersion:
        Console::print(CommandLine::versionText());
        return ExitSuccess;
    case CommandLine::UsageError:
        Console::error(commandLine.errorText());
        Console::printError(commandLine.usageText());
        return ExitUsage;
    case CommandLine::Run:
        break;
    }

    switch (commandLine.command()) {
    case CommandLine::Graph:
        return GraphCommand(commandLine).run();
    case CommandLine::Exec:
        return ExecCommand(commandLine).run();
    case CommandLine::View:
        return ViewCommand(commandLine).run();
    case CommandLine::NoCommand:
        break;
    }
    return ExitUsage;
}
