#include "kovraflow.h"

#include "kovraarith_p.h"
#include "kovraedge.h"
#include "kovranode.h"
#include "kovranode_p.h"

#include <QHash>

#include <cstdlib>
#include <vector>

namespace {

// Longest chain of nodes one propagation follows. Only a cycle whose shares
// keep changing without ever reaching 0 or repeating (possible with portions
// above 100) gets this deep.
const std::size_t maxDepth = 1000000;

// One node on the current path of the depth-first walk: the amount that
// arrived, where its edge list continues, and where the same node stood
// earlier on the path (-1 when it did not).
struct Frame
{
    KovraNode* node;
    int amount;
    int nextEdge;
    int earlier;
};

qint64 magnitude(int value)
{
    return std::llabs(static_cast<qint64>(value));
}

} // namespace

// The walk is the depth-first recursion "add the amount to the node, then
// pass amount * portion / 100 along each leaving edge in turn", unrolled onto
// an explicit stack so that corridors of any length fit. Nodes are visited
// in exactly the order of that recursion, so truncated shares sum alike.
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
// the result is the same. The node is not credited with the cut amount. A
// depth limit backs this up for cycles with portions above 100.
void propagateIntensity(KovraNode* node, int amount)
{
    if (!node || amount == 0)
        return;

    std::vector<Frame> path;
    QHash<KovraNode*, int> latestOnPath;

    auto enter = [&path, &latestOnPath](KovraNode* target, int share) {
        int earlier = -1;
        const auto it = latestOnPath.constFind(target);
        if (it != latestOnPath.constEnd()) {
            earlier = it.value();
            if (magnitude(share) >= magnitude(path[std::size_t(earlier)].amount))
                return;
        }
        if (path.size() >= maxDepth)
            return;
        KovraNodePrivate* d = KovraNodePrivate::get(target);
        d->avgIntensity = Kovra::add32(d->avgIntensity, share);
        path.push_back(Frame{target, share, 0, earlier});
        latestOnPath.insert(target, int(path.size() - 1));
    };

    enter(node, amount);
    while (!path.empty()) {
        Frame& frame = path.back();
        const QList<KovraEdge*>& edges = KovraNodePrivate::get(frame.node)->edges;
        KovraEdge* next = nullptr;
        while (frame.nextEdge < edges.size()) {
            KovraEdge* edge = edges.at(frame.nextEdge++);
            if (edge && edge->source() == frame.node) {
                next = edge;
                break;
            }
        }
        if (!next) {
            if (frame.earlier >= 0)
                latestOnPath.insert(frame.node, frame.earlier);
            else
                latestOnPath.remove(frame.node);
            path.pop_back();
            continue;
        }
        const int share = Kovra::share32(frame.amount, next->portion());
        KovraNode* target = next->target();
        // `frame` may dangle once enter() grows the path.
        if (target && share != 0)
            enter(target, share);
    }
}
