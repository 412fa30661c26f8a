#include "networkimport.h"

#include "importoptions.h"
#include "console.h"
#include "controllerdirectory.h"
#include "controllerentries.h"
#include "fromsumocommand.h"
#include "progress.h"
#include "signalcleanup.h"

#include "kovra.h"
#include "tesmogranule.h"
#include "tesmoinputfile.h"
#include "tesmonetwork.h"
#include "tesmonetworkfile.h"
#include "tesmonode.h"
#include "tesmotrafficstate.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

// What leaveToSystem() let go of. Plain pointers with static storage:
// nothing runs for them at exit, and a leak checker still finds the objects
// reachable (volatile, so that the stores are not left out as never read).
KovraNet* volatile leftNet = nullptr;
Tesmo::TrafficState* volatile leftState = nullptr;
Tesmo::Network* volatile leftNetwork = nullptr;

} // namespace

NetworkImport::NetworkImport() = default;

void NetworkImport::setWarningHandler(const WarningHandler& handler)
{
    m_warningHandler = handler;
}

void NetworkImport::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
}

qint64 NetworkImport::inputSize() const
{
    return m_inputSize;
}

QString NetworkImport::configDir() const
{
    return m_configDir;
}

const Tesmo::Network* NetworkImport::network() const
{
    return m_network.data();
}

NetworkImport::~NetworkImport()
{
    SignalCleanup::release(m_cleanupSlot);
}

bool NetworkImport::load(const ImportOptions& options, QString* error)
{
    QString configDir = options.configDir();
    const bool read = options.sumoFile().isEmpty()
        ? readNetworkFile(options.networkFile(), configDir, error)
        : readSumoNetwork(options, &configDir, error);
    if (!read)
        return false;
    m_configDir = configDir;

    // A state file given on the command line replaces the one that came with
    // the network.
    const QString stateFile = options.stateFile();
    if (!stateFile.isEmpty()) {
        Progress::begin(QStringLiteral("reading %1").arg(stateFile), 25);
        QString readError;
        m_state.reset(Tesmo::NetworkFile::readState(stateFile, m_network.data(), &readError));
        if (!m_state) {
            *error = readError.isEmpty()
                ? QStringLiteral("cannot read state file %1").arg(stateFile) : readError;
            return false;
        }
    }

    const QString source = options.sumoFile().isEmpty() ? options.networkFile() : options.sumoFile();
    Progress::begin(QStringLiteral("importing %1").arg(source), options.sumoFile().isEmpty() ? 30 : 50);
    m_net.reset(new KovraNet);
    if (m_warningHandler)
        QObject::connect(m_net.data(), &KovraNet::detailedWarning, m_warningHandler);
    else
        QObject::connect(m_net.data(), &KovraNet::detailedWarning,
                         [](const QString& message, const QString& detail) {
                             // The reader's reason says what to fix in the file.
                             Console::warning(detail.isEmpty() ? message
                                                               : QStringLiteral("%1: %2").arg(message, detail));
                         });
    warnOfDanglingLinks(configDir);
    if (!m_net->loadTesmo(m_network.data(), configDir, m_state.data())) {
        // The import's errors are about the objects of the network; the
        // user gets to know in which file they are.
        *error = m_net->errorString();
        if (!error->contains(source))
            *error = QStringLiteral("%1: %2").arg(source, *error);
        return false;
    }
    return true;
}

bool NetworkImport::readNetworkFile(const QString& networkFile, const QString& configDir, QString* error)
{
    // A mistyped directory would otherwise only show as one warning per
    // junction and a graph without crossroads. Checked first, as it is
    // cheaper than reading a network.
    const QFileInfo configInfo(configDir);
    if (!configInfo.isDir()) {
        *error = configInfo.exists()
            ? QStringLiteral("configuration directory %1 is not a directory").arg(configDir)
            : QStringLiteral("configuration directory %1 does not exist").arg(configDir);
        return false;
    }
    // So would a directory that may not be searched, with "Permission
    // denied" for each junction.
    QString reason;
    if (Tesmo::InputFile::presence(QDir(configDir).filePath(QStringLiteral(".")), &reason)
        == Tesmo::InputFile::Unknown) {
        *error = QStringLiteral("cannot read configuration directory %1: %2").arg(configDir, reason);
        return false;
    }

    Progress::begin(QStringLiteral("reading %1").arg(networkFile), 0);
    m_inputSize = QFileInfo(networkFile).size();
    Tesmo::TrafficState* fileState = nullptr;
    QString readError;
    m_network.reset(Tesmo::NetworkFile::read(networkFile, &fileState, &readError));
    m_state.reset(fileState);
    if (!m_network) {
        *error = readError.isEmpty()
            ? QStringLiteral("cannot read network file %1").arg(networkFile) : readError;
        return false;
    }
    return true;
}

