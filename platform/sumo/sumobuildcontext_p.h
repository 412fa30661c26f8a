#ifndef SUMOBUILDCONTEXT_P_H
#define SUMOBUILDCONTEXT_P_H

#include "sumonetdata_p.h"
#include "tesmosumoreport.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Tesmo {

class Connection;
class CrossWalk;
class Edge;
class Lane;
class Network;
class Node;
struct SumoSource;

// One signal of a SUMO traffic light: a link index and what it controls.
struct SumoLink
{
    int linkIndex = -1;
    Connection* connection = nullptr; // a vehicle movement, or
    CrossWalk* crossWalk = nullptr;   // a pedestrian crossing
    QString junction;                 // SUMO id of the junction it lies in
    int line = 0;                     // of the <connection> in the network file
};

// The state of one conversion shared by the builders: the network being
// made, the SUMO ids of what has been made, and the report. Look-up tables
// only: nothing iterates over a hash.
class SumoBuildContext
{
public:
    SumoBuildContext(const SumoNetData& net, Network* network, SumoReport* report);

    const SumoNetData& net;
    Network* network;
    SumoReport* report;

    // Ids of the road-network objects, given in the order of creation.
    int newId() { return m_nextId++; }

    // "FILE:LINE: reason" for a reference that does not resolve, in the
    // network file or where `source` says.
    QString errorAt(int line, const QString& reason) const;
    static QString errorAt(const SumoSource& source, const QString& reason);

    const SumoEdgeRecord* edgeRecord(const QString& id) const;
    // The lane of an edge with SUMO's lane index, or null.
    const SumoLaneRecord* laneRecord(const QString& edgeId, int index) const;

    QHash<QString, int> edgeRecords;      // SUMO edge id -> index in net.edges
    QHash<QString, Node*> nodes;          // SUMO junction id ->
    QHash<QString, Edge*> edges;          // SUMO road edge id ->
    QHash<QString, Lane*> lanes;          // SUMO lane id -> (null for a sidewalk)
    QHash<QString, CrossWalk*> crossings; // SUMO crossing edge id ->
    // The junction of every internal lane, from the junctions' "intLanes".
    QHash<QString, QString> internalLaneJunctions;
    // Road edge id -> the road edges its lane connections lead to, in the
    // order first met.
    QHash<QString, QStringList> movements;
    // SUMO lane id -> the SUMO ids of the lanes whose lane connections lead
    // into it.
    QHash<QString, QStringList> incomingLanes;
    // SUMO traffic-light id -> its signals in file order.
    QHash<QString, QVector<SumoLink>> links;
    // Traffic-light ids in the order their first link was met.
    QStringList linkedTrafficLights;

    // Appends a signal of the traffic light `tl` to `links`; a light met
    // for the first time joins `linkedTrafficLights`.
    void addLink(const QString& tl, const SumoLink& link);

private:
    int m_nextId = 1;
};

} // namespace Tesmo

#endif // SUMOBUILDCONTEXT_P_H
