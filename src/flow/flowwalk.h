#ifndef FLOWWALK_H
#define FLOWWALK_H

#include "supporthashtable.h"

#include <QtGlobal>

#include <vector>

namespace Kovra {

// What one propagation of an input flow builds on its way: its calls, the
// links between them, the table that finds a call by node and amount, the
// order in which calls finished and the current path. The import
// propagates every input flow of a city through one walk, which empties
// these at the start of each propagation and keeps their memory, so that
// hundreds of propagations do not grow the same blocks again one after the
// other.
class FlowWalk
{
public:
    // A call of the recursion: an amount arriving at a node. What the call adds
    // downstream depends on nothing else, so every distinct call is made once
    // and counted as often as the recursion would make it.
    struct Call
    {
        int node;   // its number among the outlets
        int amount;
        // The calls it makes, one per leaving edge that passes a share on (two
        // parallel edges give two): a chain through the walk's list of links,
        // from the last one made; -1 when it makes none.
        int lastLink;
        // How often the recursion makes this call, modulo 2^32: intensities
        // wrap at 32 bits, so n calls add n * amount wrapped.
        quint32 count;
    };

    // A call made by another: the callee and the caller's previous link.
    struct Link
    {
        int callee;
        int previous;
    };

    // The calls made so far by node number and amount, in an open-addressing
    // table: one block, no allocation per entry, which a propagation through a
    // whole city makes by the hundred thousand. A key is never 0 (node numbers
    // are kept one up), which marks a free slot.
    struct CallKeys
    {
        static quint64 key(int node, int amount) { return (quint64(node) + 1) << 32 | quint32(amount); }
        static quint64 hash(quint64 key) { return key ^ (key >> 29); }
        static bool isFree(quint64 key, int) { return key == 0; }
    };

    class CallTable : public Support::HashTable<quint64, int, CallKeys>
    {
    public:
        // The call of `amount` at `node`, or -1.
        int value(int node, int amount) const
        {
            const int* found = find(CallKeys::key(node, amount));
            return found ? *found : -1;
        }
        void set(int node, int amount, int call) { HashTable::set(CallKeys::key(node, amount), call); }
    };

    // One call on the current path of the depth-first walk: where its outlets
    // continue and end, and where the same node stood earlier on the path (-1
    // when it did not).
    struct Frame
    {
        int call;
        int nextOutlet;
        int endOutlet;
        int earlier;
    };

    // Empty, with the memory of the last propagation kept.
    void empty();

    std::vector<Call> calls;
    std::vector<Link> links;
    CallTable callIndex;
    // Calls in the order their walk finished: every callee before its
    // callers.
    std::vector<int> finished;
    std::vector<Frame> path;
};

} // namespace Kovra

#endif // FLOWWALK_H
