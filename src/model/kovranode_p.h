#ifndef KOVRANODE_P_H
#define KOVRANODE_P_H

#include "kovranode.h"
#include "kovraobjectid_p.h"

#include <QJsonArray>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QString>

#include <memory>

class KovraCrossroad;
class KovraEdge;

// What only nodes on tram track and at tram stops carry: the stop's times
// and the tram routes that pass. Kept apart from the node's record, so that
// the other nodes of a city (nearly all of them) do not carry its room.
struct KovraTramRecord
{
    int stopTime = 20;
    int tramDeviation = 10;
    QJsonArray routeNumbers;    // "tramRoutes"
    QJsonArray tramSchedule;    // [{"interval": int, "route": int}]
    QList<int> routeIds;
};

// The node's record. The factories set the fields that have no public
// setter (tesmoid, icon, tram, and the tram record's stopTime and
// tramDeviation).
class KovraNodePrivate
{
public:
    static KovraNodePrivate* get(KovraNode* q) { return q ? q->d : nullptr; }
    // The first edge that ends at `node`, as sourceEdges() lists it first,
    // found without making the list; null for none and for no node.
    static KovraEdge* firstSourceEdge(KovraNode* node);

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
    QList<KovraEdge*> edges;    // every edge with this node as an end
    KovraCrossroad* crossroad = nullptr;

    // The tram values: the defaults while none was set.
    const KovraTramRecord& tramValues() const
    {
        static const KovraTramRecord defaults;
        return tramRecord ? *tramRecord : defaults;
    }
    // The tram values to change, made on first use.
    KovraTramRecord& tramValuesToSet()
    {
        if (!tramRecord)
            tramRecord.reset(new KovraTramRecord);
        return *tramRecord;
    }

private:
    std::unique_ptr<KovraTramRecord> tramRecord;
};

#endif // KOVRANODE_P_H
