#ifndef TESMOSUMOOUTPUT_H
#define TESMOSUMOOUTPUT_H

#include "tesmosumo_global.h"
#include "tesmosumocontroller.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace Tesmo {

class Network;
class TrafficState;

// Writes what a SUMO conversion made into a directory:
//
//     DIR/network.json          the road network (Tesmo::NetworkFile)
//     DIR/state.json            the traffic state, when the flows gave one
//     DIR/config/datNNNNN.json  one controller file per traffic light
//
// Files are replaced in one step each (written under a temporary name, then
// renamed), so a failure leaves no half-written file. Controller files of
// traffic lights that the network no longer has are left alone.
class TESMOSUMO_EXPORT SumoOutput
{
public:
    // False with "FILE: reason" in `*error` (when not null). `compact`
    // writes the network file without indentation.
    static bool writeDirectory(const QString& directory, const Network* network, const TrafficState* state,
                               const QList<SumoController>& controllers, QString* error, bool compact = false);

    // The controller files alone, into `directory` (made when missing).
    static bool writeControllers(const QList<SumoController>& controllers, const QString& directory,
                                 QString* error);

    // The name of a controller's file: "dat%05d.json" of its tlId.
    static QString controllerFileName(int tlId);

    // A controller file (docs/controller-format.md): one phase per stage,
    // one program of the controller's kind.
    static QByteArray controllerJson(const SumoController& controller);

    // A traffic state file (the "state" object of docs/network-format.md):
    // the default turn percentages, every turn percentage that the state
    // gives for a movement of the network, and every input flow.
    static QByteArray stateJson(const Network* network, const TrafficState* state);
};

} // namespace Tesmo

#endif // TESMOSUMOOUTPUT_H
