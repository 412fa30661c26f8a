/*
 * Turns the program's arguments into an Outcome and a set of values that the getters hand out; it
 * opens no file and prints nothing. parse() works in two stages: a first parser handles the
 * options before the command word, then parseCommand() or parseView() reads the rest with a parser
 * that knows that command's options. The outcome tells the caller what to use next: the values for
 * Run, helpText() for ShowHelp, versionText() for ShowVersion, errorText() and usageText() for
 * UsageError. An object is good for one parse, since intensities are appended and earlier values
 * are not reset.
 */
#include "commandline.h"

#include "fromsumocommand.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>

namespace {

// The usage texts are plain char arrays read through QLatin1String, so they have to stay within
// Latin-1.
const char graphUsage[] =
    "kovra graph (NETWORK --config-dir DIR | --sumo NET [--additional FILE ...] [--config-dir DIR])"
    " [--state STATE] [--set-intensity ID=N ...] [--fix-intensities] [--name NAME] [-o FILE]"
    " [--html FILE]";
const char execUsage[] =
    "kovra exec (NETWORK --config-dir DIR | --sumo NET [--additional FILE ...] [--config-dir DIR])"
    " [--state STATE] [--tl N] [-o FILE]";

const char viewUsage[] = "kovra view GRAPH [-o FILE]";

// parse() compares the command word with these names and usageText() prints them, so a command is
// spelled in one place. NoCommand gives a null string.
QString commandName(CommandLine::Command command)
{
    switch (command) {
    case CommandLine::Graph:
        return QStringLiteral("graph");
    case CommandLine::Exec:
        return QStringLiteral("exec");
    case CommandLine::View:
        return QStringLiteral("view");
    case CommandLine::NoCommand:
        break;
    }
    return QString();
}

// The usage line of a command; null for none.
const char* usageOf(CommandLine::Command command)
{
    // The null for NoCommand is what makes usageText() fall back to the general usage, so callers
    // must test for it before building a string.
    switch (command) {
    case CommandLine::Graph:
        return graphUsage;
    case CommandLine::Exec:
        return execUsage;
    case CommandLine::View:
        return viewUsage;
    case CommandLine::NoCommand:
        break;
    }
    return nullptr;
}

// The value of `option` into `*value` when it is given; false when it is
// given empty.
bool readValue(const QCommandLineParser& parser, const QCommandLineOption& option, QString* value)
{
    // An option that is not given is no error and leaves `*value` alone. That lets parseCommand()
    // call this for each optional file name and fail only on something like --state "".
    if (!parser.isSet(option))
        return true;
    *value = parser.value(option);
    return !value->isEmpty();
}

QString generalUsage()
{
    // The four usage lines are filled in by a single arg() call, which does not look for
    // placeholders inside the inserted texts.
    return QStringLiteral("Usage: %1\n       %2\n       %3\n       %4\n       kovra --help | --version\n")
        .arg(QLatin1String(graphUsage), QLatin1String(execUsage), QLatin1String(viewUsage),
             FromSumoCommand::usage());
}

QString generalHelp()
{
    return generalUsage()
        + QStringLiteral(
              "\n"
              "Turns the road-network model of a signalised street network into a compact\n"
              "directed graph for signal-plan coordination and writes it as JSON.\n"
              "\n"
              "Commands:\n"
              "  graph   Write the graph document for the graph editor.\n"
              "  exec    Write the execution document of one junction or of all.\n"
              "  view    Write the HTML viewer page of a graph document.\n"
              "  from-sumo  Convert a SUMO network into a network file, a traffic state and\n"
              "          controller files.\n"
              "\n"
              "NETWORK is a network file; DIR holds one controller file per traffic-light\n"
              "controller (datNNNNN.cnf or datNNNNN.json). Without -o the document goes to\n"
              "standard output. With --sumo, graph and exec read a SUMO network directly\n"
              "(see docs/sumo-import.md). Exit status: 0 on success; 1 when a file cannot be read or\n"
              "written, the import fails or --tl names no crossroad; 2 for wrong arguments.\n"
              "\n"
              "The viewer page (view, or graph --html FILE) is one HTML file that shows the\n"
              "graph in a browser, offline: crossroads, nodes, edges and tram routes.\n"
              "\n"
              "Run 'kovra graph --help', 'kovra exec --help' or 'kovra view --help' for the\n"
              "options of a command.\n");
}

// Replaces the parser's own usage line, which knows nothing of commands.
QString commandHelp(const QCommandLineParser& parser, const char* usage)
{
    // The parser builds this text from the options it holds at this moment, so the call has to
    // come after the last addOption().
    QString text = parser.helpText();
    const int lineEnd = text.indexOf(QLatin1Char('\n'));
    if (lineEnd >= 0)
        text.remove(0, lineEnd + 1);
    return QStringLiteral("Usage: ") + QLatin1String(usage) + QStringLiteral("\n\n") + text;
}

// The parser's built-in help option would also announce --help-all and Qt's
// own options, which this tool does not have.
QCommandLineOption helpOption()
{
    return QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                              QStringLiteral("Display this help and exit."));
}

