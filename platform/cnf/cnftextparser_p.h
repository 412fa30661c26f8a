#ifndef CNFTEXTPARSER_P_H
#define CNFTEXTPARSER_P_H

#include "cnftextdocument_p.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

// Reads the shape of a ".cnf" file: UTF-8 lines (an optional byte-order mark,
// LF or CR LF endings), tokens, statement names that belong where they
// stand, and "phase"/"program" blocks closed by "end".
class CnfTextParser
{
    Q_DECLARE_TR_FUNCTIONS(CnfTextParser)
public:
    // Fills `document`; false with the line number and the reason when the
    // shape is broken.
    static bool parse(const QByteArray& data, CnfTextDocument* document, int* errorLine,
                      QString* error);
};

#endif // CNFTEXTPARSER_P_H
