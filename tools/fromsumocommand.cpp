/*
 * Converts a SUMO network into the tool's network, traffic state and controller files, or into
 * objects in memory for commands that import SUMO directly. For the command itself, run() checks
 * the paths, creates a staged directory and calls writeConversion(), which reads, reports, writes
 * and then commits; from-osm enters at the same function with its own staged directory.
 * loadSumoNetwork() uses the same reader but hands the network and state to its caller and writes
 * just the controller files. In both paths the reader has to read the network before its state,
 * report and controllers are taken.
 */
#include "fromsumocommand.h"

#include "console.h"
#include "exitstatus.h"
#include "inputfiles.h"
#include "progress.h"
#include "stageddirectory.h"

#include "tesmonetwork.h"
#include "tesmosumooutput.h"
#include "tesmosumoreader.h"
#include "tesmotrafficstate.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>

namespace {

// What writeConversion() leaves to the system at exit: freeing a city's
// objects one by one only costs time when the process ends anyway. Plain
// pointers with static storage, so that a leak checker still finds them
// reachable (volatile, so that the stores are not left out as never read).
Tesmo::Network* volatile leftNetwork = nullptr;
// Null after a conversion whose additional files gave no flows.
Tesmo::TrafficState* volatile leftState = nullptr;
Tesmo::SumoNetworkReader* volatile leftReader = nullptr; // with the records it read

// SUMO's own tools take additional files as one comma-separated list, so
// both "--additional a.xml --additional b.xml" and "--additional a.xml,b.xml"
// are accepted.
QStringList splitFileLists(const QStringList& values)
{
    // Values are split at commas, trimmed, and kept in the order given: "a.xml, b.xml" followed by
    // "c.xml" gives a.xml, b.xml, c.xml. Empty parts, as in "a.xml,,b.xml", are dropped. A comma
    // is always a separator, so it cannot be part of a file name here.
    QStringList files;
    for (const QString& value : values) {
        const QStringList parts = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& part : parts)
            files.append(part.trimmed());
    }
    return files;
}

} // namespace

FromSumoCommand::FromSumoCommand() = default;

QString FromSumoCommand::name() const
{
    return QStringLiteral("from-sumo");
}

QString FromSumoCommand::usage() const
{
    return QStringLiteral("kovra from-sumo NET.net.xml [--additional FILE ...] --out DIR [--compact] [--quiet]");
}

QString FromSumoCommand::summary() const
{
    return QStringLiteral("Convert a SUMO network into a network file, a traffic state and\n"
                          "controller files.");
}

QString FromSumoCommand::description() const
{
    return QStringLiteral(
        "Converts a SUMO network (.net.xml) into DIR/network.json, DIR/state.json (when the\n"
        "additional files give flows) and one controller file per traffic light in\n"
        "DIR/config, and prints a report of the conversion to standard error. Then\n"
        "'kovra graph DIR/network.json --config-dir DIR/config' writes the graph.");
}

void FromSumoCommand::addOptions(QCommandLineParser* parser) const
{
    parser->addPositionalArgument(QStringLiteral("NET"), QStringLiteral("The SUMO network file to read."));
    parser->addOption(QCommandLineOption(QStringLiteral("additional"),
        QStringLiteral("A SUMO additional or route file with tram stops, public-transport lines, "
                       "routes and flows; may be repeated or a comma-separated list."),
        QStringLiteral("FILE")));
    parser->addOption(QCommandLineOption(QStringLiteral("out"),
        QStringLiteral("The directory to write into (required; made when missing)."), QStringLiteral("DIR")));
    parser->addOption(compactOption());
    parser->addOption(quietOption());
}

bool FromSumoCommand::readOptions(const QCommandLineParser& parser, QString* error)
{
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return reject(error, QStringLiteral("no SUMO network file given"));
    if (positional.size() > 1)
        return reject(error, QStringLiteral("unexpected argument '%1'").arg(positional.at(1)));
    m_netFile = positional.first();
    if (m_netFile.isEmpty())
        return reject(error, QStringLiteral("the network file name is empty"));
    // One test covers both a missing --out and an empty one, as value() gives an empty string for
    // each. Unlike from-osm, this command derives no default directory.
    if (parser.value(QStringLiteral("out")).isEmpty())
        return reject(error, QStringLiteral("missing --out DIR"));
    // Split here already, so run() can check each file by itself and writeConversion() gets single
    // names.
    m_additionalFiles = splitFileLists(parser.values(QStringLiteral("additional")));
    m_outDir = parser.value(QStringLiteral("out"));
    m_compact = parser.isSet(QStringLiteral("compact"));
    m_quiet = parser.isSet(QStringLiteral("quiet"));
    return true;
}

