#ifndef TESMONETWORKTEXTWRITER_P_H
#define TESMONETWORKTEXTWRITER_P_H

#include <QByteArray>

namespace Tesmo {

class Network;
class TrafficState;

// The indented text of a network file, written element by element straight
// from the network, byte for byte what the JSON library writes for the
// document's objects (NetworkObjects), without ever holding them: an element
// whose members come out of key order is written by the library instead.
class NetworkTextWriter
{
public:
    static QByteArray write(const Network* network, const TrafficState* state);
};

} // namespace Tesmo

#endif // TESMONETWORKTEXTWRITER_P_H
