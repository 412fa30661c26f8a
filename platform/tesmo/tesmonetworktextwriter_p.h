#ifndef TESMONETWORKTEXTWRITER_P_H
#define TESMONETWORKTEXTWRITER_P_H

#include <QByteArray>
#include <QString>

class QIODevice;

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
    // The same into `device`, open for writing, a few megabytes at a time;
    // false with the reason in `*error` when a write failed.
    static bool write(const Network* network, const TrafficState* state, QIODevice* device, QString* error);
};

} // namespace Tesmo

#endif // TESMONETWORKTEXTWRITER_P_H
