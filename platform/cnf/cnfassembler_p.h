#ifndef CNFASSEMBLER_P_H
#define CNFASSEMBLER_P_H

#include "cnfplace_p.h"
#include "cnfprogram.h"

#include <QCoreApplication>
#include <QList>
#include <QScopedPointer>
#include <QSet>
#include <QSharedPointer>
#include <QString>

#include <functional>

class CnfController;
class CnfGroupSet;
class CnfAssemblerPrivate;

// Collects what a reader has taken from a configuration file and checks what
// does not depend on the kind of file: identifiers defined once, references
// to phase bodies that exist, green signal groups listed once, and the
// limits on programs and entries. The controller receives the result only
// once the whole file has passed, so a failed fill leaves it as it was.
//
// The phase bodies and the entries are kept as plain records (CnfPhaseTable,
// CnfEntryRecord) and become objects only when a caller asks for a
// program's entries, so that a file of thousands of bodies or entries costs
// about as much as its text.
//
// Every failure is written as "<where>: <problem>", `where` being what the
// reader names the place by ("line 12" or "programs[0].phases[1].phase"),
// made only for the message.
class CnfAssembler
{
    Q_DECLARE_TR_FUNCTIONS(CnfAssembler)
public:
    // A controller runs a handful of programs, and a program's cycle a few
    // dozen entries. The limits leave ample room above that and keep what
    // the import builds from one program, and the objects of the programs,
    // to a fixed amount.
    static const int maxPrograms = 1000;
    static const int maxEntriesPerProgram = 1000;

    // A phase entry as a reader gives it.
    struct Entry
    {
        int phase = -1; // the number of its body, from phaseNumber()
        int interstage = 0;
        int fullLength = 0;
        QString recall; // null when the file gives none
        bool hasMinGreen = false;
        int minGreen = 0;
    };

    CnfAssembler();
    ~CnfAssembler();

    void setNumber(int number);
    // Makes room for `phases` bodies with `greenGroups` green groups in all,
    // when a reader knows them beforehand.
    void reservePhases(int phases, int greenGroups);

    // Registers a phase body under `id`: its number, or -1 when the id is
    // taken. Its fields follow with the setters below; its green groups
    // before the next body is registered.
    int addPhase(const QString& id, const CnfPlace& where, QString* error);
    void setPhaseName(int phase, const QString& name);
    void setPhaseMinLength(int phase, int seconds);
    // Appends a green signal group to the body registered last; false when
    // `seen`, the groups it listed so far, holds it already.
    bool addGreenGroup(int phase, CnfGroupSet* seen, int group, const CnfPlace& where,
                       QString* error);
    // The number of the body registered as `id`, or -1 with "unknown phase".
    int phaseNumber(const QString& id, const CnfPlace& where, QString* error) const;

    // Appends a program; false when its identifier() is taken or the file
    // has the most programs a controller may have.
    bool addProgram(const QSharedPointer<CnfProgram>& program, const CnfPlace& where,
                    QString* error);
    // Appends an entry to a program that addProgram() took; false when the
    // program has the most entries it may have.
    bool addEntry(CnfProgram* program, const Entry& entry, const CnfPlace& where, QString* error);
    // False, with the limit's message at `where`, when `count` entries are
    // more than a program may have; for a reader that knows the count first.
    static bool checkEntryCount(const CnfProgram& program, int count, const CnfPlace& where,
                                QString* error);

    // The type named by a file keyword; false with "unknown program type".
    static bool resolveType(const QString& keyword, CnfProgram::Type* type,
                            const CnfPlace& where, QString* error);

    // Gives the controller its number and appends the programs.
    void commit(CnfController* controller) const;

    // What CnfNative::fillController() does for every kind of file: runs
    // `fill` on a fresh assembler and commits its result to `controller`,
    // clearing the controller's last error, or records the failure there
    // and leaves the controller's programs as they were.
    static bool fillController(CnfController* controller,
                               const std::function<bool(CnfAssembler*, QString*)>& fill);

private:
    Q_DISABLE_COPY(CnfAssembler)
    QScopedPointer<CnfAssemblerPrivate> d;
};

#endif // CNFASSEMBLER_P_H
