/*
 * Keeps the values of one phase entry in a private record, where each getter returns what its
 * setter last stored, unchecked and with no change signal. The phase body is held by shared
 * pointer, not copied.
 */
#include "cnfphasedef.h"

#include "cnfphase.h"

class CnfPhaseDefPrivate
{
public:
    QSharedPointer<CnfPhase> phase;
    int interstage = 0;
    int fullLength = 0;
};

CnfPhaseDef::CnfPhaseDef(QObject* parent)
    : QObject(parent)
    , d(new CnfPhaseDefPrivate)
{
}

// Defined here because the scoped pointer needs the complete CnfPhaseDefPrivate to delete it.
CnfPhaseDef::~CnfPhaseDef() = default;

QSharedPointer<CnfPhaseDef> CnfPhaseDef::create(const QSharedPointer<CnfPhase>& phase, int interstage,
                                                int fullLength)
{
    // Has no QObject parent, which would delete it alongside the shared pointer.
    const QSharedPointer<CnfPhaseDef> entry = QSharedPointer<CnfPhaseDef>::create();
    entry->setPhase(phase);
    entry->setPhaseInterstate(interstage);
    entry->setFullLength(fullLength);
    return entry;
}

QSharedPointer<CnfPhase> CnfPhaseDef::phase() const
{
    return d->phase;
}

void CnfPhaseDef::setPhase(const QSharedPointer<CnfPhase>& phase)
{
    d->phase = phase;
}

int CnfPhaseDef::phaseInterstate() const
{
    return d->interstage;
}

void CnfPhaseDef::setPhaseInterstate(int seconds)
{
    d->interstage = seconds;
}

int CnfPhaseDef::fullLength() const
{
    return d->fullLength;
}

void CnfPhaseDef::setFullLength(int seconds)
{
    d->fullLength = seconds;
}
