#ifndef KOVRANET_P_H
#define KOVRANET_P_H

#include "kovranet.h"

#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QString>

class KovraCrossroad;
class KovraEdge;
class KovraNode;
class KovraRoute;

// The net's record: the six registries of the graph and the graph-wide
// defaults. Import, flow and export code read and fill it directly.
class KovraNetPrivate
{
public:
    static KovraNetPrivate* get(KovraNet* q) { return q ? q->d : nullptr; }

    // The node registered last under `id`, or null.
    KovraNode* firstNode(int id) const;

    // Adds an entry even when `id` is already present; among equal ids the
    // node registered last comes first.
    void registerNode(int id, KovraNode* node);
    // The node of the stop line `ownerId` stands for the stop line `stoplineId`;
    // an earlier entry for `stoplineId` is replaced.
    void setStoplineAlias(int stoplineId, int ownerId);
    // An existing entry under `id` is replaced.
    void registerEdge(int id, KovraEdge* edge);
    void addSplitEdge(KovraEdge* edge);
    void addRoute(KovraRoute* route);
    void registerCrossroad(int tlId, KovraCrossroad* crossroad);
    // The crossroad registered under `tlId`, or null.
    KovraCrossroad* crossroad(int tlId) const;

    void setError(const QString& message) { error = message; }

    QString error;
    QString name;
    // road-network object id -> nodes made from it (most recent first)
    QMultiMap<int, KovraNode*> nodeRegistry;
    // stop line without a node of its own -> stop line whose node it shares
    QMap<int, int> stoplineAliases;
    // lane, connection or crosswalk id -> edge
    QMap<int, KovraEdge*> edgeRegistry;
    // pieces made by splitting lane edges at tram stops
    QList<KovraEdge*> splitEdges;
    QList<KovraRoute*> routes;
    // traffic-light id -> crossroad
    QMap<int, KovraCrossroad*> crossroads;
    int defaultCapacity = 1800;
    int defaultIntensity = 600;
    int cycleTime = 100;
};

#endif // KOVRANET_P_H
