#include "networkimport.h"

#include "console.h"

#include "kovra.h"
#include "tesmonetwork.h"
#include "tesmonetworkfile.h"
#include "tesmotrafficstate.h"

#include <QFileInfo>

NetworkImport::NetworkImport() = default;

NetworkImport::~NetworkImport() = default;

bool NetworkImport::load(const QString& networkFile, const QString& stateFile,
                         const QString& configDir, QString* error)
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

    Tesmo::TrafficState* fileState = nullptr;
    QString readError;
    m_network.reset(Tesmo::NetworkFile::read(networkFile, &fileState, &readError));
    m_state.reset(fileState);
    if (!m_network) {
        *error = readError.isEmpty()
            ? QStringLiteral("cannot read network file %1").arg(networkFile) : readError;
        return false;
    }

    // A state file given on the command line replaces the one inside the
    // network file.
    if (!stateFile.isEmpty()) {
        m_state.reset(Tesmo::NetworkFile::readState(stateFile, m_network.data(), &readError));
        if (!m_state) {
            *error = readError.isEmpty()
                ? QStringLiteral("cannot read state file %1").arg(stateFile) : readError;
            return false;
        }
    }

    m_net.reset(new KovraNet);
    QObject::connect(m_net.data(), &KovraNet::warning, [](const QString& message) {
        Console::warning(message);
    });
    if (!m_net->loadTesmo(m_network.data(), configDir, m_state.data())) {
        *error = m_net->errorString();
        return false;
    }
    return true;
}

KovraNet* NetworkImport::net() const
{
    return m_net.data();
}
