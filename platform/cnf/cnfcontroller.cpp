/*
 * Plain storage for a controller's number, programs and last error. It checks nothing itself:
 * CnfAssembler checks identifiers and limits before it hands programs over.
 */
#include "cnfcontroller.h"

#include "cnfprogram.h"

class CnfControllerPrivate
{
public:
    int number = 0;
    QList<QSharedPointer<CnfProgram>> programs;
    QString lastError;
};

CnfController::CnfController(QObject* parent)
    : QObject(parent)
    , d(new CnfControllerPrivate)
{
}

CnfController::~CnfController() = default;

int CnfController::number() const
{
    return d->number;
}

void CnfController::setNumber(int number)
{
    d->number = number;
}

QList<QSharedPointer<CnfProgram>> CnfController::programs() const
{
    // The caller gets its own copy of the list, but the programs in it are shared.
    return d->programs;
}

void CnfController::addProgram(const QSharedPointer<CnfProgram>& program)
{
    d->programs.append(program);
}

QString CnfController::lastError() const
{
    return d->lastError;
}

void CnfController::setLastError(const QString& error)
{
    d->lastError = error;
}
