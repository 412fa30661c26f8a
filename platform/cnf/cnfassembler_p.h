#ifndef CNFASSEMBLER_P_H
#define CNFASSEMBLER_P_H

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
class CnfPhase;
class CnfAssemblerPrivate;

// Collects what a reader has taken from a configuration file and checks what
// does not depend on the kind of file: identifiers defined once, references
// to phase bodies that exist, green signal groups listed once. The
// controller receives the result only once the whole file has passed, so a
// failed fill leaves it as it was.
//
// Every failure is written as "<where>: <problem>", `where` being what the
// reader names the place by ("line 12" or "programs[0].phases[1].phase").
class CnfAssembler
{
    Q_DECLARE_TR_FUNCTIONS(CnfAssembler)
public:
    CnfAssembler();
    ~CnfAssembler();

    void setNumber(int number);

    // Registers a phase body under its id(); false when the id is taken.
    bool addPhase(const QSharedPointer<CnfPhase>& phase, const QString& where, QString* error);
    // The body registered as `id`, or null with "unknown phase".
    QSharedPointer<CnfPhase> findPhase(const QString& id, const QString& where,
                                       QString* error) const;
    // Appends a program; false when its identifier() is taken.
    bool addProgram(const QSharedPointer<CnfProgram>& program, const QString& where,
                    QString* error);

    // Appends a green signal group to a body's list; false when `seen`, the
    // groups listed so far, holds it already.
    static bool addGreenGroup(QList<int>* groups, CnfGroupSet* seen, int group,
                              const QString& where, QString* error);
    // The type named by a file keyword; false with "unknown program type".
    static bool resolveType(const QString& keyword, CnfProgram::Type* type, const QString& where,
                            QString* error);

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
