#ifndef KOVRACROSSROAD_P_H
#define KOVRACROSSROAD_P_H

#include "kovracrossroad.h"
#include "kovraidpairs_p.h"
#include "kovraphase.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QVarLengthArray>

// The crossroad's record; fromGranule and setConfig fill it, the export
// reads it.
class KovraCrossroadPrivate
{
public:
    static KovraCrossroadPrivate* get(KovraCrossroad* q) { return q ? q->d : nullptr; }

    QString id;                     // "cr%1" with the traffic-light id
    QString name;
    QPoint position;                // graph coordinates
    int cycleTime = 100;            // copied from the net at construction
    int pedestrianSpeed = 5;
    int vehicleSpeed = 36;
    QList<KovraPhase*> phases;      // program order; owned
    QString programName;
    int offset = 0;
    // signal group number -> stop line or crosswalk id (pairs may repeat)
    Kovra::IdPairs signalGroupMap;
    // stop line or crosswalk id -> number of a phase with green for it
    Kovra::IdPairs greenMap;

    // Per phase, in program order: whether the phase is green for the stop
    // line or crosswalk `objectId`; the values of greenPhases().
    QVarLengthArray<bool, 16> greenFlags(int objectId) const;
};

#endif // KOVRACROSSROAD_P_H
