#include "tesmonetworkfile.h"

#include "tesmoinputfile.h"
#include "tesmojsoncursor_p.h"
#include "tesmonetwork.h"
#include "tesmonetworkreader_p.h"
#include "tesmonetworktextwriter_p.h"
#include "tesmonetworkwriter_p.h"
#include "tesmotrafficstate.h"
#include "tesmotrafficstatereader_p.h"

#include <memory>

namespace Tesmo {

Network* NetworkFile::read(const QString& fileName, TrafficState** state, QString* error)
{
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
    JsonCursor cursor(fileName);
    JsonDocument document;
    JsonObject root;
    std::unique_ptr<TrafficState> state(new TrafficState);
    if (!NetworkReader::parseDocument(cursor, json, &document, &root)
        || !TrafficStateReader::read(cursor, root, network, state.get())) {
        if (error)
            *error = cursor.error();
        return nullptr;
    }
    if (error)
        error->clear();
    return state.release();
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
