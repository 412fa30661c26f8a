/*
 * Keeps the values of one green stage in a block that copies share until a setter detaches it.
 * Setters store what they are given without checks, and only fullLength() is computed, from the
 * interstage and the green time.
 */
#include "tesmosumostage.h"

#include <climits>

namespace Tesmo {

class SumoStagePrivate : public QSharedData
{
public:
    QString name;
    QList<int> greenSignalGroups;
    int greenTime = 0;
    int interstage = 0;
    int minLength = 0;
    bool hasMinDuration = false;
};

SumoStage::SumoStage()
    : d(new SumoStagePrivate)
{
}

SumoStage::SumoStage(const SumoStage& other) = default;
SumoStage& SumoStage::operator=(const SumoStage& other) = default;
// Defined here because releasing the shared block needs the complete SumoStagePrivate.
SumoStage::~SumoStage() = default;

QString SumoStage::name() const
{
    return d->name;
}

void SumoStage::setName(const QString& name)
{
    d->name = name;
}

QList<int> SumoStage::greenSignalGroups() const
{
    return d->greenSignalGroups;
}

void SumoStage::setGreenSignalGroups(const QList<int>& groups)
{
    // Kept in the order given, so ascending order is up to the caller; operator== would tell {1,
    // 2} from {2, 1}.
    d->greenSignalGroups = groups;
}

int SumoStage::greenTime() const
{
    return d->greenTime;
}

void SumoStage::setGreenTime(int seconds)
{
    d->greenTime = seconds;
}

int SumoStage::interstage() const
{
    return d->interstage;
}

void SumoStage::setInterstage(int seconds)
{
    d->interstage = seconds;
}

int SumoStage::fullLength() const
{
    // Added in 64 bits and clamped, as an int sum could overflow: INT_MAX plus 1 gives INT_MAX.
    return int(qBound(qint64(INT_MIN), qint64(d->interstage) + d->greenTime, qint64(INT_MAX)));
}

int SumoStage::minLength() const
{
    return d->minLength;
}

void SumoStage::setMinLength(int seconds)
{
    d->minLength = seconds;
}

bool SumoStage::hasMinDuration() const
{
    return d->hasMinDuration;
}

void SumoStage::setHasMinDuration(bool given)
{
    d->hasMinDuration = given;
}

bool SumoStage::operator==(const SumoStage& other) const
{
    // A field added to SumoStagePrivate must be added here too, or stages that differ in it
    // compare equal.
    return d->name == other.d->name && d->greenSignalGroups == other.d->greenSignalGroups
        && d->greenTime == other.d->greenTime && d->interstage == other.d->interstage
        && d->minLength == other.d->minLength && d->hasMinDuration == other.d->hasMinDuration;
}

} // namespace Tesmo
