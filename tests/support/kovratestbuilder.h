#ifndef KOVRATESTBUILDER_H
#define KOVRATESTBUILDER_H

// Builds small graphs by hand, the way the factories and the import do, so
// that model, flow and export tests need no road network; and reads back the
// fields that the library keeps to itself. The graph objects give no public
// setter for what only their factories decide (the road-network object, the
// tram flag, a node's tag and cycle time, an edge's speed, distance and bend
// points, a crossroad's program and signal maps); tests set and check those
// here and nowhere else.

#include "kovracrossroad.h"
#include "kovraedge.h"
#include "kovranet.h"
#include "kovranode.h"
#include "kovraphase.h"
#include "kovraroute.h"

#include <QJsonArray>
#include <QList>
#include <QMultiMap>
#include <QPoint>
#include <QString>

namespace KovraTest {

// --- Nets -----------------------------------------------------------------

// The cycle time that nodes and crossroads made afterwards copy.
void setCycleTime(KovraNet* net, int cycleTime);
void setDefaultCapacity(KovraNet* net, int capacity);

// --- Nodes ----------------------------------------------------------------

// A node of `type` made from the road-network object `tesmoid`, named
// "n<tesmoid>" and entered in the node registry under that id.
KovraNode* addNode(KovraNet* net, int tesmoid, const QString& type = QString(), int intensity = 0);
// A node of `kind` called `id`, made from the road-network object `tesmoid`
// and entered in no registry.
KovraNode* makeNode(KovraNet* net, const QString& id, KovraNode::Kind kind, int tesmoid = 0);

void setTesmoid(KovraNode* node, int tesmoid);
void setTram(KovraNode* node, bool tram);
// The crossroad's signal groups as the node names them ("sg1,sg4").
void setTag(KovraNode* node, const QString& tag);
void setCycleTime(KovraNode* node, int cycleTime);
// The position in graph units; the road-network position stays as it is.
void setGraphPos(KovraNode* node, const QPoint& pos);
// How long a tram stands at the stop and may be early or late, seconds.
void setTramTimes(KovraNode* node, int stopTime, int deviation);
// Attaches `node` to `crossroad` as the import does, without asking the
// crossroad for its signal groups or its cycle: tag and cycle time stay
// whatever the test sets.
void joinCrossroad(KovraNode* node, KovraCrossroad* crossroad);

// The average intensity a node passes on, without an edge to share it.
int intensity(KovraNode* node);

// What a node keeps without a public getter.
struct NodeFields
{
    QPoint graphPos;
    QString tag;
    int cycleTime = 0;
    int stopTime = 0;
    int tramDeviation = 0;
    QJsonArray routeNumbers;
    QJsonArray tramSchedule;
};
NodeFields fields(KovraNode* node);

// --- Edges ----------------------------------------------------------------

// An edge from `from` to `to` attached to both, as the edge factories do;
// the portion is taken as it is, without the check for shares above 100.
KovraEdge* addEdge(KovraNet* net, KovraNode* from, KovraNode* to, int portion = 0,
                   const QString& id = QString());

void setSpeed(KovraEdge* edge, int speed);
void setDistance(KovraEdge* edge, int distance);
void setTram(KovraEdge* edge, bool tram);
// Bend points relative to the chord: the offset from it in graph units and
// the position along it as a fraction of its length, one of each per point.
void setBendPoints(KovraEdge* edge, const QList<double>& distances, const QList<double>& weights);

// What an edge keeps without a public getter.
struct EdgeFields
{
    QString id;
    QList<double> bendDistances;
    QList<double> bendWeights;
};
EdgeFields fields(KovraEdge* edge);

// --- Crossroads -----------------------------------------------------------

// A crossroad "cr<tlId>" named "granule <tlId>", entered in no registry.
KovraCrossroad* makeCrossroad(KovraNet* net, int tlId);

void setName(KovraCrossroad* crossroad, const QString& name);
void setPosition(KovraCrossroad* crossroad, const QPoint& pos);
void setCycleTime(KovraCrossroad* crossroad, int cycleTime);
void setProgram(KovraCrossroad* crossroad, const QString& name, int offset);
// Appends a phase to the program; the crossroad owns the copy.
void addPhase(KovraCrossroad* crossroad, const KovraPhase& phase);
// Appends `phases` phases numbered from 1 on and tagged "ph<n>".
void addPhases(KovraCrossroad* crossroad, int phases);
// Signal group `group` controls the stop line or crosswalk `objectId`.
void addSignalGroup(KovraCrossroad* crossroad, int group, int objectId);
// The stop line or crosswalk `objectId` has green in phase `phaseNumber`.
void addGreen(KovraCrossroad* crossroad, int objectId, int phaseNumber);

// What a crossroad keeps without a public getter.
struct CrossroadFields
{
    QString name;
    QPoint position;
    int pedestrianSpeed = 0;
    int vehicleSpeed = 0;
    QString programName;
    int offset = 0;
    QList<KovraPhase> phases;
    QMultiMap<int, int> signalGroupMap;
    QMultiMap<int, int> greenMap;
};
CrossroadFields fields(KovraCrossroad* crossroad);

// --- Routes ---------------------------------------------------------------

// One node of a route's trace, with travel time (s) and distance (m) from
// the first node of its direction.
struct TraceStep
{
    KovraNode* node = nullptr;
    int time = 0;
    int dist = 0;
};

void addTraceStep(KovraRoute* route, bool forward, KovraNode* node, int time, int dist);

// What a route keeps without a public getter.
struct RouteFields
{
    int speed = 0;
    QList<TraceStep> forward;
    QList<TraceStep> back;
};
RouteFields fields(KovraRoute* route);

} // namespace KovraTest

#endif // KOVRATESTBUILDER_H
