#include "fromsumocommand.h"

#include "console.h"
#include "exitstatus.h"

#include "tesmonetwork.h"
#include "tesmosumooutput.h"
#include "tesmosumoreader.h"
#include "tesmotrafficstate.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>

namespace {

const char fromSumoUsage[] = "kovra from-sumo NET.net.xml [--additional FILE ...] --out DIR [--compact]";

// SUMO's own tools take additional files as one comma-separated list, so
// both "--additional a.xml --additional b.xml" and "--additional a.xml,b.xml"
// are accepted.
QStringList splitFileLists(const QStringList& values)
{
    QStringList files;
    for (const QString& value : values) {
        const QStringList parts = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& part : parts)
            files.append(part.trimmed());
    }
    return files;
}

int usageError(const QString& text)
{
    Console::error(text);
    Console::printError(QStringLiteral("Usage: %1\nRun 'kovra from-sumo --help' for the options.\n")
                            .arg(QLatin1String(fromSumoUsage)));
    return ExitUsage;
}

} // namespace

QString FromSumoCommand::usage()
{
    return QLatin1String(fromSumoUsage);
}

int FromSumoCommand::run(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Converts a SUMO network (.net.xml) into DIR/network.json, DIR/state.json (when the\n"
        "additional files give flows) and one controller file per traffic light in\n"
        "DIR/config, and prints a report of the conversion to standard error. Then\n"
        "'kovra graph DIR/network.json --config-dir DIR/config' writes the graph."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("NET"), QStringLiteral("The SUMO network file to read."));
    const QCommandLineOption additionalOption(QStringLiteral("additional"),
        QStringLiteral("A SUMO additional or route file with tram stops, public-transport lines, "
                       "routes and flows; may be repeated or a comma-separated list."),
        QStringLiteral("FILE"));
    const QCommandLineOption outOption(QStringLiteral("out"),
        QStringLiteral("The directory to write into (required; made when missing)."), QStringLiteral("DIR"));
    const QCommandLineOption compactOption(QStringLiteral("compact"),
        QStringLiteral("Write the network file without indentation (about a third of the size)."));
    parser.addOption(additionalOption);
    parser.addOption(outOption);
    parser.addOption(compactOption);

    // The command's own arguments, behind the program name.
    const QStringList own = QStringList{arguments.value(0, QStringLiteral("kovra"))} + arguments.mid(2);
    if (!parser.parse(own))
        return usageError(parser.errorText());
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"))) {
        QString text = parser.helpText();
        const int lineEnd = text.indexOf(QLatin1Char('\n'));
        if (lineEnd >= 0)
            text.remove(0, lineEnd);
        Console::print(QStringLiteral("Usage: ") + QLatin1String(fromSumoUsage) + text);
        return ExitSuccess;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return usageError(QStringLiteral("no SUMO network file given"));
    if (positional.size() > 1)
        return usageError(QStringLiteral("unexpected argument '%1'").arg(positional.at(1)));
    const QString netFile = positional.first();
    if (netFile.isEmpty())
        return usageError(QStringLiteral("the network file name is empty"));
    if (!parser.isSet(outOption) || parser.value(outOption).isEmpty())
        return usageError(QStringLiteral("missing --out DIR"));
    const QString outDir = parser.value(outOption);

    Tesmo::SumoNetworkReader reader;
    QString error;
    QScopedPointer<Tesmo::Network> network(
        reader.read(netFile, splitFileLists(parser.values(additionalOption)), &error));
    if (!network) {
        Console::error(error);
        return ExitFailure;
    }
    QScopedPointer<Tesmo::TrafficState> state(reader.takeTrafficState());
    Console::printError(reader.report().toText());

    if (!Tesmo::SumoOutput::writeDirectory(outDir, network.data(), state.data(), reader.controllers(), &error,
                                           parser.isSet(compactOption))) {
        Console::error(error);
        return ExitFailure;
    }
    const QDir dir(outDir);
    const QString networkFile = QDir::toNativeSeparators(dir.filePath(QStringLiteral("network.json")));
    const QString configDir = QDir::toNativeSeparators(dir.filePath(QStringLiteral("config")));
    QString next = QStringLiteral("kovra graph %1 --config-dir %2").arg(networkFile, configDir);
    if (state) {
        const QString stateFile = QDir::toNativeSeparators(dir.filePath(QStringLiteral("state.json")));
        next += QStringLiteral(" --state %1").arg(stateFile);
    }
    Console::printError(QStringLiteral("wrote %1 (%2 controller files in %3)\nnext: %4\n")
                            .arg(QDir::toNativeSeparators(outDir), QString::number(reader.controllers().size()),
                                 configDir, next));
    return ExitSuccess;
}

bool loadSumoNetwork(const QString& netFile, const QStringList& additionalFiles, const QString& controllerDir,
                     QScopedPointer<Tesmo::Network>* network, QScopedPointer<Tesmo::TrafficState>* state,
                     QString* error)
{
    Tesmo::SumoNetworkReader reader;
    network->reset(reader.read(netFile, splitFileLists(additionalFiles), error));
    state->reset();
    if (!*network)
        return false;
    state->reset(reader.takeTrafficState());
    Console::printError(reader.report().toText());
    if (!Tesmo::SumoOutput::writeControllers(reader.controllers(), controllerDir, error)) {
        network->reset();
        state->reset();
        return false;
    }
    return true;
}
