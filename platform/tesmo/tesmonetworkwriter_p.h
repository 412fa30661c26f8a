#ifndef TESMONETWORKWRITER_P_H
#define TESMONETWORKWRITER_P_H

// Writes a network (and a traffic state) as a network file document, in
// the form NetworkReader reads back into an equal network.

#include <QByteArray>

namespace Tesmo {

class Network;
class TrafficState;

class NetworkWriter
{
public:
    // The indented text is written element by element (NetworkTextWriter);
    // the compact one by the JSON library from the whole document's objects.
    static QByteArray write(const Network* network, const TrafficState* state, bool compact);
};

} // namespace Tesmo

#endif // TESMONETWORKWRITER_P_H
