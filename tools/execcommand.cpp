/*
 * Writes the flat records of one junction, or of every junction, as a JSON document to a file or
 * to standard output. readOptions() fills the members and run() works from them: it checks the
 * output path against the inputs, imports the network, and lets the net write through a TeeDevice
 * into a StagedFile. The file is committed at the very end, so a failing step before that returns
 * without a commit. When the requested traffic-light id has no crossroad, run() builds the
 * document of all junctions and reads the usable ids back out of it for the message.
 */
#include "execcommand.h"

#include "console.h"
#include "exitstatus.h"
#include "networkimport.h"
#include "progress.h"
#include "inputfiles.h"
#include "stagedfile.h"
#include "teedevice.h"

#include "kovra.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {

// The traffic-light ids that have a crossroad, read back from the crossroad
// records ("type" "crossRoad", "id" "cr<tlId>") of the whole-graph document.
QStringList crossroadTrafficLightIds(const QByteArray& wholeGraph)
{
    QStringList ids;
    // Text that does not parse, or has no "data" array, ends up as an empty array here, so the
    // caller gets an empty list and no separate error.
    const QJsonArray records = QJsonDocument::fromJson(wholeGraph).object().value(QLatin1String("data")).toArray();
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        if (record.value(QLatin1String("type")).toString() != QLatin1String("crossRoad"))
            continue;
        const QString id = record.value(QLatin1String("id")).toString();
        // The prefix is cut off to get the number that --tl takes: "cr12" gives "12".
        if (id.startsWith(QLatin1String("cr")))
            ids.append(id.mid(2));
    }
    return ids;
}

} // namespace

ExecCommand::ExecCommand() = default;

QString ExecCommand::name() const
{
    return QStringLiteral("exec");
}

QString ExecCommand::usage() const
{
    return QStringLiteral(
        "kovra exec (NETWORK --config-dir DIR | --sumo NET [--additional FILE ...] [--config-dir DIR])"
        " [--state STATE] [--tl N] [-o FILE] [--quiet]");
}

QString ExecCommand::summary() const
{
    return QStringLiteral("Write the execution document of one junction or of all.");
}

QString ExecCommand::description() const
{
    return QStringLiteral("Writes the execution document: the flat records of the junction with the\n"
                          "traffic-light id N, or of every junction without --tl.");
}

void ExecCommand::addOptions(QCommandLineParser* parser) const
{
    ImportOptions::addTo(parser);
    parser->addOption(QCommandLineOption(QStringLiteral("tl"),
        QStringLiteral("Traffic-light id of the junction to write; 0 for all (the default)."),
        QStringLiteral("N")));
    parser->addOption(outputOption(QStringLiteral("document")));
    parser->addOption(quietOption());
}

bool ExecCommand::readOptions(const QCommandLineParser& parser, QString* error)
{
    if (!m_import.read(parser, error))
        return false;
    if (!readOutputFile(parser, &m_outputFile, error))
        return false;
    m_quiet = parser.isSet(QStringLiteral("quiet"));
    const QString tl = parser.value(QStringLiteral("tl"));
    // Without --tl the value is an empty string, so isSet() is asked first and m_tlId keeps its 0
    // for every junction.
    if (parser.isSet(QStringLiteral("tl")) && !parseInt(tl, &m_tlId))
        return reject(error, QStringLiteral("invalid --tl value '%1': expected an integer").arg(tl));
    return true;
}

int ExecCommand::run()
{
    QString error;
    InputFiles inputs;
    inputs.addImport(m_import);
    // Checked before the import, so that a refused output path is reported without the wait for a
    // large network.
    if (!inputs.checkOutput(m_outputFile, &error))
        return failure(error);
    startProgress(m_quiet, m_outputFile.isEmpty());

    NetworkImport import;
    if (!import.load(m_import, &error))
        return failure(error);

    KovraNet* net = import.net();
    StagedFile file(m_outputFile);
    if (!file.open(&error))
        return failure(error);
    Progress::begin(QStringLiteral("writing %1").arg(file.name()), 70);
    // An execution document of every junction takes about one and a half
    // times its network file.
    Progress::expectBytes(m_tlId == 0 ? 3 * import.inputSize() / 2 : 0, 100);
    TeeDevice sink({file.device()});
    if (!net->writeExecJson(&sink, m_tlId)) {
        if (!file.finish(&error))
            return failure(error);
        // Only a traffic-light id without crossroad gives no document; tell
        // the user which ones would have worked.
        const QStringList ids = crossroadTrafficLightIds(net->toExecJson(0));
        // The list has its own message for the empty case, as the one below would otherwise end
        // without naming an id.
        if (ids.isEmpty())
            return failure(QStringLiteral("traffic-light id %1 has no crossroad: the network has no crossroads")
                               .arg(m_tlId));
        return failure(QStringLiteral("traffic-light id %1 has no crossroad; crossroads exist for the "
                                      "traffic-light ids %2")
                           .arg(m_tlId).arg(ids.join(QStringLiteral(", "))));
    }
    // finish() has to succeed before commit() is tried; the || stops at the first failure and
    // keeps its reason in error.
    if (!file.finish(&error) || !file.commit(&error))
        return failure(error);
    import.leaveToSystem();
    return ExitSuccess;
}
