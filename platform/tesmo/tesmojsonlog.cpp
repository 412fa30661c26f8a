/*
 * Defines the logging category; its info threshold leaves debug messages off.
 */
#include "tesmojsonlog_p.h"

Q_LOGGING_CATEGORY(lcJson, "kovra.json", QtInfoMsg)
