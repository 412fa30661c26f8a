/*
 * Connects the public functions for network and traffic state documents to the classes that read
 * and write them. The functions that take a file name load the bytes through InputFile and then go
 * through the same parse functions as text in memory. Writing either returns the whole text or
 * sends it to a device.
 */
#include "tesmonetworkfile.h"

#include "tesmoinputfile.h"
#include "tesmonetwork.h"
#include "tesmonetworkreader_p.h"
#include "tesmonetworktextwriter_p.h"
#include "tesmonetworkwriter_p.h"
#include "tesmotrafficstate.h"
#include "tesmotrafficstatetextreader_p.h"

namespace Tesmo {

Network* NetworkFile::read(const QString& fileName, TrafficState** state, QString* error)
{
    // Cleared before anything can fail, so the caller sees null even when the file cannot be
    // loaded and parse() never runs.
    if (state)
        *state = nullptr;
    QByteArray contents;
    if (!InputFile::read(fileName, InputFile::NetworkFile, &contents, error))
        return nullptr;
    return parse(contents, InputFile::displayName(fileName, InputFile::NetworkFile), state, error);
}

Network* NetworkFile::parse(const QByteArray& json, const QString& fileName,
                            TrafficState** state, QString* error)
{
    NetworkReader reader(fileName);
    Network* network = reader.read(json, state);
    // Success empties the text, so a message left from an earlier call does not look like a new
    // failure. The reader's message is copied here because the reader ends with this function.
    if (error)
        *error = network ? QString() : reader.error();
    return network;
}

TrafficState* NetworkFile::readState(const QString& fileName, Network* network, QString* error)
{
    QByteArray contents;
    if (!InputFile::read(fileName, InputFile::TrafficStateFile, &contents, error))
        return nullptr;
    return parseState(contents, InputFile::displayName(fileName, InputFile::TrafficStateFile),
                      network, error);
}

TrafficState* NetworkFile::parseState(const QByteArray& json, const QString& fileName,
                                      Network* network, QString* error)
{
    return TrafficStateTextReader::read(json, fileName, network, error);
}

QByteArray NetworkFile::write(const Network* network, const TrafficState* state)
{
    return NetworkWriter::write(network, state, false);
}

QByteArray NetworkFile::write(const Network* network, const TrafficState* state, bool compact)
{
    return NetworkWriter::write(network, state, compact);
}

bool NetworkFile::write(const Network* network, const TrafficState* state, QIODevice* device, QString* error)
{
    return NetworkTextWriter::write(network, state, device, error);
}

} // namespace Tesmo