bool parseInt(const QString& text, int* value)
{
    bool ok = false;
    // Base 10 is fixed, so "010" is 10 and "0x10" is refused. A number outside the range of int
    // fails as well, and `*value` changes only on success.
    const int result = text.trimmed().toInt(&ok, 10);
    if (ok)
        *value = result;
    return ok;
}

} // namespace

CommandLine::CommandLine() = default;

// Handles what stands before the command word and picks the second parser by that word. The result
// is UsageError, ShowVersion, ShowHelp or whatever the command's own parse returns.
CommandLine::Outcome CommandLine::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption help = helpOption();
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Display the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    // With the mode set below, the first positional argument ends option parsing. "kovra graph
    // --help" gives the positional arguments "graph" and "--help", so the help of graph is shown,
    // while "kovra --help graph" shows the general help.
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("graph or exec"));
    // Everything after the command belongs to the command's own parser.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    // Set before parsing so that the text is ready for ShowHelp; a command's parse replaces it
    // with its own.
    m_helpText = generalHelp();

    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    // The version is tested first, so it wins when both options are given.
    if (parser.isSet(version))
        return ShowVersion;
    if (parser.isSet(help))
        return ShowHelp;

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return usageError(QStringLiteral("no command given"));

    const QString command = positional.first();
    // QCommandLineParser takes the first entry of a list as the program name and skips it, so the
    // name is put back in front. "kovra graph net.xml -o g.json" is passed on as "kovra net.xml -o
    // g.json".
    const QStringList rest = QStringList{arguments.value(0, QStringLiteral("kovra"))} + positional.mid(1);
    if (command == commandName(Graph))
        return parseCommand(Graph, rest);
    if (command == commandName(Exec))
        return parseCommand(Exec, rest);
    if (command == commandName(View))
        return parseView(rest);
    return usageError(QStringLiteral("unknown command '%1'").arg(command));
}

