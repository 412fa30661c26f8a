/*
 * Runs netconvert on an OpenStreetMap file and converts the SUMO network it makes, all inside one
 * staged directory. readOptions() settles the map and the target directory, and run() then finds
 * the program, creates the staged directory, and starts netconvert with the arguments and
 * environment built by the helpers here. Its messages go to a log beside the network and supply
 * the error text or the warning count. The last step hands the staged directory to
 * FromSumoCommand::writeConversion(), which commits it, so the SUMO files and the converted files
 * come into place together.
 */
#include "fromosmcommand.h"

#include "console.h"
#include "exitstatus.h"
#include "fromsumocommand.h"
#include "inputfiles.h"
#include "progress.h"
#include "stageddirectory.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace {

// What netconvert makes in DIR/sumo.
const char networkName[] = "network.net.xml";
// These names are used twice, in the arguments for netconvert and when run() looks for the
// results, so both places have to keep using the same constants.
const char stopsName[] = "ptstops.add.xml";
const char linesName[] = "ptlines.add.xml";
const char logName[] = "netconvert.log";

// netconvert reads its type maps from SUMO_HOME; without it, it stops.
// Debian installs them beside the program: PREFIX/bin/netconvert and
// PREFIX/share/sumo.
QProcessEnvironment netconvertEnvironment(const QString& program)
{
    // A copy of this process's environment; what is inserted below reaches netconvert but leaves
    // the tool's own environment alone.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A SUMO_HOME that the user has set wins; one that is set but empty counts as missing.
    if (environment.value(QStringLiteral("SUMO_HOME")).isEmpty()) {
        // Symbolic links are resolved first, because the data lies beside the real program and not
        // beside a link to it. A link to /opt/sumo/bin/netconvert gives the directory
        // /opt/sumo/bin, and from that the home /opt/sumo/share/sumo.
        const QDir prefix = QFileInfo(QFileInfo(program).canonicalFilePath()).dir();
        const QString home = QDir::cleanPath(prefix.filePath(QStringLiteral("../share/sumo")));
        if (QFileInfo(home).isDir())
            environment.insert(QStringLiteral("SUMO_HOME"), home);
    }
    return environment;
}

