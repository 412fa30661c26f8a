#ifndef IMPORTDRIVER_H
#define IMPORTDRIVER_H

#include "controllerfiles.h"
#include "lanegroupbuilder.h"

#include "tesmoturnpercentage.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

namespace Tesmo {
class CrossWalk;
class Edge;
class Network;
class TrafficState;
} // namespace Tesmo

class KovraCrossroad;
class KovraNet;
class KovraNode;
class KovraRegistry;

namespace Kovra {

// One import of a road network into a net: walks the road edges once,
// makes a crossroad per signalised junction, builds the lane groups with
// their portions and capacities, then adds the crosswalks, propagates the
// input flows and builds the tram routes. KovraNet::loadTesmo runs it.
class ImportDriver
{
public:
    ImportDriver(KovraNet* net, Tesmo::Network* network, const QString& configDir,
                 Tesmo::TrafficState* state);

    // Builds the graph into the net, which the caller has emptied; false
    // with the reason in errorString().
    bool run();
    QString errorString() const { return m_error; }

private:
    KovraCrossroad* crossroadAtEnd(Tesmo::Edge* edge);
    // False when a lane group of `edge` cannot be built; the reason is then
    // errorString().
    bool importEdge(Tesmo::Edge* edge);
    void addCrosswalks(const QList<Tesmo::CrossWalk*>& walks);
    void propagateInputFlows();

    KovraNet* m_net;
    KovraRegistry* m_registry;
    Tesmo::Network* m_network;
    // The configuration directory, opened once for all junctions.
    ControllerFiles m_controllerFiles;
    Tesmo::TrafficState* m_state;
    Tesmo::TurnPercentage m_defaults;
    // Junctions whose crossroad could not be made are not tried again.
    QSet<int> m_failedTrafficLights; // look-up only
    // The input flows of the start nodes that the builder made, in the order
    // it made them.
    QList<QPair<KovraNode*, int>> m_inputFlows;
    LaneGroupBuilder m_builder;
    QString m_error;
};

} // namespace Kovra

#endif // IMPORTDRIVER_H
