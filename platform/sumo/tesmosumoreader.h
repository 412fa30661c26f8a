#ifndef TESMOSUMOREADER_H
#define TESMOSUMOREADER_H

#include "tesmosumo_global.h"
#include "tesmosumocontroller.h"
#include "tesmosumoreport.h"

#include <QList>
#include <QScopedPointer>
#include <QString>
#include <QStringList>

namespace Tesmo {

class Network;
class TrafficState;
class SumoNetworkReaderPrivate;

// Reads a SUMO network (".net.xml", as netconvert and netgenerate write it)
// and optional SUMO additional and route files into a road network, so that
// a host can import SUMO networks without an intermediate file. What becomes
// of each SUMO element is described in docs/sumo-import.md.
//
//     Tesmo::SumoNetworkReader reader;
//     QString error;
//     QScopedPointer<Tesmo::Network> network(reader.read("city.net.xml", {"trams.add.xml"}, &error));
//     if (!network)
//         qWarning("%s", qPrintable(error)); // city.net.xml:120: <lane id="a_0"> lacks ...
//     QScopedPointer<Tesmo::TrafficState> state(reader.takeTrafficState());
//     Tesmo::SumoOutput::writeControllers(reader.controllers(), "config", &error);
class TESMOSUMO_EXPORT SumoNetworkReader
{
public:
    SumoNetworkReader();
    ~SumoNetworkReader();
    SumoNetworkReader(const SumoNetworkReader&) = delete;
    SumoNetworkReader& operator=(const SumoNetworkReader&) = delete;

    // Reads the network and the additional files (stops, public-transport
    // lines, routes and flows). Returns the new network (the caller owns it)
    // or null with the reason in `*error` (when not null): "FILE:LINE:
    // reason" for a malformed or unsupported file, "FILE: reason" for one
    // that cannot be opened. Every call starts afresh. The records of the
    // files stay with the reader until the next read or its end, so that a
    // tool that leaves the reader to the system at exit spends no time on
    // freeing them.
    Network* read(const QString& netFile, const QStringList& additionalFiles, QString* error);

    // The traffic state made from the flows of the additional files, or null
    // when they give none; the caller owns it. Valid once after a read.
    TrafficState* takeTrafficState();

    // The controller of every traffic light that got a granule, in tlId
    // order.
    QList<SumoController> controllers() const;

    // What the last read found and left out.
    SumoReport report() const;

private:
    QScopedPointer<SumoNetworkReaderPrivate> d;
};

} // namespace Tesmo

#endif // TESMOSUMOREADER_H
