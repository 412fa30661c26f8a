// The edge factories: a lane connection, a lane or a crosswalk becomes one
// graph edge between nodes that the import has already registered. Every
// end is looked up before the edge is constructed, so a null result leaves
// no object behind and no node changed. A road-network reference that is
// missing (a connection without a start or end line, an end lane without a
// road edge, a lane without lines or edge) counts as an end without a node.

#include "edgefactories.h"

#include "kovraedge.h"
#include "kovraedge_p.h"

#include "kovraarith_p.h"
#include "kovraobjectid_p.h"
#include "kovranet.h"
#include "kovranode.h"
#include "kovranode_p.h"
#include "vehicleclasses.h"

#include "tesmoconnection.h"
#include "tesmocrosswalk.h"
#include "tesmoedge.h"
#include "tesmolane.h"
#include "tesmostopline.h"

namespace {

// The node registered for a road-network object, or null when the object
// itself is missing.
KovraNode* nodeOf(KovraNet* net, const Tesmo::NetObject* object)
{
    return object ? net->node(object->id()) : nullptr;
}

// Constructs the edge from `source` to `target` and attaches it to both,
// source first.
KovraEdge* makeEdge(KovraNet* net, const Kovra::ObjectId& id, KovraNode* source, KovraNode* target,
                    double maxSpeed, double length)
{
    KovraEdge* edge = new KovraEdge(net);
    KovraEdgePrivate* d = KovraEdgePrivate::get(edge);
    d->id = id;
    d->source = source;
    d->target = target;
    d->speed = Kovra::truncToInt(maxSpeed);
    d->distance = Kovra::truncToInt(length);
    source->addEdge(edge);
    target->addEdge(edge);
    return edge;
}

} // namespace

KovraEdge* KovraEdge::fromConnection(Tesmo::Connection* connection, KovraNet* net)
{
    if (!connection || !net)
        return nullptr;
    return Kovra::connectionEdge(connection, net, connection->polyline().simplified(0.25));
}

KovraEdge* Kovra::connectionEdge(Tesmo::Connection* connection, KovraNet* net, const Tesmo::GeoPolyline& skeleton)
{
    if (!connection || !net)
        return nullptr;

    Tesmo::Stopline* from = connection->from();
    KovraNode* source = nodeOf(net, from);
    if (!source)
        return nullptr;
    // A connection that ends at a line without a node of its own (a start
    // line) ends at the edge-start node of the road edge it leads into.
    KovraNode* target = nodeOf(net, connection->to());
    if (!target) {
        const Tesmo::Lane* endLane = connection->endLane();
        target = nodeOf(net, endLane ? endLane->edge() : nullptr);
    }
    if (!target)
        return nullptr;

    KovraEdge* edge = makeEdge(net, Kovra::ObjectId(QLatin1String("c"), connection->id()), source, target,
                               connection->maxSpeed(), connection->length());
    edge->setSkeleton(skeleton);
    KovraEdgePrivate* d = KovraEdgePrivate::get(edge);
    d->tram = Kovra::admitsTrams(from->lane());

    // Until the traffic state gives turn shares, the connections that leave
    // one stop line share its flow equally.
    const int leaving = from->connectionCount();
    if (leaving > 1)
        d->portion = 100 / leaving;
    return edge;
}

KovraEdge* KovraEdge::fromLane(Tesmo::Lane* lane, KovraNet* net)
{
    if (!lane || !net)
        return nullptr;

    // A lane whose start line has no node starts at its road edge's
    // edge-start node.
    KovraNode* source = nodeOf(net, lane->startline());
    if (!source)
        source = nodeOf(net, lane->edge());
    if (!source)
        return nullptr;
    KovraNode* target = nodeOf(net, lane->stopline());
    if (!target)
        return nullptr;

    KovraEdge* edge = makeEdge(net, Kovra::ObjectId(QLatin1String("l"), lane->id()), source, target,
                               lane->maxSpeed(), lane->length());
    edge->d->tram = Kovra::admitsTrams(lane);
    return edge;
}

KovraEdge* KovraEdge::fromCrosswalk(Tesmo::CrossWalk* walk, KovraNet* net)
{
    if (!walk || !net)
        return nullptr;

    const QList<KovraNode*> ends = net->nodes(walk->id());
    if (ends.count() != 2 || !ends.at(0) || !ends.at(1))
        return nullptr;
    // The crossing runs from its "-1" end to its "-2" end whatever order
    // the net lists them in.
    KovraNode* a = ends.at(0);
    KovraNode* b = ends.at(1);
    if (KovraNodePrivate::get(a)->id.endsWith(QLatin1String("-2")))
        qSwap(a, b);

    KovraEdge* edge = makeEdge(net, Kovra::ObjectId(QLatin1String("cwe"), walk->id()), a, b,
                               walk->maxSpeed(), walk->length());
    edge->d->portion = 100;
    return edge;
}
