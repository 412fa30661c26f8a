#ifndef SUMOADDITIONALPARSER_P_H
#define SUMOADDITIONALPARSER_P_H

#include "sumoadditionaldata_p.h"

#include <QString>

class QIODevice;

namespace Tesmo {

class SumoXmlReader;

// Reads one SUMO additional or route file (<additional>, <add>, <routes>,
// <tlLogics> or <ptLines> root)
// into the records of SumoAdditionalData, appending to what earlier files
// gave. References to the network are resolved by the builder.
class SumoAdditionalParser
{
public:
    // False with "FILE:LINE: reason" in `*error`.
    static bool parse(QIODevice* device, const QString& fileName, SumoAdditionalData* data, QString* error);

private:
    SumoAdditionalParser(SumoXmlReader* reader, SumoAdditionalData* data);
    bool readDocument();
    bool readStop();
    bool readPtLine();
    bool readRoute(SumoRouteRecord* route);
    bool readVehicleType();
    bool readFlow();
    bool readVehicle();
    // Children of a flow or a vehicle: its own <route> and its <stop>s.
    bool readVehicleChildren(QStringList* edges, QVector<SumoRouteChoice>* choices, QVector<SumoStopCall>* stops);
    // The routes of the current <routeDistribution>.
    bool readRouteDistribution(QVector<SumoRouteChoice>* choices);
    bool readStopCall(QVector<SumoStopCall>* stops);
    // The rate of the current <flow> in vehicles per hour; -1 when it gives
    // none.
    bool flowRate(double* rate);
    bool readRate(double* rate);
    SumoSource source() const;

    SumoXmlReader* m_reader;
    SumoAdditionalData* m_data;
};

} // namespace Tesmo

#endif // SUMOADDITIONALPARSER_P_H
