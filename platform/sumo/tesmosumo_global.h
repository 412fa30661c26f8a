#ifndef TESMOSUMO_GLOBAL_H
#define TESMOSUMO_GLOBAL_H

#include <QtGlobal>

// TESMOSUMO_EXPORT marks the public API of the SUMO reader; everything else
// stays inside the shared library.
#include "tesmosumo_export.h"

#endif // TESMOSUMO_GLOBAL_H
