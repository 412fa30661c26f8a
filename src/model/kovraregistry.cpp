#include "kovraregistry_p.h"

#include "kovranet_p.h"

KovraRegistry* KovraRegistry::of(KovraNet* net)
{
    KovraNetPrivate* d = KovraNetPrivate::get(net);
    return d ? &d->registry : nullptr;
}

void KovraRegistry::insertNode(int id, KovraNode* node)
{
    m_nodes.insert(id, node);
}

KovraNode* KovraRegistry::node(int id) const
{
    // QMultiMap keeps the most recently inserted value first among equal keys.
    const auto it = m_nodes.constFind(id);
    return it == m_nodes.constEnd() ? nullptr : it.value();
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
    const auto alias = m_stoplineAliases.constFind(id);
    if (alias == m_stoplineAliases.constEnd())
        return nullptr;
    return node(alias.value());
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
