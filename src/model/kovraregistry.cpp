#include "kovraregistry_p.h"

#include "kovracrossroad.h"
#include "kovraedge.h"
#include "kovraedge_p.h"
#include "kovranet_p.h"
#include "kovranode.h"
#include "kovraroute.h"
#include "kovraroute_p.h"

#include <algorithm>

namespace {

// The net whose child `object` is, while that net is alive. A net that is
// being destroyed has left its own class by the time QObject deletes its
// children, and the cast no longer finds a KovraNet.
KovraNet* livingNet(QObject* object)
{
    return qobject_cast<KovraNet*>(object->parent());
}

// The net's nodes: its children and whatever is registered.
QList<KovraNode*> nodesOf(KovraNet* net, const Kovra::IdMap<KovraNode*>& registered)
{
    QList<KovraNode*> nodes = net->findChildren<KovraNode*>(QString(), Qt::FindDirectChildrenOnly);
    for (KovraNode* node : registered) {
        if (node && node->parent() != net)
            nodes.append(node);
    }
    return nodes;
}

} // namespace

KovraRegistry* KovraRegistry::of(KovraNet* net)
{
    KovraNetPrivate* d = KovraNetPrivate::get(net);
    return d ? &d->registry : nullptr;
}

void KovraRegistry::insertNode(int id, KovraNode* node)
{
    m_nodes.insertMulti(id, node);
}

KovraNode* KovraRegistry::node(int id) const
{
    return m_nodes.value(id, nullptr);
}

QList<KovraNode*> KovraRegistry::nodes(int id) const
{
    return m_nodes.values(id);
}

void KovraRegistry::setStoplineAlias(int stoplineId, int ownerId)
{
    m_stoplineAliases.insert(stoplineId, ownerId);
}

KovraNode* KovraRegistry::nodeOrAlias(int id) const
{
    if (KovraNode* own = node(id))
        return own;
    // Only a stop line that shares another stop line's node falls back to
    // that node. An id without node and without alias finds nothing: falling
    // back to whatever is registered under 0 would hand out an unrelated node.
    const int alias = m_stoplineAliases.value(id, 0);
    if (alias == 0 && !m_stoplineAliases.contains(id))
        return nullptr;
    return node(alias);
}

void KovraRegistry::insertEdge(int id, KovraEdge* edge)
{
    m_edges.insert(id, edge);
}

void KovraRegistry::insertCrossroad(int tlId, KovraCrossroad* crossroad)
{
    m_crossroads.insert(tlId, crossroad);
}

void KovraRegistry::clear()
{
    m_nodes.clear();
    m_stoplineAliases.clear();
    m_edges.clear();
    m_splitEdges.clear();
    m_crossroads.clear();
    m_routes.clear();
}

void KovraRegistry::release(KovraNode* node)
{
    KovraNet* net = livingNet(node);
    if (!net)
        return;
    KovraRegistry* registry = of(net);
    registry->m_nodes.removeValue(node);

    // An edge at the node has lost an end: it leaves the graph and the
    // node at its other end, keeps no end at all, and stays a child of the
    // net until the net is destroyed. Edges are not deleted here: the host
    // may hold them, even on its stack.
    const QList<KovraEdge*> edges = node->edges();
    for (KovraEdge* edge : edges) {
        KovraEdgePrivate* e = KovraEdgePrivate::get(edge);
        if (!e || (e->source != node && e->target != node))
            continue;
        KovraNode* other = e->source == node ? e->target : e->source;
        if (other && other != node)
            other->removeEdge(edge);
        e->source = nullptr;
        e->target = nullptr;
        registry->forgetEdge(edge);
    }

    for (KovraRoute* route : qAsConst(registry->m_routes)) {
        if (!route)
            continue;
        for (QList<KovraTraceEntry>& trace : KovraRoutePrivate::get(route)->traces) {
            trace.erase(std::remove_if(trace.begin(), trace.end(),
                                       [node](const KovraTraceEntry& entry) { return entry.node == node; }),
                        trace.end());
        }
    }
}

void KovraRegistry::forgetEdge(KovraEdge* edge)
{
    m_edges.removeValue(edge);
    m_splitEdges.removeAll(edge);
}

void KovraRegistry::release(KovraEdge* edge)
{
    KovraNet* net = livingNet(edge);
    if (!net)
        return;
    KovraRegistry* registry = of(net);
    registry->forgetEdge(edge);
    // Any node may list the edge (addEdge() takes edges of other nodes too),
    // not only its two ends, so every node of the net forgets it.
    const QList<KovraNode*> nodes = nodesOf(net, registry->m_nodes);
    for (KovraNode* node : nodes)
        node->removeEdge(edge);
}

void KovraRegistry::release(KovraCrossroad* crossroad)
{
    KovraNet* net = livingNet(crossroad);
    if (!net)
        return;
    KovraRegistry* registry = of(net);
    // A crossroad that never made it into the graph (the import deletes
    // those whose controller file fails) has no nodes to let go, and a
    // city's thousands of them must not each walk every node.
    const int registered = registry->m_crossroads.size();
    registry->m_crossroads.removeValue(crossroad);
    if (registry->m_crossroads.size() == registered)
        return;
    const QList<KovraNode*> nodes = nodesOf(net, registry->m_nodes);
    for (KovraNode* node : nodes) {
        if (node->crossroad() == crossroad)
            node->setCrossRoad(nullptr);
    }
}

void KovraRegistry::release(KovraRoute* route)
{
    KovraNet* net = livingNet(route);
    if (!net)
        return;
    of(net)->m_routes.removeAll(route);
}
