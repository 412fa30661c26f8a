/*
 * Defines the logging category, with info as its lowest default level.
 */
#include "cnfjsonlog_p.h"

Q_LOGGING_CATEGORY(lcCnfJson, "kovra.json", QtInfoMsg)
