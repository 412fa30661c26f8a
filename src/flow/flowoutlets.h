#ifndef FLOWOUTLETS_H
#define FLOWOUTLETS_H

#include "supporthashtable.h"

#include <vector>

class KovraNode;

namespace Kovra {

// The leaving edges of the nodes that propagations reach, read from the
// graph once per node and kept in one block as (target, portion), so that
// a walk through a whole city follows neither node records nor edge
// objects: every input flow of a city walks much of it again. Nodes get
// numbers in the order they are first asked for. The graph must not change
// while one set of outlets is in use.
class FlowOutlets
{
public:
    struct Outlet
    {
        KovraNode* target;
        int portion;
        // The number of `target`, or -1 until a walk first follows the
        // outlet.
        int targetIndex;
    };

    // The number of `node` (not null); its outlets are read now when it is
    // new.
    int indexOf(KovraNode* node);
    // The target of outlet `outlet`, numbered.
    int targetOf(int outlet);

    KovraNode* node(int index) const { return m_nodes[std::size_t(index)].node; }
    // The node's outlets are those from first() up to end(), in the order
    // of its edge list; an edge without target passes nothing on and is
    // left out.
    int first(int index) const { return m_nodes[std::size_t(index)].first; }
    int end(int index) const { return m_nodes[std::size_t(index)].end; }
    const Outlet& outlet(int outlet) const { return m_outlets[std::size_t(outlet)]; }

    // Where the node stands on the current path of a walk, -1 when it does
    // not: a walk that has ended has set every node back to -1.
    int latestOnPath(int index) const { return m_nodes[std::size_t(index)].latestOnPath; }
    void setLatestOnPath(int index, int position) { m_nodes[std::size_t(index)].latestOnPath = position; }

private:
    struct Entry
    {
        KovraNode* node;
        int first;
        int end;
        int latestOnPath;
    };
    struct Keys
    {
        static quint64 hash(KovraNode* key) { return quint64(quintptr(key)); }
        // Numbers are kept one up, so that an empty slot holds 0.
        static bool isFree(KovraNode*, int number) { return number == 0; }
    };

    Support::HashTable<KovraNode*, int, Keys> m_index;
    std::vector<Entry> m_nodes;
    std::vector<Outlet> m_outlets;
};

} // namespace Kovra

#endif // FLOWOUTLETS_H
