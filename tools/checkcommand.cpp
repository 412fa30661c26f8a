/*
 * Checks a network together with its traffic state and controller files, counting each problem as
 * it is printed. With a given directory, run() reads the controller files one by one, then runs
 * the import in read-only mode, then compares the imported junctions and signal groups with those
 * files. The steps share two records: m_controllerFiles, the files by traffic-light id, and
 * m_brokenFiles, the files already reported, so that later steps neither repeat a problem nor
 * judge signal groups by an unusable file. Every path through run() ends in finish(), which turns
 * the two counters into the summary line and the exit status.
 */
#include "checkcommand.h"

#include "console.h"
#include "controllerdirectory.h"
#include "exitstatus.h"
#include "networkimport.h"
#include "progress.h"

#include "kovracrossroad.h"
#include "kovranet.h"
#include "kovranode.h"

#include "tesmoconnection.h"
#include "tesmocrosswalk.h"
#include "tesmogranule.h"
#include "tesmonetwork.h"
#include "tesmonode.h"
#include "tesmosignalgroup.h"
#include "tesmostopline.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QScopedPointer>

#include <algorithm>

namespace {

// Whether the stop line or crosswalk `objectId` is green in a phase.
bool isEverGreen(KovraCrossroad* crossroad, int objectId)
{
    // An empty array counts as never green, and so does an entry that is not a JSON boolean, for
    // which toBool() returns false.
    const QJsonArray phases = crossroad->greenPhases(objectId);
    return std::any_of(phases.begin(), phases.end(), [](const QJsonValue& green) { return green.toBool(); });
}

// Whether a phase shows `group` green: through any of the stop lines and
// crosswalks it controls. A group that controls nothing cannot be told.
bool isGreenSomewhere(KovraCrossroad* crossroad, const Tesmo::SignalGroup* group)
{
    // Tells a group that controls nothing from one whose objects are never green. One stop line
    // with the entries false, false sets the flag and gives false; a group without a usable
    // connection or crosswalk leaves it unset and gives true, which keeps the group out of the
    // warnings.
    bool controlsSomething = false;
    for (const Tesmo::Connection* connection : group->connections()) {
        if (!connection || !connection->from())
            continue;
        controlsSomething = true;
        if (isEverGreen(crossroad, connection->from()->id()))
            return true;
    }
    for (const Tesmo::CrossWalk* walk : group->crossWalks()) {
        if (!walk)
            continue;
        controlsSomething = true;
        if (isEverGreen(crossroad, walk->id()))
            return true;
    }
    return !controlsSomething;
}

// The crossroad that the import made of the controller file of `granule`,
// found through a stop line that one of its signal groups controls, so
// that the file is not read once more; null when there is none (no edge
// leads into the junction).
KovraCrossroad* importedCrossroad(KovraNet* net, const Tesmo::Granule* granule)
{
    // For traffic light 12 this is "cr12". The comparison in the loop needs it because a stop
    // line's node may belong to a crossroad with another id.
    const QString id = QStringLiteral("cr%1").arg(granule->tlId());
    const QList<Tesmo::SignalGroup*> groups = granule->findChildren<Tesmo::SignalGroup*>();
    for (const Tesmo::SignalGroup* group : groups) {
        for (const Tesmo::Connection* connection : group->connections()) {
            // Nodes are looked up by the id of the stop line. A missing stop line, node or
            // crossroad only moves the search on to the next connection.
            KovraNode* node = connection && connection->from() ? net->node(connection->from()->id()) : nullptr;
            KovraCrossroad* crossroad = node ? node->crossroad() : nullptr;
            if (crossroad && crossroad->id() == id)
                return crossroad;
        }
    }
    return nullptr;
}

} // namespace

CheckCommand::CheckCommand() = default;

QString CheckCommand::name() const
{
    return QStringLiteral("check");
}

