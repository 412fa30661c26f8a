#ifndef CNFPHASE_H
#define CNFPHASE_H

#include <QList>
#include <QScopedPointer>
#include <QSharedPointer>
#include <QString>

class CnfPhasePrivate;

// The body of a signal phase: the signal groups that show green while the
// phase runs and the shortest time it may last. A program runs a body through
// its phase entries (CnfPhaseDef); several entries may share one body.
class CnfPhase
{
public:
    CnfPhase();
    ~CnfPhase();

    // A body with these fields, to be shared by the entries that run it.
    static QSharedPointer<CnfPhase> create(const QString& id, const QString& name, int minLength,
                                           const QList<int>& greenSignalGroups);

    // The identifier by which the configuration file refers to the body.
    QString id() const;
    void setId(const QString& id);

    // The display name; may be empty.
    QString name() const;
    void setName(const QString& name);

    // The shortest time the phase may last, in seconds.
    int minLength() const;
    void setMinLength(int seconds);

    // The numbers of the signal groups that are green in the phase, in the
    // order the file lists them.
    QList<int> greenSignalGroups() const;
    void setGreenSignalGroups(const QList<int>& groups);

private:
    Q_DISABLE_COPY(CnfPhase)
    QScopedPointer<CnfPhasePrivate> d;
};

#endif // CNFPHASE_H
