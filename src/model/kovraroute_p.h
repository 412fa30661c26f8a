#ifndef KOVRAROUTE_P_H
#define KOVRAROUTE_P_H

#include "kovraroute.h"

#include <QList>

class KovraNode;

// One node of a route's trace, with travel time (s) and distance (m) from
// the first node of its direction.
struct KovraTraceEntry
{
    KovraNode* node = nullptr;
    int time = 0;
    int dist = 0;
};

class KovraRoutePrivate
{
public:
    static KovraRoutePrivate* get(KovraRoute* q) { return q ? q->d : nullptr; }

    int number = 0;
    int speed = 0;                  // km/h; 0: each edge's own speed
    // traces[0]: forward direction, traces[1]: back direction
    QList<KovraTraceEntry> traces[2];
};

#endif // KOVRAROUTE_P_H
