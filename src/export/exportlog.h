#ifndef EXPORTLOG_H
#define EXPORTLOG_H

#include <QLoggingCategory>

// kovra.export: the document writers say at debug level whenever they leave
// their fast path (members out of key order, written by the JSON library
// instead). Off unless enabled, e.g. QT_LOGGING_RULES="kovra.export.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcExport)

#endif // EXPORTLOG_H
