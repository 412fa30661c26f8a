#ifndef CNFPROGRAM_P_H
#define CNFPROGRAM_P_H

#include "cnfentryrecord_p.h"
#include "cnfprogram.h"

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class CnfPhaseDef;
class CnfPhaseTable;

// The record of a CnfProgram. A reader gives the entries as plain records
// that refer to a phase table; they become CnfPhaseDef objects when a caller
// first asks for them (or adds an entry of its own), and from then on the
// objects are the program's entries.
class CnfProgramPrivate
{
public:
    static CnfProgramPrivate* get(CnfProgram* program) { return program->d.data(); }

    // Appends an entry whose body is in `table`; every record of one
    // program refers to the same table.
    void appendRecord(const QSharedPointer<CnfPhaseTable>& table, const CnfEntryRecord& record);
    int entryCount() const { return records.size() + phases.size(); }
    // Makes the objects of the entries given as records.
    void expand();

    CnfProgram::Type type = CnfProgram::Off;
    int cycleTenths = 0;
    int offset = 0;
    QString name;
    QString identifier;
    QSharedPointer<CnfPhaseTable> table;
    QVector<CnfEntryRecord> records;
    QList<QSharedPointer<CnfPhaseDef>> phases;

private:
    static QSharedPointer<CnfPhaseDef> make(const CnfPhaseTable& table,
                                            const CnfEntryRecord& record);
};

#endif // CNFPROGRAM_P_H
