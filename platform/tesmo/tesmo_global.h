#ifndef TESMO_GLOBAL_H
#define TESMO_GLOBAL_H

#include <QtGlobal>

#if defined(TESMO_LIBRARY)
#define TESMO_EXPORT Q_DECL_EXPORT
#else
#define TESMO_EXPORT Q_DECL_IMPORT
#endif

#endif // TESMO_GLOBAL_H
