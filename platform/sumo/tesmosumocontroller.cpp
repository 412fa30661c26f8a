/*
 * Keeps the values of one controller in a shared data block: copying a SumoController copies only
 * a pointer, and a setter called on a shared one first gives it a block of its own. The getters
 * are const and leave the sharing alone.
 */
#include "tesmosumocontroller.h"

namespace Tesmo {

// A field added here also has to go into operator==, which names each one; copying needs no
// change.
class SumoControllerPrivate : public QSharedData
{
public:
    int tlId = 0;
    QString sumoId;
    QString programId;
    SumoController::Kind kind = SumoController::FixedTime;
    QString sumoType;
    int cycle = 0;
    int offset = 0;
    QList<SumoStage> stages;
    QList<SumoController> furtherPrograms;
};

SumoController::SumoController()
    : d(new SumoControllerPrivate)
{
}

// Defaulted here and not in the header, because QSharedDataPointer needs the complete private
// class to copy or delete it.
SumoController::SumoController(const SumoController& other) = default;
SumoController& SumoController::operator=(const SumoController& other) = default;
SumoController::~SumoController() = default;

int SumoController::tlId() const
{
    return d->tlId;
}

void SumoController::setTlId(int tlId)
{
    d->tlId = tlId;
}

QString SumoController::sumoId() const
{
    return d->sumoId;
}

void SumoController::setSumoId(const QString& id)
{
    d->sumoId = id;
}

QString SumoController::programId() const
{
    return d->programId;
}

void SumoController::setProgramId(const QString& id)
{
    d->programId = id;
}

SumoController::Kind SumoController::kind() const
{
    return d->kind;
}

void SumoController::setKind(Kind kind)
{
    d->kind = kind;
}

QString SumoController::sumoType() const
{
    return d->sumoType;
}

void SumoController::setSumoType(const QString& type)
{
    d->sumoType = type;
}

int SumoController::cycle() const
{
    return d->cycle;
}

void SumoController::setCycle(int seconds)
{
    // Stored unchecked; a negative cycle is raised to 0 only when the controller file is made.
    d->cycle = seconds;
}

int SumoController::offset() const
{
    return d->offset;
}

void SumoController::setOffset(int seconds)
{
    d->offset = seconds;
}

QList<SumoStage> SumoController::stages() const
{
    return d->stages;
}

void SumoController::setStages(const QList<SumoStage>& stages)
{
    d->stages = stages;
}

QList<SumoController> SumoController::furtherPrograms() const
{
    return d->furtherPrograms;
}

void SumoController::setFurtherPrograms(const QList<SumoController>& programs)
{
    d->furtherPrograms = programs;
}

bool SumoController::operator==(const SumoController& other) const
{
    // Order counts in both lists, and the last comparison comes back to this operator for each
    // pair of further programs.
    return d->tlId == other.d->tlId && d->sumoId == other.d->sumoId && d->programId == other.d->programId
        && d->kind == other.d->kind && d->sumoType == other.d->sumoType && d->cycle == other.d->cycle
        && d->offset == other.d->offset && d->stages == other.d->stages
        && d->furtherPrograms == other.d->furtherPrograms;
}

} // namespace Tesmo