// Reads the arguments of graph and exec, which share the input options and differ in the rest.
// Values are stored as they are checked, so after a UsageError some members may be filled; they
// are complete only with Run.
CommandLine::Outcome CommandLine::parseCommand(Command command, const QStringList& arguments)
{
    // Stored before anything can fail, so that usageText() names this command in a usage error.
    m_command = command;

    QCommandLineParser parser;
    parser.setApplicationDescription(command == Graph
        ? QStringLiteral("Writes the graph document of the network: crossroads, nodes, edges and\n"
                         "tram routes for the graph editor.")
        : QStringLiteral("Writes the execution document: the flat records of the junction with the\n"
                         "traffic-light id N, or of every junction without --tl."));
    const QCommandLineOption help = helpOption();
    parser.addOption(help);
    parser.addPositionalArgument(QStringLiteral("NETWORK"), QStringLiteral("The network file to read."));
    const QCommandLineOption sumoOption(QStringLiteral("sumo"),
        QStringLiteral("Read the SUMO network NET (.net.xml) instead of a network file; its "
                       "controller files are written to --config-dir, or to a temporary "
                       "directory without it."), QStringLiteral("NET"));
    const QCommandLineOption additionalOption(QStringLiteral("additional"),
        QStringLiteral("A SUMO additional file with tram stops, lines and flows, for --sumo; "
                       "may be repeated."), QStringLiteral("FILE"));

    const QCommandLineOption configDirOption(QStringLiteral("config-dir"),
        QStringLiteral("Directory of the controller files (required)."), QStringLiteral("DIR"));
    const QCommandLineOption stateOption(QStringLiteral("state"),
        QStringLiteral("Traffic state file to use instead of the state in the network file."),
        QStringLiteral("STATE"));
    const QCommandLineOption intensityOption(QStringLiteral("set-intensity"),
        QStringLiteral("Set the intensity of the node of road-network object ID to N after the "
                       "import; may be repeated, applied in the order given."),
        QStringLiteral("ID=N"));
    const QCommandLineOption fixOption(QStringLiteral("fix-intensities"),
        QStringLiteral("Balance the intensities over the graph after setting them."));
    const QCommandLineOption nameOption(QStringLiteral("name"),
        QStringLiteral("Name of the graph in the document."), QStringLiteral("NAME"));
    const QCommandLineOption tlOption(QStringLiteral("tl"),
        QStringLiteral("Traffic-light id of the junction to write; 0 for all (the default)."),
        QStringLiteral("N"));
    const QCommandLineOption outputOption(QStringList{QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("Write the document to FILE instead of standard output; the file is "
                       "replaced only once the whole document is ready."),
        QStringLiteral("FILE"));
    const QCommandLineOption htmlOption(QStringLiteral("html"),
        QStringLiteral("Also write the graph as a viewer page, one HTML file that opens offline "
                       "in a browser; without -o the document itself is then not written."),
        QStringLiteral("FILE"));

    parser.addOption(configDirOption);
    parser.addOption(sumoOption);
    parser.addOption(additionalOption);
    parser.addOption(stateOption);
    // Options of the other command are not declared, so "kovra graph --tl 5" fails in parse() as
    // an unknown option. For the same reason they are queried further down only in the branch of
    // their own command.
    if (command == Graph) {
        parser.addOption(intensityOption);
        parser.addOption(fixOption);
        parser.addOption(nameOption);
    } else {
        parser.addOption(tlOption);
    }
    parser.addOption(outputOption);
    if (command == Graph)
        parser.addOption(htmlOption);
    // Placed after the last addOption(), since the help lists what the parser holds, and before
    // parse(), so that it is ready when --help is found.
    m_helpText = commandHelp(parser, usageOf(command));

    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(help))
        return ShowHelp;

    const QStringList positional = parser.positionalArguments();
    // There are two ways to name the input, and they exclude each other. With --sumo a positional
    // argument is refused; without it exactly one is needed, and --config-dir becomes mandatory.
    if (parser.isSet(sumoOption)) {
        if (!positional.isEmpty())
            return usageError(QStringLiteral("unexpected argument '%1': --sumo names the network")
                                  .arg(positional.first()));
        if (!readValue(parser, sumoOption, &m_sumoFile))
            return usageError(QStringLiteral("the --sumo value is empty"));
        // values() returns each occurrence in the order given, so --additional may be repeated.
        // One empty name refuses the whole command line.
        m_additionalFiles = parser.values(additionalOption);
        for (const QString& file : qAsConst(m_additionalFiles)) {
            if (file.isEmpty())
                return usageError(QStringLiteral("an --additional value is empty"));
        }
    } else {
        if (parser.isSet(additionalOption))
            return usageError(QStringLiteral("--additional needs --sumo"));
        if (positional.isEmpty())
            return usageError(QStringLiteral("no network file given"));
        // The message quotes the first surplus argument: "kovra graph a b c" complains about "b".
        if (positional.size() > 1)
            return usageError(QStringLiteral("unexpected argument '%1'").arg(positional.at(1)));
        m_networkFile = positional.first();
        // An argument can be present and still empty, as in kovra graph "", which the test for a
        // missing one does not catch.
        if (m_networkFile.isEmpty())
            return usageError(QStringLiteral("the network file name is empty"));
        // Only the presence of the option is tested here; an empty value is caught by the
        // readValue() call that follows, which serves --sumo as well.
        if (!parser.isSet(configDirOption))
            return usageError(QStringLiteral("missing --config-dir DIR"));
    }

    if (!readValue(parser, configDirOption, &m_configDir))
        return usageError(QStringLiteral("the --config-dir value is empty"));
    if (!readValue(parser, stateOption, &m_stateFile))
        return usageError(QStringLiteral("the --state value is empty"));
    if (!readValue(parser, outputOption, &m_outputFile))
        return usageError(QStringLiteral("the -o value is empty"));

    if (command == Graph) {
        const QStringList settings = parser.values(intensityOption);
        for (const QString& setting : settings) {
            // The split is at the first equals sign. "12=300" has it at 2, so left(2) is "12" and
            // mid(3) is "300", stored as the pair (12, 300). "1=2=3" leaves "2=3" for the number
            // and is refused, and "12" without a sign gives -1 and stops at the first condition.
            const int equals = setting.indexOf(QLatin1Char('='));
            int id = 0;
            int intensity = 0;
            if (equals < 0 || !parseInt(setting.left(equals), &id)
                || !parseInt(setting.mid(equals + 1), &intensity)) {
                return usageError(QStringLiteral("invalid --set-intensity value '%1': expected ID=N "
                                                 "with two integers").arg(setting));
            }
            // A list and not a map: the order on the command line is kept, and an id given twice
            // stays in it twice.
            m_intensities.append(qMakePair(id, intensity));
        }
        m_fixIntensities = parser.isSet(fixOption);
        // Kept apart from the name itself because --name "" is accepted: hasName() is then true
        // with an empty name(), which differs from leaving the option out.
        m_hasName = parser.isSet(nameOption);
        m_name = parser.value(nameOption);
        // The comparison that follows uses absolute paths, so in the directory /work the names
        // "g.html" and "/work/g.html" count as the same file. It is made only when both options
        // are given.
        if (!readValue(parser, htmlOption, &m_htmlFile))
            return usageError(QStringLiteral("the --html value is empty"));
        // The page would replace the document it was made from.
        if (!m_htmlFile.isEmpty() && !m_outputFile.isEmpty()
            && QFileInfo(m_htmlFile).absoluteFilePath() == QFileInfo(m_outputFile).absoluteFilePath())
            return usageError(QStringLiteral("-o and --html name the same file"));
    } else if (parser.isSet(tlOption)) {
        // Reached for exec alone, since graph took the branch above. Without --tl the member keeps
        // its initial value, and so it does when the text is not an integer.
        if (!parseInt(parser.value(tlOption), &m_tlId))
            return usageError(QStringLiteral("invalid --tl value '%1': expected an integer")
                                  .arg(parser.value(tlOption)));
    }
    return Run;
}

