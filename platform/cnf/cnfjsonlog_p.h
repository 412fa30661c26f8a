#ifndef CNFJSONLOG_P_H
#define CNFJSONLOG_P_H

#include <QLoggingCategory>

// kovra.json: the reader of ".json" controller files says at debug level
// whenever a file leaves its way through the text and the JSON library
// decides instead, and when an object's names, with escapes or bytes
// beyond ASCII, are read by the scanner instead of by their bytes. Off unless enabled, e.g.
// QT_LOGGING_RULES="kovra.json.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcCnfJson)

#endif // CNFJSONLOG_P_H
