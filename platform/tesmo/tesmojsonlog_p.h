#ifndef TESMOJSONLOG_P_H
#define TESMOJSONLOG_P_H

#include <QLoggingCategory>

// kovra.json: the network-file parser says at debug level whenever a file
// leaves its fast path and the JSON library parses it instead. Off unless
// enabled, e.g. QT_LOGGING_RULES="kovra.json.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcJson)

#endif // TESMOJSONLOG_P_H