// Reads the arguments of view: one graph document and an optional output file. It follows the
// order of parseCommand(), with the command and the help text stored before parsing, so that
// errors and --help show the usage of view.
CommandLine::Outcome CommandLine::parseView(const QStringList& arguments)
{
    m_command = View;

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes the viewer page of a graph document: one HTML file with the\n"
                       "document inside that shows the graph in a browser, offline."));
    const QCommandLineOption help = helpOption();
    parser.addOption(help);
    parser.addPositionalArgument(QStringLiteral("GRAPH"),
                                 QStringLiteral("The graph document to show (kovra graph writes one)."));
    const QCommandLineOption outputOption(QStringList{QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("Write the page to FILE instead of standard output; the file is replaced "
                       "only once the whole page is ready."),
        QStringLiteral("FILE"));
    parser.addOption(outputOption);
    m_helpText = commandHelp(parser, usageOf(View));

    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(help))
        return ShowHelp;

    const QStringList positional = parser.positionalArguments();
    // Exactly one document is accepted. None, a second one and an empty name are told apart, so
    // that each gets its own message.
    if (positional.isEmpty())
        return usageError(QStringLiteral("no graph document given"));
    if (positional.size() > 1)
        return usageError(QStringLiteral("unexpected argument '%1'").arg(positional.at(1)));
    // Only the name is checked here; whether the file exists shows when it is opened.
    m_graphFile = positional.first();
    if (m_graphFile.isEmpty())
        return usageError(QStringLiteral("the graph document name is empty"));

    if (!readValue(parser, outputOption, &m_outputFile))
        return usageError(QStringLiteral("the -o value is empty"));
    return Run;
}

