/*
 * Declares the options that choose a network and turns the parsed command line into stored file
 * names, refusing combinations that don't fit together. addTo() has to run on the parser before it
 * parses, read() after that, and the getters return what read() stored. Declaring and reading
 * share the option names below, so the two can't drift apart.
 */
#include "importoptions.h"

#include "command.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace {

// Spelled without dashes, as QCommandLineOption wants them; the error texts in read() repeat the
// names literally and must be changed along with them.
const char configDirName[] = "config-dir";
const char sumoName[] = "sumo";
const char additionalName[] = "additional";
const char stateName[] = "state";

} // namespace

ImportOptions::ImportOptions() = default;

void ImportOptions::addTo(QCommandLineParser* parser)
{
    parser->addPositionalArgument(QStringLiteral("NETWORK"), QStringLiteral("The network file to read."));
    parser->addOption(QCommandLineOption(QLatin1String(configDirName),
        QStringLiteral("Directory of the controller files (required)."), QStringLiteral("DIR")));
    parser->addOption(QCommandLineOption(QLatin1String(sumoName),
        QStringLiteral("Read the SUMO network NET (.net.xml) instead of a network file; its "
                       "controller files are written to --config-dir, or to a temporary "
                       "directory without it."), QStringLiteral("NET")));
    parser->addOption(QCommandLineOption(QLatin1String(additionalName),
        QStringLiteral("A SUMO additional file with tram stops, lines and flows, for --sumo; "
                       "may be repeated."), QStringLiteral("FILE")));
    parser->addOption(QCommandLineOption(QLatin1String(stateName),
        QStringLiteral("Traffic state file to use instead of the state in the network file."),
        QStringLiteral("STATE")));
}

// Stops at the first problem and stores values as it goes, so after false some fields may already
// be set.
bool ImportOptions::read(const QCommandLineParser& parser, QString* error)
{
    const QStringList positional = parser.positionalArguments();
    // isSet() also holds for an empty value, so --sumo "" takes this branch and is refused below.
    if (parser.isSet(QLatin1String(sumoName))) {
        if (!positional.isEmpty())
            return Command::reject(error, QStringLiteral("unexpected argument '%1': --sumo names the network").arg(positional.first()));
        // NetworkImport::load() picks its reader by whether sumoFile() is empty, so an empty name
        // must not get through here.
        if (!Command::readValue(parser, QLatin1String(sumoName), &m_sumoFile))
            return Command::reject(error, QStringLiteral("the --sumo value is empty"));
        m_additionalFiles = parser.values(QLatin1String(additionalName));
        for (const QString& file : qAsConst(m_additionalFiles)) {
            if (file.isEmpty())
                return Command::reject(error, QStringLiteral("an --additional value is empty"));
        }
    } else {
        if (parser.isSet(QLatin1String(additionalName)))
            return Command::reject(error, QStringLiteral("--additional needs --sumo"));
        if (positional.isEmpty())
            return Command::reject(error, QStringLiteral("no network file given"));
        // Names the first surplus argument: "a.json b.json c.json" reports b.json.
        if (positional.size() > 1)
            return Command::reject(error, QStringLiteral("unexpected argument '%1'").arg(positional.at(1)));
        m_networkFile = positional.first();
        // An empty argument still counts as one, so the isEmpty() test on the list doesn't catch
        // it.
        if (m_networkFile.isEmpty())
            return Command::reject(error, QStringLiteral("the network file name is empty"));
        // Tests only that the option is there; an empty value is left to the check shared by both
        // branches.
        if (!parser.isSet(QLatin1String(configDirName)))
            return Command::reject(error, QStringLiteral("missing --config-dir DIR"));
    }

    if (!Command::readValue(parser, QLatin1String(configDirName), &m_configDir))
        return Command::reject(error, QStringLiteral("the --config-dir value is empty"));
    if (!Command::readValue(parser, QLatin1String(stateName), &m_stateFile))
        return Command::reject(error, QStringLiteral("the --state value is empty"));
    return true;
}

QString ImportOptions::networkFile() const
{
    return m_networkFile;
}

QString ImportOptions::sumoFile() const
{
    return m_sumoFile;
}

QStringList ImportOptions::additionalFiles() const
{
    return m_additionalFiles;
}

QString ImportOptions::configDir() const
{
    return m_configDir;
}

QString ImportOptions::stateFile() const
{
    return m_stateFile;
}
