/*
 * Stores the fields of a phase body behind a private pointer. Values are kept as given, without
 * checks on range or duplicates. Holders of one shared body all see a change made through a
 * setter.
 */
#include "cnfphase.h"

class CnfPhasePrivate
{
public:
    QString id;
    QString name;
    int minLength = 0;
    QList<int> greenSignalGroups;
};

CnfPhase::CnfPhase()
    : d(new CnfPhasePrivate)
{
}

// Defined here because QScopedPointer needs the complete CnfPhasePrivate to delete it.
CnfPhase::~CnfPhase() = default;

QSharedPointer<CnfPhase> CnfPhase::create(const QString& id, const QString& name, int minLength,
                                          const QList<int>& greenSignalGroups)
{
    const QSharedPointer<CnfPhase> phase = QSharedPointer<CnfPhase>::create();
    phase->d->id = id;
    phase->d->name = name;
    phase->d->minLength = minLength;
    phase->d->greenSignalGroups = greenSignalGroups;
    return phase;
}

QString CnfPhase::id() const
{
    return d->id;
}

void CnfPhase::setId(const QString& id)
{
    d->id = id;
}

QString CnfPhase::name() const
{
    return d->name;
}

void CnfPhase::setName(const QString& name)
{
    d->name = name;
}

int CnfPhase::minLength() const
{
    return d->minLength;
}

void CnfPhase::setMinLength(int seconds)
{
    d->minLength = seconds;
}

// Returns a copy of the list: changing it leaves the phase untouched until it is passed to
// setGreenSignalGroups().
QList<int> CnfPhase::greenSignalGroups() const
{
    return d->greenSignalGroups;
}

void CnfPhase::setGreenSignalGroups(const QList<int>& groups)
{
    d->greenSignalGroups = groups;
}
