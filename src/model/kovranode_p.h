#ifndef KOVRANODE_P_H
#define KOVRANODE_P_H

#include "kovranode.h"
#include "kovraobjectid_p.h"

#include <QJsonArray>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QString>

class KovraCrossroad;
class KovraEdge;

// The node's record. The factories set the fields that have no public
// setter (tesmoid, icon, tram, stopTime, tramDeviation).
class KovraNodePrivate
{
public:
    static KovraNodePrivate* get(KovraNode* q) { return q ? q->d : nullptr; }

    // The identity of a node made from the road-network object `tesmoid`:
    // its id is `prefix`, the object id and `suffix`.
    void identify(int tesmoid, QLatin1String prefix, QLatin1String suffix = QLatin1String());

    QPoint graphPos;            // pt2kovra(modelPos), written as "position"
    QPointF modelPos;           // road-network coordinates, metres
    Kovra::ObjectId id;
    QString tag;                // signal groups of the crossroad, "sg1,sg4"
    QString type;               // "stopline", "bottleneck", "tramstop", "pedestrian"
    QString icon;               // "Q", "v", U+F22D, "d"
    bool tram = false;
    int capacity = 0;           // 0: not set
    int avgIntensity = 0;
    int cycleTime = 100;        // copied from the net at construction
    int tesmoid = 0;
    int stopTime = 20;
    int tramDeviation = 10;
    QJsonArray routeNumbers;    // "tramRoutes"
    QJsonArray tramSchedule;    // [{"interval": int, "route": int}]
    QList<int> routeIds;
    QList<KovraEdge*> edges;    // every edge with this node as an end
    KovraCrossroad* crossroad = nullptr;
};

#endif // KOVRANODE_P_H
