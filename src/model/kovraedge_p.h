#ifndef KOVRAEDGE_P_H
#define KOVRAEDGE_P_H

#include "kovraedge.h"
#include "kovraobjectid_p.h"

#include <QList>
#include <QString>

class KovraNode;

// The edge's record. The factories and insertNode set the fields that have
// no public setter (source, target, speed, distance, tram).
class KovraEdgePrivate
{
public:
    static KovraEdgePrivate* get(KovraEdge* q) { return q ? q->d : nullptr; }

    Kovra::ObjectId id;
    KovraNode* source = nullptr;
    KovraNode* target = nullptr;
    int speed = 0;              // km/h; 0: not set
    int distance = 0;           // metres
    int portion = 0;            // percent of the source's flow
    int lanesCount = 0;
    bool tram = false;
    // Bend points relative to the chord: perpendicular offset in graph units
    // (positive on the right looking along the chord) and position along it
    // as a fraction of its length. Both lists have the same length.
    QList<double> bendDistances;
    QList<double> bendWeights;
};

#endif // KOVRAEDGE_P_H
