#ifndef CNFPROGRAM_H
#define CNFPROGRAM_H

#include <QList>
#include <QScopedPointer>
#include <QSharedPointer>
#include <QString>

class CnfPhaseDef;
class CnfProgramPrivate;

// One signal program of a controller: its control algorithm, cycle, offset
// and the phase entries it runs, in order.
class CnfProgram
{
public:
    // The control algorithm. The numbers are the codes that configuration
    // files use; a file may also give a code that is not listed here (a newer
    // controller), which is kept as it is.
    enum Type : int {
        Off = 0,                  // signals dark
        Flashing = 1,             // flashing amber on the minor approaches
        Manual = 2,               // phases switched by an operator
        FixedTime = 3,            // fixed-time plan running on its own
        CoordinatedFixedTime = 4, // fixed-time plan kept in step with a common clock
        AllRed = 5,               // every signal group red
        VehicleActuated = 10,     // phases extended or skipped on detector demand
        TrafficAdaptive = 11      // plan recomputed from measured traffic
    };

    CnfProgram();
    ~CnfProgram();

    Type type() const;
    void setType(Type type);

    // The name of a type code: with `longName` the display name
    // ("Fixed time"), otherwise the keyword that files use ("fixed"). A code
    // that is not listed gives "type 7" and "7" (the code as a file gives it).
    static QString typeName(Type type, bool longName);
    // The type whose keyword is `keyword` (exact, lower case); false when no
    // type has that keyword.
    static bool typeFromName(const QString& keyword, Type* type);
    // Every listed type, in ascending code order.
    static QList<Type> knownTypes();

    // The cycle length, in seconds (truncated) or, with `tenths`, in tenths
    // of a second.
    int cycle(bool tenths) const;
    // Sets the cycle in seconds or, with `tenths`, in tenths of a second;
    // seconds beyond what tenths can hold in an int are clamped.
    void setCycle(int value, bool tenths);

    // The offset as the file gives it, in seconds.
    int offset() const;
    void setOffset(int seconds);
    // The offset relative to `reference`, in seconds. When the cycle is
    // longer than zero the result is reduced into [0, cycle) (computed in
    // tenths, so a cycle of 90.5 s wraps at 90.5 s); otherwise it is the plain
    // difference, clamped to the int range.
    int cycleOffset(int reference) const;

    // The program's display name; may be empty.
    QString name() const;
    void setName(const QString& name);

    // The identifier of the program within its controller, e.g. "1".
    QString identifier() const;
    void setIdentifier(const QString& identifier);

    // The phase entries in program order. The entries a file gave are made
    // into objects on the first call (or the first addPhase()); every later
    // call gives the same objects. The programs of one file make their
    // shared phase bodies as they go, so their entries are asked for from
    // one thread at a time.
    QList<QSharedPointer<CnfPhaseDef>> phases() const;
    void addPhase(const QSharedPointer<CnfPhaseDef>& phase);

private:
    Q_DISABLE_COPY(CnfProgram)
    friend class CnfProgramPrivate;
    QScopedPointer<CnfProgramPrivate> d;
};

#endif // CNFPROGRAM_H