int FromSumoCommand::run()
{
    QString error;
    InputFiles inputs;
    inputs.add(m_netFile, QStringLiteral("the SUMO network"));
    for (const QString& file : qAsConst(m_additionalFiles))
        inputs.add(file, QStringLiteral("the additional file"));
    // All inputs are registered by now, so the target can be checked against each of them before a
    // directory is created.
    if (!inputs.checkOutputDirectory(m_outDir, &error))
        return failure(error);
    startProgress(m_quiet, false);
    StagedDirectory output(m_outDir);
    if (!output.create(&error))
        return failure(error);

    return writeConversion(m_netFile, m_additionalFiles, &output, m_compact);
}

// Needs an output on which create() has succeeded, and commits it itself; callers must not commit
// again. The scoped pointers free the network, state and reader on the failing returns, and on
// success they give them up to the static pointers.
int FromSumoCommand::writeConversion(const QString& netFile, const QStringList& additionalFiles,
                                     StagedDirectory* output, bool compact)
{
    QString error;
    Progress::begin(QStringLiteral("converting %1").arg(output->userText(netFile)));
    QScopedPointer<Tesmo::SumoNetworkReader> reader(new Tesmo::SumoNetworkReader);
    // A null network is the sign of failure, with the reason in error.
    QScopedPointer<Tesmo::Network> network(reader->read(netFile, additionalFiles, &error));
    if (!network)
        return failure(output->userText(error));
    // Ownership moves from the reader to this pointer. It may be null, and then no --state is
    // suggested below.
    QScopedPointer<Tesmo::TrafficState> state(reader->takeTrafficState());
    // Printed before the writing starts, so the user sees the report even when writing the files
    // fails.
    Console::printError(output->userText(reader->report().toText()));

    // directory() is the place the user asked for and is used in messages; the files themselves go
    // to path(), the staged place, until commit().
    const QString outDir = output->directory();
    Progress::begin(QStringLiteral("writing %1").arg(outDir), 80);
    // commit() runs only if writeDirectory() succeeded, so an incomplete set of files does not
    // replace an earlier result. Both put their reason into error.
    if (!Tesmo::SumoOutput::writeDirectory(output->path(), network.data(), state.data(), reader->controllers(),
                                           &error, compact)
        || !output->commit(&error)) {
        return failure(output->userText(error));
    }
    const QDir dir(outDir);
    const QString networkFile = QDir::toNativeSeparators(dir.filePath(QStringLiteral("network.json")));
    const QString configDir = QDir::toNativeSeparators(dir.filePath(QStringLiteral("config")));
    // With out as the directory this gives "kovra graph out/network.json --config-dir out/config",
    // and " --state out/state.json" is added when there is a state.
    QString next = QStringLiteral("kovra graph %1 --config-dir %2").arg(networkFile, configDir);
    if (state) {
        const QString stateFile = QDir::toNativeSeparators(dir.filePath(QStringLiteral("state.json")));
        next += QStringLiteral(" --state %1").arg(stateFile);
    }
    Console::printError(QStringLiteral("wrote %1 (%2 controller files in %3)\nnext: %4\n")
                            .arg(QDir::toNativeSeparators(outDir), QString::number(reader->controllers().size()),
                                 configDir, next));
    // A process that converts more than once (a test) frees the earlier
    // conversion, so that what is left stays reachable.
    delete leftNetwork;
    delete leftState;
    delete leftReader;
    // take() empties the scoped pointers, so they free nothing on return. The deletes above have
    // to come first, or the earlier objects would be lost; on the first conversion they act on
    // null and do nothing.
    leftNetwork = network.take();
    leftState = state.take();
    leftReader = reader.take();
    return ExitSuccess;
}

bool loadSumoNetwork(const QString& netFile, const QStringList& additionalFiles, const QString& controllerDir,
                     QScopedPointer<Tesmo::Network>* network, QScopedPointer<Tesmo::TrafficState>* state,
                     QString* error, bool printReport)
{
    Tesmo::SumoNetworkReader reader;
    // The file lists are split here, so callers can pass the --additional values as the user typed
    // them.
    network->reset(reader.read(netFile, splitFileLists(additionalFiles), error));
    // Cleared before the result is tested, so a state from an earlier call cannot be left beside a
    // new or failed network.
    state->reset();
    if (!*network)
        return false;
    state->reset(reader.takeTrafficState());
    if (printReport)
        Console::printError(reader.report().toText());
    // When the controller files cannot be written, the network and state already read are dropped
    // too, so false always comes with both pointers null.
    if (!controllerDir.isEmpty() && !Tesmo::SumoOutput::writeControllers(reader.controllers(), controllerDir, error)) {
        network->reset();
        state->reset();
        return false;
    }
    return true;
}