QString CheckCommand::usage() const
{
    return QStringLiteral(
        "kovra check (NETWORK --config-dir DIR | --sumo NET [--additional FILE ...] [--config-dir DIR])"
        " [--state STATE]");
}

QString CheckCommand::summary() const
{
    return QStringLiteral("Check a network, its traffic state and its controller files without\n"
                          "writing anything.");
}

QString CheckCommand::description() const
{
    return QStringLiteral(
        "Reads the network, the traffic state and every controller file of DIR as\n"
        "graph would, and checks the references between them: a junction without a\n"
        "controller file, a controller file that no junction uses, a signal group\n"
        "that no phase shows green. Prints each problem as 'error: ...' or\n"
        "'warning: ...' with its file (and line), writes nothing, and exits with 0\n"
        "only when there is no problem.");
}

void CheckCommand::addOptions(QCommandLineParser* parser) const
{
    ImportOptions::addTo(parser);
}

bool CheckCommand::readOptions(const QCommandLineParser& parser, QString* error)
{
    return m_import.read(parser, error);
}

// Problems have to go through here or warning(), because finish() decides the exit status from the
// counters alone; text sent straight to Console would not count.
void CheckCommand::error(const QString& text)
{
    ++m_errors;
    Console::error(text);
}

void CheckCommand::warning(const QString& text)
{
    ++m_warnings;
    Console::warning(text);
}

int CheckCommand::run()
{
    const bool givenDirectory = !m_import.configDir().isEmpty();
    // This comes before the import because importWarning() needs m_brokenFiles filled to drop
    // repeated messages. An unreadable directory ends the run with that one error counted.
    if (givenDirectory && !checkControllerFiles(m_import.configDir()))
        return finish();

    // The handler is in place before load(), so that warnings raised during loading are counted
    // too.
    NetworkImport import;
    import.setReadOnly(true);
    import.setWarningHandler([this](const QString& message, const QString& detail) {
        importWarning(message, detail);
    });
    QString reason;
    if (!import.load(m_import, &reason)) {
        error(reason);
        return finish();
    }
    // A SUMO network converted without --config-dir: the controller files
    // the conversion made are checked the same way.
    if (!givenDirectory && !checkControllerFiles(import.configDir()))
        return finish();
    checkReferences(import.network(), import.net(), import.configDir());
    import.leaveToSystem();
    return finish();
}

// False means that the directory itself could not be read. A problem in a single file is counted
// and the loop goes on, so one run can report several files.
bool CheckCommand::checkControllerFiles(const QString& configDir)
{
    ControllerDirectory directory;
    QString reason;
    if (!directory.read(configDir, &reason)) {
        error(reason);
        return false;
    }
    const QList<ControllerDirectory::File> files = directory.files();
    for (const ControllerDirectory::File& file : files) {
        Progress::begin(QStringLiteral("checking %1").arg(file.path));
        // A file with this warning is not parsed. It still enters the map when it is the one the
        // import reads, so that checkReferences() can tell whether a junction uses it, while
        // m_brokenFiles keeps its signal groups from being checked.
        const QString dangling = directory.danglingLinkWarning(file);
        if (!dangling.isEmpty()) {
            // The import says the same of a junction's file, and then that
            // it does not exist.
            m_brokenFiles.append(file.path);
            warning(dangling);
            if (file.isRead)
                m_controllerFiles.insert(file.tlId, file.path);
            continue;
        }
        // The whole file is read as the import reads it; a syntax error
        // comes with the reader's line.
        KovraCrossroad crossroad;
        QString detail;
        // A failure does not skip the step below: a broken file keeps its place in the map, or it
        // could not be reported as unused. The detail, when there is one, is printed in place of
        // the reason.
        if (!crossroad.setConfig(file.path, &reason, &detail)) {
            m_brokenFiles.append(file.path);
            error(detail.isEmpty() ? reason : detail);
        }
        // When two files stand for one traffic light, only the one that is read enters the map.
        // The other was parsed above all the same, so its errors count as well.
        if (file.isRead) {
            m_controllerFiles.insert(file.tlId, file.path);
        } else {
            // One arg() call takes all the values, because chained calls would also replace a "%2"
            // that happens to stand in a file path.
            warning(QStringLiteral("%1: never read: traffic light %2 is read from %3")
                        .arg(file.path, QString::number(file.tlId), file.readInstead));
        }
    }
    return true;
}

