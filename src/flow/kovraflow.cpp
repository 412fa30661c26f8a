#include "kovraflow.h"

#include "kovraarith_p.h"
#include "kovraedge.h"
#include "kovranode.h"
#include "supporthashtable.h"

#include <QPair>

#include <cstdlib>
#include <vector>

namespace {

// Longest chain of nodes one propagation follows. Only a cycle whose shares
// keep changing without ever reaching 0 or repeating (possible with portions
// above 100) gets this deep.
const std::size_t maxDepth = 1000000;

// A call of the recursion: an amount arriving at a node. What the call adds
// downstream depends on nothing else, so every distinct call is made once
// and counted as often as the recursion would make it.
struct Call
{
    KovraNode* node;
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

// The walk's look-ups go to open-addressing tables: one block each, no
// allocation per entry, which a propagation through a whole city makes by
// the hundred thousand. Keys never hold a null node, which marks a free
// slot.
struct WalkKeys
{
    static quint64 hash(KovraNode* key) { return quint64(quintptr(key)); }
    static quint64 hash(const QPair<KovraNode*, int>& key)
    {
        return quint64(quintptr(key.first)) ^ (quint64(quint32(key.second)) * 0xC2B2AE3D27D4EB4Full);
    }
    static bool isFree(KovraNode* key, int) { return !key; }
    static bool isFree(const QPair<KovraNode*, int>& key, int) { return !key.first; }
};

template<typename Key>
class WalkTable : public Support::HashTable<Key, int, WalkKeys>
{
public:
    // The value of `key`, or -1.
    int value(const Key& key) const
    {
        const int* found = this->find(key);
        return found ? *found : -1;
    }
};

// One call on the current path of the depth-first walk: where its edge
// list continues, and where the same node stood earlier on the path (-1
// when it did not).
struct Frame
{
    int call;
    int nextEdge;
    int earlier;
};

qint64 magnitude(int value)
{
    return std::llabs(static_cast<qint64>(value));
}

} // namespace

// The result is that of the depth-first recursion "add the amount to the
// node, then pass amount * portion / 100 along each leaving edge in turn":
// every node gets the sum of the truncated shares of all paths to it. The
// number of paths grows with the amount, though (a share dies out only
// when it is truncated to 0), so a large input flow in a network of cycles
// would take the recursion minutes. Calls with the same node and amount
// recur on many paths and do the same below them, so the walk visits each
// distinct call once, on an explicit stack so that corridors of any length
// fit, and then counts how often each is made: down the calls in
// topological order, a call is made as often as all its callers together.
// Sums wrap at 32 bits, so the order in which they are formed does not
// matter.
//
// Cycle guard: the recursion keeps no visited set, because a node reached
// along several paths must receive every path's share, and it ends on a
// cycle only when the shares shrink to 0 there. A branch is therefore cut at
// a node that already stands on the current path only when the amount
// arriving now is not smaller in absolute value than at its latest earlier
// visit. From there the walk would go round the same cycle with shares that
// can never shrink (a share's size depends only on the size of the amount,
// and a portion of at most 100 never lets it grow), so the unguarded
// recursion would never end; where it does end, the guard never fires and
// the result is the same. A call seen before is never on the current path
// (it would stand there with the same amount, and the guard would cut it),
// so the calls and their callees form no cycle. A depth limit backs the
// guard up for cycles with portions above 100.
void propagateIntensity(KovraNode* node, int amount)
{
    if (!node || amount == 0)
        return;

    std::vector<Call> calls;
    std::vector<Link> links;
    WalkTable<QPair<KovraNode*, int>> callIndex;
    // Calls in the order their walk finished: every callee before its
    // callers.
    std::vector<int> finished;
    std::vector<Frame> path;
    WalkTable<KovraNode*> latestOnPath;

    auto enter = [&](KovraNode* target, int share) {
        const int earlier = latestOnPath.value(target);
        if (earlier >= 0
            && magnitude(share) >= magnitude(calls[std::size_t(path[std::size_t(earlier)].call)].amount))
            return -1;
        const int known = callIndex.value(qMakePair(target, share));
        if (known >= 0)
            return known;
        if (path.size() >= maxDepth)
            return -1;
        const int index = int(calls.size());
        calls.push_back(Call{target, share, -1, 0});
        callIndex.set(qMakePair(target, share), index);
        path.push_back(Frame{index, 0, earlier});
        latestOnPath.set(target, int(path.size() - 1));
        return index;
    };

    enter(node, amount);
    while (!path.empty()) {
        Frame& frame = path.back();
        KovraNode* current = calls[std::size_t(frame.call)].node;
        const QList<KovraEdge*>& edges = current->edges();
        KovraEdge* next = nullptr;
        while (frame.nextEdge < edges.size()) {
            KovraEdge* edge = edges.at(frame.nextEdge++);
            if (edge && edge->source() == current) {
                next = edge;
                break;
            }
        }
        if (!next) {
            finished.push_back(frame.call);
            if (frame.earlier >= 0)
                latestOnPath.set(current, frame.earlier);
            else
                latestOnPath.remove(current);
            path.pop_back();
            continue;
        }
        const int caller = frame.call;
        const int share = Kovra::share32(calls[std::size_t(caller)].amount, next->portion());
        KovraNode* target = next->target();
        // `frame` may dangle once enter() grows the path.
        if (!target || share == 0)
            continue;
        const int callee = enter(target, share);
        if (callee >= 0) {
            Call& call = calls[std::size_t(caller)];
            links.push_back(Link{callee, call.lastLink});
            call.lastLink = int(links.size() - 1);
        }
    }

    // The counts add up modulo 2^32, so the order of a call's callees does
    // not matter.
    calls.front().count = 1;
    for (auto it = finished.rbegin(); it != finished.rend(); ++it) {
        const Call& call = calls[std::size_t(*it)];
        for (int link = call.lastLink; link >= 0; link = links[std::size_t(link)].previous)
            calls[std::size_t(links[std::size_t(link)].callee)].count += call.count;
    }
    for (const Call& call : calls) {
        const int added = Kovra::wrap32(static_cast<qint64>(call.count * static_cast<quint32>(call.amount)));
        call.node->setAvgIntensity(Kovra::add32(call.node->avgIntensity(nullptr), added));
    }
}
