#ifndef KOVRAREGISTRY_P_H
#define KOVRAREGISTRY_P_H

#include "kovraidmap_p.h"

#include <QList>

class KovraCrossroad;
class KovraEdge;
class KovraNet;
class KovraNode;
class KovraRoute;
class QObject;

// The graph objects of one net by the road-network objects they stand for:
// nodes (several per id, the most recently registered first), the stop
// lines that share another stop line's node, edges, the pieces of lane
// edges split at tram stops, crossroads by traffic-light id, and routes.
// The import fills it, the exporters and the flow model walk it in order;
// the net deletes what it holds.
class KovraRegistry
{
public:
    // A walk over one registry in its order: ascending id (for nodes, the
    // most recently registered first among equal ids), or the order of
    // insertion for split edges and routes. Entries may be null.
    template <typename Iterator>
    class Range
    {
    public:
        Range(Iterator begin, Iterator end) : m_begin(begin), m_end(end) {}
        Iterator begin() const { return m_begin; }
        Iterator end() const { return m_end; }

    private:
        Iterator m_begin;
        Iterator m_end;
    };
    using NodeRange = Range<Kovra::IdMap<KovraNode*>::const_iterator>;
    using AliasRange = Range<Kovra::IdMap<int>::const_iterator>;
    using EdgeRange = Range<Kovra::IdMap<KovraEdge*>::const_iterator>;
    using CrossroadRange = Range<Kovra::IdMap<KovraCrossroad*>::const_iterator>;
    using SplitEdgeRange = Range<QList<KovraEdge*>::const_iterator>;
    using RouteRange = Range<QList<KovraRoute*>::const_iterator>;

    // The registry of `net`; null for a null net.
    static KovraRegistry* of(KovraNet* net);

    // Adds an entry even when `id` is already present.
    void insertNode(int id, KovraNode* node);
    // The node registered last under `id`, or null.
    KovraNode* node(int id) const;
    // Every node registered under `id`, the most recently registered first.
    QList<KovraNode*> nodes(int id) const;
    bool containsNode(int id) const { return m_nodes.contains(id); }
    int nodeCount() const { return m_nodes.size(); }
    NodeRange allNodes() const { return NodeRange(m_nodes.begin(), m_nodes.end()); }

    // The node of the stop line `ownerId` stands for the stop line
    // `stoplineId`; an earlier entry for `stoplineId` is replaced.
    void setStoplineAlias(int stoplineId, int ownerId);
    // The stop line whose node `stoplineId` shares, or 0.
    int stoplineAlias(int stoplineId) const { return m_stoplineAliases.value(stoplineId, 0); }
    AliasRange stoplineAliases() const { return AliasRange(m_stoplineAliases.begin(), m_stoplineAliases.end()); }
    // The node that stands for `id`: its own, else the node of the stop line
    // that `id` is an alias of, else null.
    KovraNode* nodeOrAlias(int id) const;

    // An existing entry under `id` is replaced.
    void insertEdge(int id, KovraEdge* edge);
    // The edge registered under `id`, or null.
    KovraEdge* edge(int id) const { return m_edges.value(id, nullptr); }
    int edgeCount() const { return m_edges.size(); }
    EdgeRange allEdges() const { return EdgeRange(m_edges.begin(), m_edges.end()); }

    void appendSplitEdge(KovraEdge* edge) { m_splitEdges.append(edge); }
    int splitEdgeCount() const { return m_splitEdges.size(); }
    SplitEdgeRange splitEdges() const { return SplitEdgeRange(m_splitEdges.begin(), m_splitEdges.end()); }

    // An existing entry under `tlId` is replaced.
    void insertCrossroad(int tlId, KovraCrossroad* crossroad);
    // The crossroad registered under `tlId`, or null.
    KovraCrossroad* crossroad(int tlId) const { return m_crossroads.value(tlId, nullptr); }
    int crossroadCount() const { return m_crossroads.size(); }
    CrossroadRange allCrossroads() const { return CrossroadRange(m_crossroads.begin(), m_crossroads.end()); }

    void appendRoute(KovraRoute* route) { m_routes.append(route); }
    void removeRoute(KovraRoute* route) { m_routes.removeAll(route); }
    int routeCount() const { return m_routes.size(); }
    RouteRange routes() const { return RouteRange(m_routes.begin(), m_routes.end()); }

    // Calls `visit` with every entry, registry by registry: nodes, edges,
    // split edges, crossroads, routes. An object entered twice is visited
    // twice, and empty entries are visited as null.
    template <typename Visit>
    void forEachObject(Visit visit) const
    {
        for (KovraNode* node : m_nodes)
            visit(node);
        for (KovraEdge* edge : m_edges)
            visit(edge);
        for (KovraEdge* edge : m_splitEdges)
            visit(edge);
        for (KovraCrossroad* crossroad : m_crossroads)
            visit(crossroad);
        for (KovraRoute* route : m_routes)
            visit(route);
    }
    int objectCount() const
    {
        return m_nodes.size() + m_edges.size() + m_splitEdges.size() + m_crossroads.size() + m_routes.size();
    }

    // Empties every registry without deleting anything.
    void clear();

    // Called by each graph object's destructor. When the object is a child
    // of a living net, the net forgets it: its registry entries go, and so
    // do the references that other objects of the net hold to it. The edges
    // at a node cannot stand without it: they lose both ends and leave the
    // registries and their other node. Route traces drop the node, and the
    // nodes of a crossroad are left without one. While the
    // net itself is deleting its objects (clear(), its destructor) they have
    // no living net as parent and nothing happens.
    static void release(KovraNode* node);
    static void release(KovraEdge* edge);
    static void release(KovraCrossroad* crossroad);
    static void release(KovraRoute* route);

private:
    void forgetEdge(KovraEdge* edge);

    Kovra::IdMap<KovraNode*> m_nodes;
    Kovra::IdMap<int> m_stoplineAliases;
    Kovra::IdMap<KovraEdge*> m_edges;
    QList<KovraEdge*> m_splitEdges;
    Kovra::IdMap<KovraCrossroad*> m_crossroads;
    QList<KovraRoute*> m_routes;
};

#endif // KOVRAREGISTRY_P_H