void CheckCommand::importWarning(const QString& message, const QString& detail)
{
    // A broken controller file was reported with its line already; the
    // import only says that it could not use it.
    for (const QString& file : qAsConst(m_brokenFiles)) {
        // The match is on plain text, so it works only if the message spells the path as
        // checkControllerFiles() stored it.
        if (message.contains(file))
            return;
    }
    // The detail is added only when it says something new: "a" with detail "b" becomes "a: b",
    // while "a: b" with detail "b" stays as it is.
    warning(detail.isEmpty() || message.contains(detail) ? message : QStringLiteral("%1: %2").arg(message, detail));
}

void CheckCommand::checkReferences(const Tesmo::Network* network, KovraNet* net, const QString& configDir)
{
    Progress::begin(QStringLiteral("checking the references"));
    QSet<int> junctions;
    const QList<Tesmo::Node*> nodes = network->nodes();
    for (const Tesmo::Node* node : nodes) {
        Tesmo::Granule* granule = node ? node->granule() : nullptr;
        if (!granule)
            continue;
        const int tlId = granule->tlId();
        // Recorded before the tests that skip a junction, since the last loop must also know the
        // junctions whose file is missing or broken.
        junctions.insert(tlId);
        const QString file = m_controllerFiles.value(tlId);
        if (file.isEmpty() || m_brokenFiles.contains(file))
            continue;
        // Deletes a crossroad built in this round when the round ends. One found through `net` is
        // only borrowed and must not be put in here.
        QScopedPointer<KovraCrossroad> own;
        KovraCrossroad* crossroad = importedCrossroad(net, granule);
        if (!crossroad) {
            QString reason;
            own.reset(KovraCrossroad::fromGranule(granule, nullptr, configDir, &reason));
            crossroad = own.data();
        }
        if (!crossroad)
            continue; // the import has said why
        QList<int> neverGreen;
        const QList<Tesmo::SignalGroup*> groups = granule->findChildren<Tesmo::SignalGroup*>();
        for (const Tesmo::SignalGroup* group : groups) {
            if (!isGreenSomewhere(crossroad, group))
                neverGreen.append(group->tlId());
        }
        // Sorted so that the warnings come by rising group id and not in the order of the child
        // objects.
        std::sort(neverGreen.begin(), neverGreen.end());
        for (int group : qAsConst(neverGreen)) {
            warning(QStringLiteral("%1: signal group %2 of traffic light %3 is green in no phase")
                        .arg(file, QString::number(group), QString::number(tlId)));
        }
    }
    // Runs after the node loop, because `junctions` is complete only then. QMap iterates by key,
    // so the warnings come by rising traffic-light id.
    for (auto it = m_controllerFiles.constBegin(); it != m_controllerFiles.constEnd(); ++it) {
        if (!junctions.contains(it.key()))
            warning(QStringLiteral("%1: no junction has traffic light %2").arg(it.value(), QString::number(it.key())));
    }
}

int CheckCommand::finish()
{
    const QString network = m_import.sumoFile().isEmpty() ? m_import.networkFile() : m_import.sumoFile();
    // Warnings alone fail the run too: 0 errors and 2 warnings print "0 error(s), 2 warning(s)"
    // and give ExitFailure.
    if (m_errors == 0 && m_warnings == 0) {
        Console::print(QStringLiteral("%1: no problems found\n").arg(network));
        return ExitSuccess;
    }
    Console::print(QStringLiteral("%1: %2 error(s), %3 warning(s)\n")
                       .arg(network, QString::number(m_errors), QString::number(m_warnings)));
    return ExitFailure;
}
