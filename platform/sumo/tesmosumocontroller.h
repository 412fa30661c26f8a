#ifndef TESMOSUMOCONTROLLER_H
#define TESMOSUMOCONTROLLER_H

#include "tesmosumo_global.h"
#include "tesmosumostage.h"

#include <QList>
#include <QSharedDataPointer>
#include <QString>

namespace Tesmo {

class SumoControllerPrivate;

// The controller of one SUMO traffic light, converted from the <tlLogic>
// program that SUMO runs for it (the one loaded last), with its other
// programs: what a controller file for the traffic light holds (SumoOutput
// writes it).
class TESMOSUMO_EXPORT SumoController
{
public:
    // The control algorithm: "static" programs run a fixed-time plan, the
    // actuated kinds ("actuated", "delay_based", "NEMA", ...) extend and
    // skip phases on demand, and "off" leaves the signals dark.
    enum Kind { FixedTime, Actuated, Off };

    SumoController();
    SumoController(const SumoController& other);
    SumoController& operator=(const SumoController& other);
    ~SumoController();

    // The integer traffic-light id of the road network (Granule::tlId()).
    int tlId() const;
    void setTlId(int tlId);

    // SUMO's id of the traffic light and of the program taken.
    QString sumoId() const;
    void setSumoId(const QString& id);
    QString programId() const;
    void setProgramId(const QString& id);

    Kind kind() const;
    void setKind(Kind kind);
    // SUMO's program type as the file gives it ("static", "actuated", ...).
    QString sumoType() const;
    void setSumoType(const QString& type);

    // Seconds: the sum of the program's phase durations, and its offset.
    int cycle() const;
    void setCycle(int seconds);
    int offset() const;
    void setOffset(int seconds);

    // The green stages in program order.
    QList<SumoStage> stages() const;
    void setStages(const QList<SumoStage>& stages);

    // The traffic light's other programs (those SUMO loaded but does not
    // run), in the order they were loaded; each with its own stages. Empty
    // for a further program itself.
    QList<SumoController> furtherPrograms() const;
    void setFurtherPrograms(const QList<SumoController>& programs);

    bool operator==(const SumoController& other) const;
    bool operator!=(const SumoController& other) const { return !(*this == other); }

private:
    QSharedDataPointer<SumoControllerPrivate> d;
};

} // namespace Tesmo

#endif // TESMOSUMOCONTROLLER_H
