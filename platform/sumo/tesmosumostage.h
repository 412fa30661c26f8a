#ifndef TESMOSUMOSTAGE_H
#define TESMOSUMOSTAGE_H

#include "tesmosumo_global.h"

#include <QList>
#include <QSharedDataPointer>
#include <QString>

namespace Tesmo {

class SumoStagePrivate;

// One green stage of a converted traffic-light program: a SUMO phase that
// turns at least one signal group green, the phases that keep its signal
// groups green after it, and the yellow and all-red phases that lead into it
// from the stage before (its interstage). Times in whole seconds.
class TESMOSUMO_EXPORT SumoStage
{
public:
    SumoStage();
    SumoStage(const SumoStage& other);
    SumoStage& operator=(const SumoStage& other);
    ~SumoStage();

    // A name for the phase body: the SUMO phase's "name", or empty.
    QString name() const;
    void setName(const QString& name);

    // Signal group numbers that are green in the stage, ascending.
    QList<int> greenSignalGroups() const;
    void setGreenSignalGroups(const QList<int>& groups);

    // Seconds of green.
    int greenTime() const;
    void setGreenTime(int seconds);

    // Seconds of yellow and all-red between the previous stage and this one.
    int interstage() const;
    void setInterstage(int seconds);

    // The full length of the stage in the cycle: interstage plus green.
    int fullLength() const;

    // The shortest green: SUMO's "minDur" of the stage's first phase, or its
    // duration when the program gives none.
    int minLength() const;
    void setMinLength(int seconds);

    // True when the SUMO phase gave "minDur" (written as "minGreen" for
    // actuated programs).
    bool hasMinDuration() const;
    void setHasMinDuration(bool given);

    bool operator==(const SumoStage& other) const;
    bool operator!=(const SumoStage& other) const { return !(*this == other); }

private:
    QSharedDataPointer<SumoStagePrivate> d;
};

} // namespace Tesmo

#endif // TESMOSUMOSTAGE_H