// Stores the reason and returns the outcome, so that a failing check is a single return statement.
CommandLine::Outcome CommandLine::usageError(const QString& text)
{
    m_errorText = text;
    return UsageError;
}

CommandLine::Command CommandLine::command() const
{
    return m_command;
}

// Empty when the network comes from --sumo; otherwise a Run of graph or exec guarantees a name.
QString CommandLine::networkFile() const
{
    return m_networkFile;
}

QString CommandLine::sumoFile() const
{
    return m_sumoFile;
}

// Filled only together with --sumo, and without empty names after Run.
QStringList CommandLine::additionalFiles() const
{
    return m_additionalFiles;
}

// After a Run of graph or exec this can be empty only with --sumo, because a network file requires
// the option.
QString CommandLine::configDir() const
{
    return m_configDir;
}

QString CommandLine::stateFile() const
{
    return m_stateFile;
}

// Pairs of object id and intensity in command-line order, filled for graph alone. They have to be
// applied in this order for the last setting of an id to win.
QList<QPair<int, int>> CommandLine::intensities() const
{
    return m_intensities;
}

bool CommandLine::fixIntensities() const
{
    return m_fixIntensities;
}

bool CommandLine::hasName() const
{
    return m_hasName;
}

QString CommandLine::name() const
{
    return m_name;
}

int CommandLine::tlId() const
{
    return m_tlId;
}

// Shared by graph, exec and view; empty when -o was not given, which stands for standard output.
QString CommandLine::outputFile() const
{
    return m_outputFile;
}

// Filled for graph alone. After Run it never names the same absolute path as outputFile() unless
// both are empty.
QString CommandLine::htmlFile() const
{
    return m_htmlFile;
}

QString CommandLine::graphFile() const
{
    return m_graphFile;
}

// Has a meaning only after parse() returned UsageError.
QString CommandLine::errorText() const
{
    return m_errorText;
}

// The general help until a command word is recognised, then the help of that command.
QString CommandLine::helpText() const
{
    return m_helpText;
}

QString CommandLine::usageText() const
{
    // An error inside a known command gets that command's usage line and a pointer to its own
    // help. When no command was recognised, as with a misspelled word, the usage of the whole tool
    // is shown.
    if (const char* usage = usageOf(m_command)) {
        return QStringLiteral("Usage: %1\nRun 'kovra %2 --help' for the options.\n")
            .arg(QLatin1String(usage), commandName(m_command));
    }
    return generalUsage() + QStringLiteral("Run 'kovra --help' for more information.\n");
}

QString CommandLine::versionText()
{
    // QStringLiteral works at compile time, so KOVRA_VERSION_STRING must expand to a string
    // literal, quotes included.
    return QStringLiteral("kovra %1\n").arg(QStringLiteral(KOVRA_VERSION_STRING));
}