bool NetworkImport::readSumoNetwork(const ImportOptions& options, QString* configDir, QString* error)
{
    Progress::begin(QStringLiteral("converting %1").arg(options.sumoFile()), 0);
    // A SUMO network takes about three times the space of the same network
    // in a network file.
    m_inputSize = QFileInfo(options.sumoFile()).size() / 3;

    // The conversion writes one controller file per traffic light, which the
    // import then reads: into --config-dir when given, else into a directory
    // that lives as long as this import. A --config-dir that is only read
    // holds controller files of its own.
    if (m_readOnly && !configDir->isEmpty()) {
        return loadSumoNetwork(options.sumoFile(), options.additionalFiles(), QString(), &m_network, &m_state,
                               error, false);
    }
    if (configDir->isEmpty()) {
        const SignalCleanup::Deferral deferral;
        m_controllerDir.reset(new QTemporaryDir);
        if (!m_controllerDir->isValid()) {
            *error = QStringLiteral("cannot create a temporary directory for the controller files: %1")
                         .arg(m_controllerDir->errorString());
            return false;
        }
        *configDir = m_controllerDir->path();
        m_cleanupSlot = SignalCleanup::watch(*configDir);
    }
    return loadSumoNetwork(options.sumoFile(), options.additionalFiles(), *configDir, &m_network, &m_state, error,
                           !m_readOnly);
}

KovraNet* NetworkImport::net() const
{
    return m_net.data();
}

void NetworkImport::leaveToSystem()
{
    leftNet = m_net.take();
    leftState = m_state.take();
    leftNetwork = m_network.take();
}

void NetworkImport::warnOfDanglingLinks(const QString& configDir)
{
    // The file the import looks for first, as for a missing file: a .cnf,
    // else a .json. One listing of the directory settles the names that are
    // plain files or not there at all; only the others are looked up.
    const QDir dir(configDir);
    ControllerEntries entries;
    entries.read(configDir);
    QSet<int> seen;
    for (const Tesmo::Node* node : m_network->nodes()) {
        const Tesmo::Granule* granule = node ? node->granule() : nullptr;
        if (!granule || seen.contains(granule->tlId()))
            continue;
        seen.insert(granule->tlId());
        // The id zero-filled to five digits, its sign first, as the import
        // spells it.
        char names[2][32];
        const int length = std::snprintf(names[0], sizeof names[0], "dat%05d", granule->tlId());
        std::memcpy(names[1], names[0], size_t(length));
        std::memcpy(names[0] + length, ".cnf", 5);
        std::memcpy(names[1] + length, ".json", 6);
        ControllerEntries::Kind kinds[] = {entries.kind(names[0]), ControllerEntries::LookUp};
        if (kinds[0] != ControllerEntries::PlainFile)
            kinds[1] = entries.kind(names[1]);
        for (int i = 0; i < 2; ++i) {
            if (kinds[i] == ControllerEntries::PlainFile)
                break;
            // A name the listing does not show is taken as absent only when
            // it shows the other one: a file system that lists less than it
            // finds then still has every name looked up.
            if (kinds[i] == ControllerEntries::Absent && kinds[1 - i] != ControllerEntries::Absent)
                continue;
            const QString path = dir.filePath(QString::fromLatin1(names[i]));
            bool exists = false;
            const QString warning = ControllerDirectory::danglingLinkWarning(path, &exists);
            if (!warning.isEmpty() && m_warningHandler)
                m_warningHandler(warning, QString());
            else if (!warning.isEmpty())
                Console::warning(warning);
            if (!warning.isEmpty() || exists)
                break;
        }
    }
}
