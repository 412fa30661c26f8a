#ifndef TESMONETWORKWRITER_P_H
#define TESMONETWORKWRITER_P_H

// Writes a network (and a traffic state) as a network file document, in
// the form NetworkReader reads back into an equal network.

#include <QByteArray>
#include <QJsonObject>

namespace Tesmo {

class Network;
class TrafficState;

class NetworkWriter
{
public:
    static QByteArray write(const Network* network, const TrafficState* state, bool compact);
    // The "state" object on its own.
    static QJsonObject stateObject(const TrafficState* state);
};

} // namespace Tesmo

#endif // TESMONETWORKWRITER_P_H
