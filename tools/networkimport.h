#ifndef KOVRA_TOOL_NETWORKIMPORT_H
#define KOVRA_TOOL_NETWORKIMPORT_H

#include <QScopedPointer>
#include <QString>

#include <functional>

class ImportOptions;
class KovraNet;
class QTemporaryDir;

namespace Tesmo {
class Network;
class TrafficState;
}

// What both commands do first: read the network file, or convert the SUMO
// network given with --sumo, (and a separate state file when one is given)
// and import the network into a graph. Warnings of the import go to
// standard error as they arrive.
class NetworkImport
{
public:
    NetworkImport();
    ~NetworkImport();
    NetworkImport(const NetworkImport&) = delete;
    NetworkImport& operator=(const NetworkImport&) = delete;

    // Where the import's warnings go, with the controller reader's detail
    // where there is one (KovraNet::detailedWarning); by default each is
    // printed as "warning: <text>", or "warning: <text>: <detail>".
    using WarningHandler = std::function<void(const QString& message, const QString& detail)>;
    void setWarningHandler(const WarningHandler& handler);
    // A read-only import shows and leaves nothing but its warnings: a SUMO
    // network's controller files are not written into a given --config-dir,
    // which is read as it is (without one they go to a temporary directory),
    // and the conversion report is not printed.
    void setReadOnly(bool readOnly);

    // False with the reason in `*error` (a reader's message, a missing
    // configuration directory, or the import's errorString()).
    bool load(const ImportOptions& options, QString* error);

    // About the size of the network as a network file, in bytes, for an
    // estimate of how long the documents take.
    qint64 inputSize() const;

    // The directory the controller files were read from: --config-dir, or
    // the temporary one of a SUMO network converted without it, which
    // lives as long as this object.
    QString configDir() const;

    // The road network read; valid after a successful load().
    const Tesmo::Network* network() const;

    // The imported graph; valid after a successful load().
    KovraNet* net() const;

    // Lets go of the graph and the road network without deleting them, for
    // a command that ends right after writing its document: a whole city is
    // some hundreds of thousands of objects, and deleting them one by one
    // takes longer than writing the document, while the system takes the
    // memory back at once. They stay reachable until the process ends.
    void leaveToSystem();

private:
    bool readNetworkFile(const QString& networkFile, const QString& configDir, QString* error);
    bool readSumoNetwork(const ImportOptions& options, QString* configDir, QString* error);
    // Warns of a junction's controller file that is a symbolic link to
    // nothing, which the import reports as a missing file.
    void warnOfDanglingLinks(const QString& configDir);

    // Members go in reverse order: the graph before the road network it was
    // made from.
    // Holds the controller files of a SUMO network converted without
    // --config-dir, for as long as the import reads them.
    QScopedPointer<QTemporaryDir> m_controllerDir;
    int m_cleanupSlot = -1;
    QScopedPointer<Tesmo::Network> m_network;
    QScopedPointer<Tesmo::TrafficState> m_state;
    QScopedPointer<KovraNet> m_net;
    WarningHandler m_warningHandler;
    bool m_readOnly = false;
    qint64 m_inputSize = 0;
    QString m_configDir;
};

#endif // KOVRA_TOOL_NETWORKIMPORT_H
