#ifndef TESMONETWORKFILE_H
#define TESMONETWORKFILE_H

#include "tesmo_global.h"

#include <QByteArray>
#include <QString>

class QIODevice;

namespace Tesmo {

class Network;
class TrafficState;

// The network file: a JSON document holding a whole road network and,
// optionally, a traffic state (docs/network-format.md).
class TESMO_EXPORT NetworkFile
{
public:
    // Reads a network file. Returns the new network (the caller owns it) or
    // null with the reason in `*error`: the file name, the JSON path of the
    // offending value (e.g. edges[3].lanes[1].width) and what is wrong.
    // The file must be a regular file of at most 2047 MiB; "-" reads
    // standard input (InputFile).
    // When `state` is not null it receives the file's traffic state, or null
    // when the file has none (the caller owns it).
    static Network* read(const QString& fileName, TrafficState** state, QString* error);

    // The same for a document already in memory; `fileName` only names it in
    // messages.
    static Network* parse(const QByteArray& json, const QString& fileName,
                          TrafficState** state, QString* error);

    // Reads a traffic state file (the "state" member on its own) for a
    // network read before; references are checked against `network`. The
    // file must be a regular file of at most 16 MiB; "-" reads standard
    // input.
    static TrafficState* readState(const QString& fileName, Network* network, QString* error);
    static TrafficState* parseState(const QByteArray& json, const QString& fileName,
                                    Network* network, QString* error);

    // Writes a network (and a state, when not null) in the same format,
    // indented for people to read.
    static QByteArray write(const Network* network, const TrafficState* state);
    // The same without indentation when `compact` is true: about a third
    // of the size, for generated whole-city networks.
    static QByteArray write(const Network* network, const TrafficState* state, bool compact);
    // The indented text straight into `device`, open for writing, without
    // holding the whole text: the memory a write takes stays a few
    // megabytes for a network of any size. False with the reason in
    // `*error` (when not null) when the device took not all of it.
    static bool write(const Network* network, const TrafficState* state, QIODevice* device, QString* error);
};

} // namespace Tesmo

#endif // TESMONETWORKFILE_H
