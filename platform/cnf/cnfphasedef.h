#ifndef CNFPHASEDEF_H
#define CNFPHASEDEF_H

#include <QObject>
#include <QScopedPointer>
#include <QSharedPointer>

class CnfPhase;
class CnfPhaseDefPrivate;

// One phase entry of a signal program: which phase body runs, how long the
// phase lasts in this program and the interstage time that leads into it.
//
// Entries of vehicle-actuated programs may carry two dynamic properties, set
// only when the file gives them: "recall" (text; "none" marks a phase that is
// not served) and "minGreen" (int, the minimum green of the phase in this
// program).
class CnfPhaseDef : public QObject
{
    Q_OBJECT
public:
    explicit CnfPhaseDef(QObject* parent = nullptr);
    ~CnfPhaseDef() override;

    // An entry that runs `phase` after `interstage` seconds for `fullLength`
    // seconds in all.
    static QSharedPointer<CnfPhaseDef> create(const QSharedPointer<CnfPhase>& phase, int interstage,
                                              int fullLength);

    // The phase body; several entries may share one.
    QSharedPointer<CnfPhase> phase() const;
    void setPhase(const QSharedPointer<CnfPhase>& phase);

    // The interstage time before the phase, in seconds.
    int phaseInterstate() const;
    void setPhaseInterstate(int seconds);

    // The full length of the phase in the program, in seconds.
    int fullLength() const;
    void setFullLength(int seconds);

private:
    QScopedPointer<CnfPhaseDefPrivate> d;
};

#endif // CNFPHASEDEF_H
