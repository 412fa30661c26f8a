/*
 * Defines the export logging category, whose debug messages start disabled.
 */
#include "exportlog.h"

Q_LOGGING_CATEGORY(lcExport, "kovra.export", QtInfoMsg)
