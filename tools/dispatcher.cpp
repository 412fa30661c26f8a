/*
 * Turns the program's arguments into one command's run and returns the exit status. The parser
 * here handles only what stands before the command's name; the rest goes unparsed to the command
 * found under that name. The general help and usage are put together from the same list of
 * commands, so a command added to the list can be run and shows up in both texts.
 */
#include "dispatcher.h"

#include "command.h"
#include "console.h"
#include "exitstatus.h"

#include "checkcommand.h"
#include "execcommand.h"
#include "fromosmcommand.h"
#include "fromsumocommand.h"
#include "graphcommand.h"
#include "viewcommand.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace {

// Where the summaries start in the list of commands.
const int summaryColumn = 13;

// KOVRA_VERSION_STRING has to be defined as a string literal, because QStringLiteral accepts
// nothing else.
QString versionText()
{
    return QStringLiteral("kovra %1\n").arg(QStringLiteral(KOVRA_VERSION_STRING));
}

} // namespace

Dispatcher::Dispatcher()
{
    // The order of the general help and usage.
    m_commands.push_back(std::make_unique<GraphCommand>());
    m_commands.push_back(std::make_unique<ExecCommand>());
    m_commands.push_back(std::make_unique<ViewCommand>());
    m_commands.push_back(std::make_unique<FromSumoCommand>());
    m_commands.push_back(std::make_unique<FromOsmCommand>());
    m_commands.push_back(std::make_unique<CheckCommand>());
}

// Defaulted here, where command.h is included, because destroying the owned commands needs Command
// to be a complete type.
Dispatcher::~Dispatcher() = default;

int Dispatcher::run(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addOption(Command::helpOption());
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Display the version and exit."));
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("The command to run."));
    // Everything after the command belongs to the command's own parser.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);

    // Only options ahead of the command can fail here; an unknown option after it is left to the
    // command's own parser.
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    // Tested before the help option, so --version wins when both are given, and both work without
    // a command.
    if (parser.isSet(version)) {
        Console::print(versionText());
        return ExitSuccess;
    }
    // True only for --help ahead of the command; in "kovra graph --help" it is a positional
    // argument and reaches the graph command.
    if (parser.isSet(QStringLiteral("help"))) {
        Console::print(helpText());
        return ExitSuccess;
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return usageError(QStringLiteral("no command given"));
    Command* command = find(positional.first());
    if (!command)
        return usageError(QStringLiteral("unknown command '%1'").arg(positional.first()));
    // The command's name is dropped but the program's is put back in front, because
    // QCommandLineParser skips the first element of its list. "kovra graph net --config-dir cfg"
    // is passed on as "kovra", "net", "--config-dir", "cfg".
    return command->execute(QStringList{arguments.value(0, QStringLiteral("kovra"))} + positional.mid(1));
}

// Matches the whole name, case included. The pointer still belongs to m_commands, so the caller
// must not delete it; null means there is no such command.
Command* Dispatcher::find(const QString& name) const
{
    for (const std::unique_ptr<Command>& command : m_commands) {
        if (command->name() == name)
            return command.get();
    }
    return nullptr;
}

QString Dispatcher::usageText() const
{
    QString text;
    // The text is empty only for the first command, which gets "Usage: "; the others get seven
    // spaces, the same width, so the lines align.
    for (const std::unique_ptr<Command>& command : m_commands)
        text += (text.isEmpty() ? QStringLiteral("Usage: ") : QStringLiteral("       ")) + command->usage() + QLatin1Char('\n');
    return text + QStringLiteral("       kovra --help | --version\n");
}

QString Dispatcher::helpText() const
{
    QString commands;
    const QString indent(summaryColumn, QLatin1Char(' '));
    for (const std::unique_ptr<Command>& command : m_commands) {
        const QString head = QStringLiteral("  ") + command->name() + QLatin1Char(' ');
        QString summary = command->summary();
        // Further lines of a summary start in the same column as its first.
        summary.replace(QLatin1Char('\n'), QLatin1Char('\n') + indent);
        // "  graph " has 8 characters and is padded with 5 spaces to 13. Names of up to 10
        // characters fit; leftJustified() does not cut a longer one, which pushes its summary to
        // the right, still parted by the space in `head`.
        commands += head.leftJustified(summaryColumn) + summary + QLatin1Char('\n');
    }
    return usageText()
        + QStringLiteral(
              "\n"
              "Turns the road-network model of a signalised street network into a compact\n"
              "directed graph for signal-plan coordination and writes it as JSON.\n"
              "\n"
              "Commands:\n")
        + commands
        + QStringLiteral(
              "\n"
              "NETWORK is a network file; DIR holds one controller file per traffic-light\n"
              "controller (datNNNNN.cnf or datNNNNN.json). Without -o the document goes to\n"
              "standard output. With --sumo, graph, exec and check read a SUMO network\n"
              "directly (see docs/sumo-import.md). Exit status: 0 on success; 1 when a file cannot\n"
              "be read or written, the import fails, --tl names no crossroad or check finds a\n"
              "problem; 2 for wrong arguments.\n"
              "\n"
              "The viewer page (view, or graph --html FILE) is one HTML file that shows the\n"
              "graph in a browser, offline: crossroads, nodes, edges and tram routes.\n"
              "\n"
              "Run 'kovra COMMAND --help' for the options of a command.\n");
}

int Dispatcher::usageError(const QString& text) const
{
    // The reason and the usage both go to standard error, so standard output stays empty for a
    // script that reads a document from it.
    Console::error(text);
    Console::printError(usageText() + QStringLiteral("Run 'kovra --help' for more information.\n"));
    return ExitUsage;
}
