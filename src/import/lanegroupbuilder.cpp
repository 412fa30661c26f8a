#include "lanegroupbuilder.h"

#include "edgefactories.h"

#include "lanegroup.h"
#include "tramroutes.h"
#include "vehicleclasses.h"

#include "kovraarith_p.h"
#include "kovraedge.h"
#include "kovranet.h"
#include "kovranode.h"
#include "kovraregistry_p.h"

#include "tesmoconnection.h"
#include "tesmoedge.h"
#include "tesmogeometry.h"
#include "tesmogranule.h"
#include "tesmolane.h"
#include "tesmonode.h"
#include "tesmoptstop.h"
#include "tesmoroute.h"
#include "tesmostopline.h"
#include "tesmotrafficstate.h"

#include <QMap>

#include <cmath>

namespace Kovra {

namespace {

// How far a connection's curve may stray from the line written for it, in
// metres.
const double connectionTolerance = 0.25;

QString nameOf(const Tesmo::NetObject* object)
{
    return object ? object->printableName() : QString();
}

Tesmo::Edge* edgeOf(const Tesmo::Stopline* line)
{
    Tesmo::Lane* lane = line ? line->lane() : nullptr;
    return lane ? lane->edge() : nullptr;
}

} // namespace

LaneGroupBuilder::LaneGroupBuilder(KovraNet* net, Tesmo::TrafficState* state,
                                   QList<QPair<KovraNode*, int>>* inputFlows)
    : m_net(net)
    , m_registry(KovraRegistry::of(net))
    , m_state(state)
    , m_inputFlows(inputFlows)
{
}

bool LaneGroupBuilder::fail(const QString& message)
{
    m_error = message;
    return false;
}

bool LaneGroupBuilder::build(LaneGroup* group, KovraCrossroad* crossroad)
{
    if (!m_registry || !group || !group->edge || !group->firstLane || !group->lastLane)
        return true;

    Tesmo::Lane* first = group->firstLane;
    const Tesmo::GeoPolyline& firstSkeleton = first->polyline();
    if (firstSkeleton.isEmpty())
        return fail(KovraNet::tr("Lane %1 skeleton is empty").arg(first->printableName()));

    // The reference line is where the group's traffic stands at the stop
    // line: the end of the first lane, or for several lanes the middle
    // between the ends of the first and the last lane.
    group->laneCount = 1;
    group->width = first->width();
    QLineF reference = firstSkeleton.lastLine();
    if (group->lastLane != first) {
        const Tesmo::GeoPolyline& lastSkeleton = group->lastLane->polyline();
        if (lastSkeleton.isEmpty())
            return fail(KovraNet::tr("Lane %1 skeleton is empty").arg(group->lastLane->printableName()));
        const double spread = Tesmo::flatDistance(firstSkeleton.constLast(), lastSkeleton.constLast());
        reference = Tesmo::flatParallel(reference, -0.5 * spread, true);
        for (Tesmo::Lane* lane = first->left(false); lane; lane = lane->left(false)) {
            ++group->laneCount;
            group->width += lane->width();
            if (lane == group->lastLane)
                break;
        }
    }

    const LaneGroup::Targets targets = group->targets;
    for (const LaneGroup::Target& entry : targets) {
        Tesmo::Edge* target = entry.first;
        Tesmo::Connection* connection = entry.second;
        if (!target || !connection)
            continue;
        const Tesmo::GeoPolyline& targetSkeleton = target->carriagewaySkeleton();
        if (targetSkeleton.isEmpty())
            return fail(KovraNet::tr("Edge %1 skeleton is empty").arg(target->printableName()));
        // A curve that simplifies to its two ends, as many turns and
        // straight runs across a junction do, is not sampled at all.
        const QLineF targetStart = targetSkeleton.firstLine();
        if (Tesmo::flatAestheticJoinIsStraight(reference, targetStart, connectionTolerance)) {
            m_joined.clear();
            m_joined << reference.p2() << targetStart.p1();
        } else {
            Tesmo::flatAestheticJoinLinesInto(reference, targetStart, true, &m_joined, nullptr);
        }
        const Tesmo::GeoPolyline& joined = m_joined;

        if (!group->stoplineNode && !makeStoplineNode(group, connection, joined, crossroad))
            return false;

        KovraNode* toNode = targetNode(group, target, connection);
        if (!toNode)
            return false;
        // The start of a road edge leaving the junction belongs to it.
        if (!toNode->crossroad())
            toNode->setCrossRoad(crossroad);

        joined.simplifiedInto(connectionTolerance, &m_simplified);
        KovraEdge* edge = connectionEdge(connection, m_net, m_simplified);
        if (!edge)
            return fail(KovraNet::tr("Cannot create kovra edge from connection %1").arg(connection->printableName()));
        edge->setLanesCount(group->laneCount);
        m_registry->insertEdge(connection->id(), edge);
        group->setTargetEdge(target, edge);

        KovraNode* fromNode = startNode(group);
        if (!fromNode)
            return false;
        // A road edge that starts and ends inside one signalised junction
        // lies wholly in its crossroad.
        if (!fromNode->crossroad()) {
            Tesmo::Node* end = group->edge->end();
            Tesmo::Node* start = group->edge->start();
            Tesmo::Granule* granule = end ? end->granule() : nullptr;
            if (granule && start && granule == start->granule())
                fromNode->setCrossRoad(crossroad);
        }
    }

    if (group->tram && !makeStartlineNode(group))
        return false;

    // Only the first lane of a group gets a lane edge; the others share its
    // stop-line node through the alias map.
    KovraEdge* laneEdge = KovraEdge::fromLane(first, m_net);
    if (!laneEdge)
        return true;
    m_registry->insertEdge(first->id(), laneEdge);
    laneEdge->setLanesCount(group->laneCount);

    if (group->tram)
        splitAtStops(first, laneEdge);
    return true;
}

bool LaneGroupBuilder::makeStoplineNode(LaneGroup* group, Tesmo::Connection* connection,
                                        const Tesmo::GeoPolyline& joined, KovraCrossroad* crossroad)
{
    Tesmo::Stopline* stopline = connection->from();
    if (stopline) {
        if (KovraNode* existing = m_registry->node(stopline->id())) {
            // A stop line that has its node already keeps it as it is.
            group->stoplineNode = existing;
            return true;
        }
    }
    KovraNode* node = KovraNode::fromStopline(stopline, m_net);
    if (!node)
        return fail(KovraNet::tr("Cannot create kovra node from stopline %1").arg(nameOf(stopline)));

    if (node->isTram())
        attachTramRoutes(edgeOf(stopline), node);

    // The other lanes' stop lines have no node of their own: they are
    // aliases of this one, so that their intensities add up here.
    if (group->firstLane != group->lastLane) {
        const Tesmo::Lane* ownLane = stopline->lane();
        for (Tesmo::Lane* lane = group->firstLane; lane; lane = lane->left(false)) {
            Tesmo::Stopline* other = lane->stopline();
            if (lane != ownLane && lane->hasStopline(nullptr) && other)
                m_registry->setStoplineAlias(other->id(), stopline->id());
        }
    }

    if (!joined.isEmpty())
        node->setPos(joined.constFirst());
    m_registry->insertNode(stopline->id(), node);
    node->setCrossRoad(crossroad);
    group->stoplineNode = node;
    return true;
}

KovraNode* LaneGroupBuilder::targetNode(LaneGroup* group, Tesmo::Edge* target, Tesmo::Connection* connection)
{
    Tesmo::Stopline* from = connection->from();
    if (group->tram && from && admitsTrams(from->lane())) {
        // A tram movement ends at the start line of the next tram lane, which
        // becomes a node of the tram line.
        Tesmo::Stopline* to = connection->to();
        if (to) {
            if (KovraNode* existing = m_registry->node(to->id()))
                return existing;
        }
        KovraNode* node = KovraNode::fromStopline(to, m_net);
        if (!node) {
            fail(KovraNet::tr("Cannot create kovra node for start of edge %1").arg(target->printableName()));
            return nullptr;
        }
        if (node->isTram())
            attachTramRoutes(edgeOf(to), node);
        m_registry->insertNode(to->id(), node);
        return node;
    }

    if (KovraNode* existing = m_registry->node(target->id()))
        return existing;
    KovraNode* node = KovraNode::fromEdgeStart(target, m_net);
    if (!node) {
        fail(KovraNet::tr("Cannot create kovra node for start of edge %1").arg(target->printableName()));
        return nullptr;
    }
    m_registry->insertNode(target->id(), node);
    return node;
}

KovraNode* LaneGroupBuilder::startNode(LaneGroup* group)
{
    Tesmo::Edge* edge = group->edge;
    KovraNode* existing = nullptr;
    if (group->tram) {
        // A tram approach starts at its own stop-line node.
        Tesmo::Stopline* stopline = group->firstLane->stopline();
        existing = stopline ? m_registry->node(stopline->id()) : nullptr;
    } else {
        existing = m_registry->node(edge->id());
    }
    if (existing)
        return existing;

    KovraNode* node = KovraNode::fromEdgeStart(edge, m_net);
    if (!node) {
        fail(KovraNet::tr("Cannot create kovra node for start of edge %1").arg(edge->printableName()));
        return nullptr;
    }
    if (group->tram)
        attachTramRoutes(group->firstLane->edge(), node);
    m_registry->insertNode(edge->id(), node);
    // Only a start node made here takes the road edge's input flow: one that
    // an earlier group made as its target already stands for the edge.
    if (m_state && m_inputFlows) {
        const int flow = m_state->inputFlow(edge);
        if (flow != 0)
            m_inputFlows->append(qMakePair(node, flow));
    }
    return node;
}

bool LaneGroupBuilder::makeStartlineNode(LaneGroup* group)
{
    Tesmo::Lane* lane = group->firstLane;
    Tesmo::Stopline* startline = lane->startline();
    if (startline && m_registry->containsNode(startline->id()))
        return true;
    KovraNode* node = KovraNode::fromStopline(startline, m_net);
    if (!node)
        return fail(KovraNet::tr("Cannot create kovra node for start of lane %1").arg(lane->printableName()));
    attachTramRoutes(lane->edge(), node);
    m_registry->insertNode(startline->id(), node);
    return true;
}

void LaneGroupBuilder::splitAtStops(Tesmo::Lane* lane, KovraEdge* laneEdge)
{
    // Stops in the order of their distance along the lane; a stop at the
    // distance of an earlier one replaces it. A distance that is not a
    // number would break the ordering and counts as the lane's start.
    QMap<double, Tesmo::PtStop*> byDistance;
    const QList<Tesmo::PtStop*> stops = lane->findChildren<Tesmo::PtStop*>();
    for (Tesmo::PtStop* stop : stops) {
        const double distance = stop->distance();
        byDistance.insert(std::isnan(distance) ? 0.0 : distance, stop);
    }

    // The pieces take their lengths from the stops' distances along the
    // lane rather than from the stop nodes' interpolated positions, so a
    // stop at 200 m gives a piece of 200 m (not one of 199.99999999999997
    // m, truncated to 199) and the pieces add up to the lane.
    const double laneLength = lane->length();
    double walked = 0.0; // where the current piece starts along the lane
    KovraEdge* current = laneEdge;
    for (auto it = byDistance.cbegin(); it != byDistance.cend(); ++it) {
        KovraNode* node = KovraNode::fromPtStop(it.value(), m_net);
        if (!node)
            continue;
        attachTramRoutes(lane->edge(), node);
        m_registry->insertNode(it.value()->id(), node);
        // A stop before the start or beyond the end sits at that end.
        const double at = qBound(walked, it.key(), qMax(walked, laneLength));
        if (KovraEdge* piece = current->insertNode(node, truncToInt(at - walked), truncToInt(laneLength - at))) {
            m_registry->appendSplitEdge(piece);
            current = piece;
            walked = at;
        }
    }
}

void LaneGroupBuilder::attachTramRoutes(Tesmo::Edge* edge, KovraNode* node)
{
    if (!edge || !node)
        return;
    const QList<Tesmo::NetObject*> objects = edge->attachedObjects();
    for (Tesmo::NetObject* object : objects) {
        auto* route = qobject_cast<Tesmo::Route*>(object);
        if (!route || !route->allowedVehicles().testFlag(Tesmo::Lane::Tram))
            continue;
        const int number = TramRoutes::intProperty(route, "number");
        if (number > 0)
            node->addRoute(route->id(), number);
    }
}

} // namespace Kovra