// The last lines of netconvert's messages, for an error.
QString lastLines(const QString& text, int count)
{
    // Trimmed first, so that the line break at the end does not count as a line of its own. With
    // 50 lines and a count of 20, mid(30) keeps the last 20; a shorter text stays whole.
    QStringList lines = text.trimmed().split(QLatin1Char('\n'));
    if (lines.size() > count)
        lines = lines.mid(lines.size() - count);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

FromOsmCommand::FromOsmCommand() = default;

QString FromOsmCommand::name() const
{
    return QStringLiteral("from-osm");
}

QString FromOsmCommand::usage() const
{
    return QStringLiteral("kovra from-osm MAP.osm [--out DIR] [--compact] [--quiet]");
}

QString FromOsmCommand::summary() const
{
    return QStringLiteral("Convert an OpenStreetMap extract through SUMO's netconvert.");
}

QString FromOsmCommand::description() const
{
    return QStringLiteral(
        "Has SUMO's netconvert (Debian package sumo) build a SUMO network from an\n"
        "OpenStreetMap extract, with the signals that the map tags and those netconvert\n"
        "guesses, joined junction clusters, sidewalks and crossings, and the tram stops\n"
        "and tram lines of the map, into DIR/sumo; then converts it as 'kovra from-sumo'\n"
        "does into DIR/network.json and DIR/config, and prints the report.");
}

void FromOsmCommand::addOptions(QCommandLineParser* parser) const
{
    parser->addPositionalArgument(QStringLiteral("MAP"), QStringLiteral("The OpenStreetMap file (.osm) to read."));
    parser->addOption(QCommandLineOption(QStringLiteral("out"),
        QStringLiteral("The directory to write into (made when missing; default: the map's name without "
                       "its extension, in the current directory)."),
        QStringLiteral("DIR")));
    parser->addOption(compactOption());
    parser->addOption(quietOption());
}

bool FromOsmCommand::readOptions(const QCommandLineParser& parser, QString* error)
{
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return reject(error, QStringLiteral("no OpenStreetMap file given"));
    if (positional.size() > 1)
        return reject(error, QStringLiteral("unexpected argument '%1'").arg(positional.at(1)));
    m_mapFile = positional.first();
    if (m_mapFile.isEmpty())
        return reject(error, QStringLiteral("the map file name is empty"));
    // Without --out, m_outDir stays empty and the block below derives it; an --out with an empty
    // value is an error and does not fall back to that default.
    if (parser.isSet(QStringLiteral("out")) && !readValue(parser, QStringLiteral("out"), &m_outDir))
        return reject(error, QStringLiteral("the directory given with --out is empty"));
    if (m_outDir.isEmpty()) {
        // In the current directory, named after the map: city.osm gives city.
        m_outDir = QFileInfo(m_mapFile).completeBaseName().section(QLatin1Char('.'), 0, 0);
        // The name is cut at its first dot and loses its path, so maps/city.v2.osm gives city. A
        // file called just .osm leaves nothing to name the directory after, and then --out is
        // required.
        if (m_outDir.isEmpty())
            return reject(error, QStringLiteral("give the directory to write into with --out DIR"));
    }
    m_compact = parser.isSet(QStringLiteral("compact"));
    m_quiet = parser.isSet(QStringLiteral("quiet"));
    return true;
}

// Each option and its value are separate list entries, so no quoting is needed for spaces in a
// path. The three outputs lie in sumoDir, while mapFile is passed as the user gave it; a relative
// one still works because run() does not change the child's working directory.
QStringList FromOsmCommand::netconvertArguments(const QString& mapFile, const QString& sumoDir)
{
    const QDir dir(sumoDir);
    return {
        // No look-ups of schemas on the web.
        QStringLiteral("--xml-validation"), QStringLiteral("never"),
        QStringLiteral("--osm-files"), mapFile,
        QStringLiteral("--output-file"), dir.filePath(QLatin1String(networkName)),
        // Signals: those the map tags, also where it tags them before the
        // junction, and those netconvert guesses; one light per cluster.
        QStringLiteral("--tls.guess-signals"), QStringLiteral("true"),
        QStringLiteral("--tls.guess"), QStringLiteral("true"),
        QStringLiteral("--tls.join"), QStringLiteral("true"),
        QStringLiteral("--junctions.join"), QStringLiteral("true"),
        // Pedestrians: the map's sidewalks and guessed ones, with crossings.
        QStringLiteral("--osm.sidewalks"), QStringLiteral("true"),
        QStringLiteral("--sidewalks.guess"), QStringLiteral("true"),
        QStringLiteral("--crossings.guess"), QStringLiteral("true"),
        // Public transport: the stops and the lines of the map's routes.
        QStringLiteral("--ptstop-output"), dir.filePath(QLatin1String(stopsName)),
        QStringLiteral("--ptline-output"), dir.filePath(QLatin1String(linesName)),
    };
}

int FromOsmCommand::run()
{
    QString error;
    const QFileInfo map(m_mapFile);
    // A missing file and one that exists but is a directory or unreadable get different messages,
    // both before netconvert is started.
    if (!map.exists())
        return failure(QStringLiteral("%1: cannot read the file: No such file or directory").arg(m_mapFile));
    if (!map.isFile() || !map.isReadable())
        return failure(QStringLiteral("%1: cannot read the file: not a readable regular file").arg(m_mapFile));
    // The full path found here serves twice: to start the program and to look for SUMO's data
    // directory beside it.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("netconvert"));
    if (program.isEmpty()) {
        return failure(QStringLiteral("netconvert not found on PATH; it comes with SUMO: install the Debian "
                                      "package sumo (apt-get install sumo)"));
    }
    InputFiles inputs;
    inputs.add(m_mapFile, QStringLiteral("the map"));
    // Has to come before output.create(), so that a refused target directory leaves nothing
    // created.
    if (!inputs.checkOutputDirectory(m_outDir, &error))
        return failure(error);
    startProgress(m_quiet, false);
    StagedDirectory output(m_outDir);
    if (!output.create(&error))
        return failure(error);
    const QDir sumoDir(QDir(output.path()).filePath(QStringLiteral("sumo")));
    if (!QDir().mkpath(sumoDir.path()))
        return failure(QStringLiteral("%1: cannot create the directory").arg(output.userText(sumoDir.path())));

    // An argument list, never a shell: file names pass as they are.
    Progress::begin(QStringLiteral("running netconvert on %1").arg(m_mapFile));
    QProcess netconvert;
    netconvert.setProcessEnvironment(netconvertEnvironment(program));
    // Standard output and standard error arrive as one stream, so the log and the error text hold
    // both.
    netconvert.setProcessChannelMode(QProcess::MergedChannels);
    netconvert.start(program, netconvertArguments(m_mapFile, sumoDir.path()));
    // The -1 here and in waitForFinished() means no time limit. The default of 30 seconds would
    // end the wait too early on a large map.
    if (!netconvert.waitForStarted(-1))
        return failure(QStringLiteral("%1: cannot run: %2").arg(program, netconvert.errorString()));
    // netconvert gets end of input at once if it reads from standard input, instead of waiting for
    // text that never comes.
    netconvert.closeWriteChannel();
    netconvert.waitForFinished(-1);
    // QProcess collects the output while waitForFinished() waits, so netconvert does not block on
    // a full pipe and everything can be read in one go afterwards.
    const QByteArray messages = netconvert.readAll();
    QFile log(sumoDir.filePath(QLatin1String(logName)));
    // A log that cannot be opened does not stop the conversion: the messages are still in memory
    // for the warning count and the error text.
    if (log.open(QIODevice::WriteOnly))
        log.write(messages);
    log.close();
    const QString text = output.userText(QString::fromLocal8Bit(messages));
    // Exit codes mean something just for a normal end, so a crash is tested separately and first.
    if (netconvert.exitStatus() != QProcess::NormalExit || netconvert.exitCode() != 0) {
        return failure(QStringLiteral("netconvert could not convert %1 (exit status %2):\n%3")
                           .arg(m_mapFile, QString::number(netconvert.exitCode()), lastLines(text, 20)));
    }
    const int warnings = text.count(QLatin1String("Warning:"));
    // The paths are built from m_outDir and not from output.path(): they name where the files
    // stand once writeConversion() has committed the directory.
    Console::printError(QStringLiteral("netconvert made %1 (%2 warnings, see %3)\n")
                            .arg(QDir(m_outDir).filePath(QStringLiteral("sumo")), QString::number(warnings),
                                 QDir(m_outDir).filePath(QStringLiteral("sumo/%1").arg(QLatin1String(logName)))));

    // netconvert leaves out the public-transport files when the map has
    // no stops or lines.
    QStringList additional;
    // Just the files that exist are passed on, since an absent one would be handed to the reader
    // as an input to open.
    for (const char* name : {stopsName, linesName}) {
        const QString file = sumoDir.filePath(QLatin1String(name));
        if (QFileInfo(file).isFile())
            additional.append(file);
    }
    return FromSumoCommand::writeConversion(sumoDir.filePath(QLatin1String(networkName)), additional, &output,
                                            m_compact);
}
