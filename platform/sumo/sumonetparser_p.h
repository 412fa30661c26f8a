#ifndef SUMONETPARSER_P_H
#define SUMONETPARSER_P_H

#include "sumonetdata_p.h"

#include <QString>

class QIODevice;

namespace Tesmo {

class SumoXmlReader;

// Reads a SUMO network file (".net.xml") into plain records. Only the XML
// and the values of single attributes are checked here; references between
// elements are resolved by the builder.
class SumoNetParser
{
public:
    // False with "FILE:LINE: reason" in `*error` for a syntax error, a file
    // that is not a SUMO network, a missing attribute or a value that does
    // not convert.
    static bool parse(QIODevice* device, const QString& fileName, SumoNetData* data, QString* error);

    // Reads the current <tlLogic> element with its phases and appends it to
    // `logics`; network and additional files hold the same element.
    static bool readTlLogic(SumoXmlReader* reader, QVector<SumoTlLogicRecord>* logics);

private:
    SumoNetParser(SumoXmlReader* reader, SumoNetData* data);
    bool readNet();
    bool readEdge();
    bool readLane(QVector<SumoLaneRecord>* lanes);
    bool readJunction();
    bool readConnection();
    void skipUnknown();

    SumoXmlReader* m_reader;
    SumoNetData* m_data;
};

} // namespace Tesmo

#endif // SUMONETPARSER_P_H
