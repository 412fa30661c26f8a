/*
 * Gathers the phase bodies and programs of one file and hands them to a controller only when
 * nothing failed. fillController() drives it: the reader's callback registers phases, resolves
 * references to them with phaseNumber(), adds programs and their entries, and commit() runs last.
 * The phases share one table, and an entry names its body by the number there, so a body has to be
 * registered before an entry can refer to it. A check that fails writes its message and leaves the
 * refused item out.
 */
#include "cnfassembler_p.h"

#include "cnfcontroller.h"
#include "cnfgroupset_p.h"
#include "cnfmessages_p.h"
#include "cnfphasetable_p.h"
#include "cnfprogram_p.h"

class CnfAssemblerPrivate
{
public:
    int number = 0;
    // Shared, because appendRecord() gets this table along with each record, whose body number and
    // recall text have a meaning only within it.
    QSharedPointer<CnfPhaseTable> phases = QSharedPointer<CnfPhaseTable>::create();
    QList<QSharedPointer<CnfProgram>> programs;
    // The identifiers of the programs, once there are more than a few: a
    // few are compared one by one.
    QSet<QString> programIds;

    bool hasProgram(const QString& id) const
    {
        // An empty set means at most 16 programs so far, not that there are none, so the list
        // itself is searched then.
        if (!programIds.isEmpty())
            return programIds.contains(id);
        for (const QSharedPointer<CnfProgram>& program : programs) {
            if (CnfProgramPrivate::get(program.data())->identifier == id)
                return true;
        }
        return false;
    }
    void addProgram(const QSharedPointer<CnfProgram>& program)
    {
        const int fewPrograms = 16;
        programs.append(program);
        // The set stays empty up to the 16th program. The 17th makes the size 17, and the loop
        // then enters all 17 identifiers, the new one included since it is already in the list.
        // Later programs add just their own.
        if (!programIds.isEmpty()) {
            programIds.insert(program->identifier());
        } else if (programs.size() > fewPrograms) {
            for (const QSharedPointer<CnfProgram>& each : qAsConst(programs))
                programIds.insert(each->identifier());
        }
    }

    static bool definedTwice(const QString& id, const CnfPlace& where, QString* error)
    {
        *error = cnfFailure(where.text(), CnfAssembler::tr("phase %1 is defined twice").arg(cnfShown(id)));
        return false;
    }
    static bool unknown(const QString& id, const CnfPlace& where, QString* error)
    {
        *error = cnfFailure(where.text(), CnfAssembler::tr("unknown phase %1").arg(cnfShown(id)));
        return false;
    }
    static bool roomForEntry(CnfProgram* program, const CnfPlace& where, QString* error)
    {
        // The count passed is the one after the append: with 999 entries it is 1000 and passes,
        // with 1000 it is 1001 and fails.
        return CnfAssembler::checkEntryCount(
            *program, CnfProgramPrivate::get(program)->entryCount() + 1, where, error);
    }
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

void CnfAssembler::reservePhases(int phases, int greenGroups)
{
    d->phases->reserve(phases, greenGroups);
}

int CnfAssembler::addPhase(const QString& id, const CnfPlace& where, QString* error)
{
    const int phase = d->phases->add(id);
    if (phase < 0)
        d->definedTwice(id, where, error);
    return phase;
}

void CnfAssembler::setPhaseName(int phase, const QString& name)
{
    d->phases->setName(phase, name);
}

void CnfAssembler::setPhaseMinLength(int phase, int seconds)
{
    d->phases->setMinLength(phase, seconds);
}

bool CnfAssembler::addGreenGroup(int phase, CnfGroupSet* seen, int group, const CnfPlace& where,
                                 QString* error)
{
    // The caller owns `seen` and needs a new one for each phase, or a group that is green in two
    // phases would count as a duplicate. A repeated group is refused before it reaches the table.
    if (!seen->insert(group)) {
        *error = cnfFailure(where.text(), tr("signal group %1 is listed twice").arg(group));
        return false;
    }
    d->phases->appendGreen(phase, group);
    return true;
}

int CnfAssembler::phaseNumber(const QString& id, const CnfPlace& where, QString* error) const
{
    const int phase = d->phases->find(id);
    if (phase < 0)
        d->unknown(id, where, error);
    return phase;
}

bool CnfAssembler::addProgram(const QSharedPointer<CnfProgram>& program, const CnfPlace& where,
                              QString* error)
{
    // Comes before the limit check, so a repeated identifier is reported as such even when the
    // list is full.
    if (d->hasProgram(program->identifier())) {
        *error = cnfFailure(where.text(),
                            tr("program %1 is defined twice").arg(cnfShown(program->identifier())));
        return false;
    }
    // Tested before the append: the 1000th program finds 999 and goes in, the next one finds 1000
    // and is refused.
    if (d->programs.size() >= maxPrograms) {
        *error = cnfFailure(where.text(), tr("program %1 exceeds the limit of %2 programs per controller")
                                       .arg(cnfShown(program->identifier()))
                                       .arg(maxPrograms));
        return false;
    }
    d->addProgram(program);
    return true;
}

bool CnfAssembler::checkEntryCount(const CnfProgram& program, int count, const CnfPlace& where,
                                   QString* error)
{
    if (count <= maxEntriesPerProgram)
        return true;
    *error = cnfFailure(where.text(), tr("program %1 exceeds the limit of %2 phase entries per program")
                                   .arg(cnfShown(program.identifier()))
                                   .arg(maxEntriesPerProgram));
    return false;
}

bool CnfAssembler::addEntry(CnfProgram* program, const Entry& entry, const CnfPlace& where,
                            QString* error)
{
    if (!d->roomForEntry(program, where, error))
        return false;
    CnfEntryRecord record;
    record.body = entry.phase;
    record.interstage = entry.interstage;
    record.fullLength = entry.fullLength;
    // A null recall leaves the record without a text, while an empty but non-null one still goes
    // to the table.
    if (!entry.recall.isNull())
        record.recall = d->phases->addText(entry.recall);
    record.hasMinGreen = entry.hasMinGreen;
    record.minGreen = entry.minGreen;
    CnfProgramPrivate::get(program)->appendRecord(d->phases, record);
    return true;
}

bool CnfAssembler::resolveType(const QString& keyword, CnfProgram::Type* type,
                               const CnfPlace& where, QString* error)
{
    if (CnfProgram::typeFromName(keyword, type))
        return true;
    *error = cnfFailure(where.text(), tr("unknown program type %1").arg(cnfShown(keyword)));
    return false;
}

void CnfAssembler::commit(CnfController* controller) const
{
    // The programs are passed on by shared pointer, so they outlive the assembler, and they go
    // after those the controller already has.
    controller->setNumber(d->number);
    for (const QSharedPointer<CnfProgram>& program : qAsConst(d->programs))
        controller->addProgram(program);
}

bool CnfAssembler::fillController(CnfController* controller,
                                  const std::function<bool(CnfAssembler*, QString*)>& fill)
{
    // Without a controller there is nowhere to record an error, so `fill` is not run at all.
    if (!controller)
        return false;
    // This local assembler takes all the reader's work, so a failure at any point drops the
    // partial result with it and changes only the controller's last error.
    CnfAssembler assembler;
    QString error;
    if (!fill(&assembler, &error)) {
        controller->setLastError(error);
        return false;
    }
    assembler.commit(controller);
    // Clears the message that an earlier failed fill may have left.
    controller->setLastError(QString());
    return true;
}
