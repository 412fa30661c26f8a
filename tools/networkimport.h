#ifndef KOVRA_TOOL_NETWORKIMPORT_H
#define KOVRA_TOOL_NETWORKIMPORT_H

#include <QScopedPointer>
#include <QString>

class KovraNet;

namespace Tesmo {
class Network;
class TrafficState;
}

// What both commands do first: read the network file (and a separate state
// file when one is given) and import the network into a graph. Warnings of
// the import go to standard error as they arrive.
class NetworkImport
{
public:
    NetworkImport();
    ~NetworkImport();
    NetworkImport(const NetworkImport&) = delete;
    NetworkImport& operator=(const NetworkImport&) = delete;

    // False with the reason in `*error` (a reader's message, a missing
    // configuration directory, or the import's errorString()).
    bool load(const QString& networkFile, const QString& stateFile, const QString& configDir,
              QString* error);

    // The imported graph; valid after a successful load().
    KovraNet* net() const;

private:
    // Members go in reverse order: the graph before the road network it was
    // made from.
    QScopedPointer<Tesmo::Network> m_network;
    QScopedPointer<Tesmo::TrafficState> m_state;
    QScopedPointer<KovraNet> m_net;
};

#endif // KOVRA_TOOL_NETWORKIMPORT_H
