#ifndef CNFENTRYRECORD_P_H
#define CNFENTRYRECORD_P_H

#include "cnftextpool_p.h"

#include <QTypeInfo>

// A phase entry of a program as a reader gives it, before a caller asks for
// it as a CnfPhaseDef: the number of its body in the program's phase table,
// its times, and its recall text, kept with the table's texts.
struct CnfEntryRecord
{
    int body = -1;
    int interstage = 0;
    int fullLength = 0;
    int minGreen = 0;
    CnfTextPool::Ref recall; // no text when the entry gives no recall
    bool hasMinGreen = false;
};

Q_DECLARE_TYPEINFO(CnfEntryRecord, Q_PRIMITIVE_TYPE);

#endif // CNFENTRYRECORD_P_H
