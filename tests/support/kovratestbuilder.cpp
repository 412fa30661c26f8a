/*
 * Writes straight into the private data of nets, nodes, edges, crossroads and routes, reached
 * through the get function of each private class, and copies it out again for checks. Nodes come
 * before the edges that join them, because addEdge attaches the new edge to both ends at once. The
 * plain setters change the fields they are given and work out nothing else, so a test keeps
 * related values in step itself. The structs returned by fields are snapshots that later changes
 * to the graph do not reach.
 */
#include "kovratestbuilder.h"

#include "kovracrossroad_p.h"
#include "kovraedge_p.h"
#include "kovranet_p.h"
#include "kovranode_p.h"
#include "kovraregistry_p.h"
#include "kovraroute_p.h"

namespace KovraTest {

void setCycleTime(KovraNet* net, int cycleTime)
{
    KovraNetPrivate::get(net)->cycleTime = cycleTime;
}

void setDefaultCapacity(KovraNet* net, int capacity)
{
    KovraNetPrivate::get(net)->defaultCapacity = capacity;
}

KovraNode* addNode(KovraNet* net, int tesmoid, const QString& type, int intensity)
{
    auto* node = new KovraNode(net);
    setTesmoid(node, tesmoid);
    node->setId(QStringLiteral("n%1").arg(tesmoid));
    node->setType(type);
    node->setAvgIntensity(intensity);
    // Entered last, so that the registry receives a node whose id, type and intensity are already
    // set. makeNode leaves this step out.
    KovraRegistry::of(net)->insertNode(tesmoid, node);
    return node;
}

KovraNode* makeNode(KovraNet* net, const QString& id, KovraNode::Kind kind, int tesmoid)
{
    auto* node = new KovraNode(net);
    setTesmoid(node, tesmoid);
    node->setId(id);
    node->setKind(kind);
    return node;
}

void setTesmoid(KovraNode* node, int tesmoid)
{
    KovraNodePrivate::get(node)->tesmoid = tesmoid;
}

void setTram(KovraNode* node, bool tram)
{
    KovraNodePrivate::get(node)->tram = tram;
}

void setTag(KovraNode* node, const QString& tag)
{
    KovraNodePrivate::get(node)->tag = tag;
}

void setCycleTime(KovraNode* node, int cycleTime)
{
    KovraNodePrivate::get(node)->cycleTime = cycleTime;
}

void setGraphPos(KovraNode* node, const QPoint& pos)
{
    KovraNodePrivate::get(node)->graphPos = pos;
}

void setTramTimes(KovraNode* node, int stopTime, int deviation)
{
    KovraNodePrivate* d = KovraNodePrivate::get(node);
    // Writing goes through tramValuesToSet and reading, as in fields, through tramValues. Route
    // numbers and schedule are left as they are.
    d->tramValuesToSet().stopTime = stopTime;
    d->tramValuesToSet().tramDeviation = deviation;
}

void joinCrossroad(KovraNode* node, KovraCrossroad* crossroad)
{
    // Sets the link on the node's side only; nothing is entered in the crossroad.
    KovraNodePrivate::get(node)->crossroad = crossroad;
}

int intensity(KovraNode* node)
{
    return node->avgIntensity(nullptr);
}

NodeFields fields(KovraNode* node)
{
    const KovraNodePrivate* d = KovraNodePrivate::get(node);
    NodeFields result;
    result.graphPos = d->graphPos;
    result.tag = d->tag;
    result.cycleTime = d->cycleTime;
    result.stopTime = d->tramValues().stopTime;
    result.tramDeviation = d->tramValues().tramDeviation;
    result.routeNumbers = d->tramValues().routeNumbers;
    result.tramSchedule = d->tramValues().tramSchedule;
    return result;
}

KovraEdge* addEdge(KovraNet* net, KovraNode* from, KovraNode* to, int portion, const QString& id)
{
    auto* edge = new KovraEdge(net);
    KovraEdgePrivate* d = KovraEdgePrivate::get(edge);
    d->id = id;
    d->source = from;
    d->target = to;
    d->portion = portion;
    // The edge is filled in before the nodes get it, so whatever they read from it is in place.
    // Either end may be null, which leaves the edge loose there; if both ends are the same node,
    // it is attached to that node twice.
    if (from)
        from->addEdge(edge);
    if (to)
        to->addEdge(edge);
    return edge;
}

void setSpeed(KovraEdge* edge, int speed)
{
    KovraEdgePrivate::get(edge)->speed = speed;
}

void setDistance(KovraEdge* edge, int distance)
{
    KovraEdgePrivate::get(edge)->distance = distance;
}

void setTram(KovraEdge* edge, bool tram)
{
    KovraEdgePrivate::get(edge)->tram = tram;
}

void setBendPoints(KovraEdge* edge, const QList<double>& distances, const QList<double>& weights)
{
    KovraEdgePrivate* d = KovraEdgePrivate::get(edge);
    // Must come before the copies: std::copy checks no bounds and writes as many values as each
    // list holds. The two counts are passed separately, so the lists are stored at their own
    // lengths.
    d->resizeBends(distances.size(), weights.size());
    std::copy(distances.cbegin(), distances.cend(), d->bendDistancesToSet());
    std::copy(weights.cbegin(), weights.cend(), d->bendWeightsToSet());
}

EdgeFields fields(KovraEdge* edge)
{
    const KovraEdgePrivate* d = KovraEdgePrivate::get(edge);
    EdgeFields result;
    result.id = d->id.toString();
    for (int i = 0; i < d->bendDistanceCount(); ++i)
        result.bendDistances.append(d->bendDistances()[i]);
    for (int i = 0; i < d->bendWeightCount(); ++i)
        result.bendWeights.append(d->bendWeights()[i]);
    return result;
}

KovraCrossroad* makeCrossroad(KovraNet* net, int tlId)
{
    auto* crossroad = new KovraCrossroad(net);
    KovraCrossroadPrivate* d = KovraCrossroadPrivate::get(crossroad);
    d->id = QStringLiteral("cr%1").arg(tlId);
    d->name = QStringLiteral("granule %1").arg(tlId);
    return crossroad;
}

void setName(KovraCrossroad* crossroad, const QString& name)
{
    KovraCrossroadPrivate::get(crossroad)->name = name;
}

void setPosition(KovraCrossroad* crossroad, const QPoint& pos)
{
    KovraCrossroadPrivate::get(crossroad)->position = pos;
}

void setCycleTime(KovraCrossroad* crossroad, int cycleTime)
{
    KovraCrossroadPrivate::get(crossroad)->cycleTime = cycleTime;
}

void setProgram(KovraCrossroad* crossroad, const QString& name, int offset)
{
    KovraCrossroadPrivate* d = KovraCrossroadPrivate::get(crossroad);
    d->programName = name;
    d->offset = offset;
}

void addPhase(KovraCrossroad* crossroad, const KovraPhase& phase)
{
    // The crossroad keeps pointers, so the phase is copied to the heap; the argument may be a
    // local, as in addPhases, that ends right after the call.
    KovraCrossroadPrivate::get(crossroad)->phases.append(new KovraPhase(phase));
}

void addPhases(KovraCrossroad* crossroad, int phases)
{
    // Numbering starts at 1 on each call, whatever phases are there already: calls with 2 and then
    // 3 give 1, 2, 1, 2, 3. A count of zero or less adds nothing.
    for (int i = 1; i <= phases; ++i) {
        KovraPhase phase;
        phase.number = i;
        phase.tag = QStringLiteral("ph%1").arg(i);
        addPhase(crossroad, phase);
    }
}

void addSignalGroup(KovraCrossroad* crossroad, int group, int objectId)
{
    KovraCrossroadPrivate::get(crossroad)->signalGroupMap.insert(group, objectId);
}

void addGreen(KovraCrossroad* crossroad, int objectId, int phaseNumber)
{
    // Here the object id is the key and the phase number the value, whereas the signal group map
    // has the object id as its value.
    KovraCrossroadPrivate::get(crossroad)->greenMap.insert(objectId, phaseNumber);
}

CrossroadFields fields(KovraCrossroad* crossroad)
{
    const KovraCrossroadPrivate* d = KovraCrossroadPrivate::get(crossroad);
    CrossroadFields result;
    result.name = d->name;
    result.position = d->position;
    result.pedestrianSpeed = d->pedestrianSpeed;
    result.vehicleSpeed = d->vehicleSpeed;
    result.programName = d->programName;
    result.offset = d->offset;
    // Copies the phases themselves, not the pointers, so the result stays valid when the crossroad
    // changes or goes away.
    for (const KovraPhase* phase : d->phases)
        result.phases.append(*phase);
    result.signalGroupMap = d->signalGroupMap.toMultiMap();
    result.greenMap = d->greenMap.toMultiMap();
    return result;
}

void addTraceStep(KovraRoute* route, bool forward, KovraNode* node, int time, int dist)
{
    KovraTraceEntry entry;
    entry.node = node;
    entry.time = time;
    entry.dist = dist;
    // Index 0 is the forward trace and 1 the way back, as fields reads them. Steps keep the order
    // of the calls, and time and dist are stored as given, not summed: a node 30 s along and
    // another 20 s further on are added with 30 and 50.
    KovraRoutePrivate::get(route)->traces[forward ? 0 : 1].append(entry);
}

namespace {

// Turns the library's entries into the TraceStep of the test header, in the same order. The node
// pointers still refer to the live nodes of the graph.
QList<TraceStep> steps(const QList<KovraTraceEntry>& trace)
{
    QList<TraceStep> result;
    for (const KovraTraceEntry& entry : trace)
        result.append(TraceStep{ entry.node, entry.time, entry.dist });
    return result;
}

} // namespace

RouteFields fields(KovraRoute* route)
{
    const KovraRoutePrivate* d = KovraRoutePrivate::get(route);
    RouteFields result;
    result.speed = d->speed;
    result.forward = steps(d->traces[0]);
    result.back = steps(d->traces[1]);
    return result;
}

} // namespace KovraTest
