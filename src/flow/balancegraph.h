#ifndef BALANCEGRAPH_H
#define BALANCEGRAPH_H

#include "supporthashtable.h"

#include <QtGlobal>

#include <vector>

class KovraEdge;
class KovraNode;
class KovraRegistry;

namespace Kovra {

// The part of a net that balancing reads and writes, copied into a few flat
// arrays: the intensities of the bottlenecks, the stop lines and their
// neighbours, the portions of the edges between them, and for every
// bottleneck and stop line the neighbours each step of balancing asks for.
// Balancing walks every bottleneck and stop line six times; on the graph
// objects themselves each walk waits for memory at every node and edge of
// a city (they lie all over hundreds of megabytes), here only the one walk
// that builds the arrays does.
//
// The steps give exactly what the same steps on the graph objects give:
// neighbours in the order of a node's edges, each once, never the node
// itself; a portion changed by balancing is set on the edge at once (a
// portion above 100 is reported there) and read back from the copy.
class BalanceGraph
{
public:
    explicit BalanceGraph(const KovraRegistry& registry);

    // Two rounds of: every bottleneck takes its signalised inflow or else
    // hands its signalised outflow upstream; every stop line still at
    // `defaultIntensity` takes what the bottlenecks in front of it carry;
    // the bottlenecks take their inflow again. The intensities are then
    // stored on the nodes.
    void balance(int defaultIntensity);

private:
    struct Span
    {
        int begin;
        int end;
    };
    // A signalised stop line in front of a bottleneck and the edge whose
    // portion gives the share it sends there (-1: all of it).
    struct Share
    {
        int node;
        int edge;
    };
    struct Leaving
    {
        int edge;
        int target;
    };
    // A signalised stop line behind a bottleneck, with the edges into it.
    struct Successor
    {
        int node;
        Span incoming;
    };
    struct Bottleneck
    {
        int node;
        Span sources;    // m_shares
        Span leaving;    // m_leaving
        Span successors; // m_successors
    };
    struct Stopline
    {
        int node;
        Span sources; // m_feeders: the bottlenecks in front of it
    };

    int nodeIndex(KovraNode* node);
    int edgeIndex(KovraEdge* edge);
    void addBottleneck(KovraNode* node);
    void addStopline(KovraNode* node);

    int inflow(const Bottleneck& bottleneck) const;
    bool takeInflow(const Bottleneck& bottleneck);
    void takeOutflow(const Bottleneck& bottleneck);

    std::vector<KovraNode*> m_nodes;
    std::vector<int> m_intensity; // by node
    std::vector<KovraEdge*> m_edges;
    std::vector<int> m_portion; // by edge
    std::vector<Bottleneck> m_bottlenecks;
    std::vector<Stopline> m_stoplines;
    std::vector<Share> m_shares;
    std::vector<Leaving> m_leaving;
    std::vector<Successor> m_successors;
    std::vector<int> m_incoming;
    std::vector<int> m_feeders;
    // Where each node and edge stands in the arrays above.
    struct Keys
    {
        static quint64 hash(const void* key) { return quint64(quintptr(key)); }
        static bool isFree(const void* key, int) { return !key; }
    };
    Support::HashTable<KovraNode*, int, Keys> m_nodeIndex;
    Support::HashTable<KovraEdge*, int, Keys> m_edgeIndex;
};

} // namespace Kovra

#endif // BALANCEGRAPH_H
