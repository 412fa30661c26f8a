#ifndef TESMO_GLOBAL_H
#define TESMO_GLOBAL_H

#include <QtGlobal>

// TESMO_EXPORT marks the public API of the road-network layer; everything
// else stays inside the shared library.
#include "tesmo_export.h"

#endif // TESMO_GLOBAL_H
