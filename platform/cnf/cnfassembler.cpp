#include "cnfassembler_p.h"

#include "cnfcontroller.h"
#include "cnfgroupset_p.h"
#include "cnfmessages_p.h"
#include "cnfphase.h"

#include <QMap>

class CnfAssemblerPrivate
{
public:
    int number = 0;
    QMap<QString, QSharedPointer<CnfPhase>> phases;
    QSet<QString> programIds;
    QList<QSharedPointer<CnfProgram>> programs;
};

CnfAssembler::CnfAssembler()
    : d(new CnfAssemblerPrivate)
{
}

CnfAssembler::~CnfAssembler() = default;

void CnfAssembler::setNumber(int number)
{
    d->number = number;
}

bool CnfAssembler::addPhase(const QSharedPointer<CnfPhase>& phase, const QString& where,
                            QString* error)
{
    if (d->phases.contains(phase->id())) {
        *error = cnfFailure(where, tr("phase %1 is defined twice").arg(cnfShown(phase->id())));
        return false;
    }
    d->phases.insert(phase->id(), phase);
    return true;
}

QSharedPointer<CnfPhase> CnfAssembler::findPhase(const QString& id, const QString& where,
                                                 QString* error) const
{
    const QSharedPointer<CnfPhase> phase = d->phases.value(id);
    if (!phase)
        *error = cnfFailure(where, tr("unknown phase %1").arg(cnfShown(id)));
    return phase;
}

bool CnfAssembler::addProgram(const QSharedPointer<CnfProgram>& program, const QString& where,
                              QString* error)
{
    if (d->programIds.contains(program->identifier())) {
        *error = cnfFailure(where,
                            tr("program %1 is defined twice").arg(cnfShown(program->identifier())));
        return false;
    }
    d->programIds.insert(program->identifier());
    d->programs.append(program);
    return true;
}

bool CnfAssembler::addGreenGroup(QList<int>* groups, CnfGroupSet* seen, int group,
                                 const QString& where, QString* error)
{
    if (!seen->insert(group)) {
        *error = cnfFailure(where, tr("signal group %1 is listed twice").arg(group));
        return false;
    }
    groups->append(group);
    return true;
}

bool CnfAssembler::resolveType(const QString& keyword, CnfProgram::Type* type, const QString& where,
                               QString* error)
{
    if (CnfProgram::typeFromName(keyword, type))
        return true;
    *error = cnfFailure(where, tr("unknown program type %1").arg(cnfShown(keyword)));
    return false;
}

void CnfAssembler::commit(CnfController* controller) const
{
    controller->setNumber(d->number);
    for (const QSharedPointer<CnfProgram>& program : qAsConst(d->programs))
        controller->addProgram(program);
}

bool CnfAssembler::fillController(CnfController* controller,
                                  const std::function<bool(CnfAssembler*, QString*)>& fill)
{
    if (!controller)
        return false;
    CnfAssembler assembler;
    QString error;
    if (!fill(&assembler, &error)) {
        controller->setLastError(error);
        return false;
    }
    assembler.commit(controller);
    controller->setLastError(QString());
    return true;
}
