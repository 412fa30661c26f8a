#include "kovraflow.h"

#include "flowoutlets.h"
#include "flowwalk.h"

#include "kovraarith_p.h"
#include "kovraedge.h"
#include "kovranode.h"

#include <cstdlib>
#include <vector>

namespace {

// Longest chain of nodes one propagation follows. Only a cycle whose shares
// keep changing without ever reaching 0 or repeating (possible with portions
// above 100) gets this deep.
const std::size_t maxDepth = 1000000;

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
    Kovra::FlowOutlets outlets;
    Kovra::FlowWalk walk;
    propagateIntensity(node, amount, &outlets, &walk);
}

void propagateIntensity(KovraNode* node, int amount, Kovra::FlowOutlets* outlets, Kovra::FlowWalk* walk)
{
    if (!node || amount == 0)
        return;

    using Call = Kovra::FlowWalk::Call;
    using Link = Kovra::FlowWalk::Link;
    using Frame = Kovra::FlowWalk::Frame;
    walk->empty();
    std::vector<Call>& calls = walk->calls;
    std::vector<Link>& links = walk->links;
    Kovra::FlowWalk::CallTable& callIndex = walk->callIndex;
    std::vector<int>& finished = walk->finished;
    std::vector<Frame>& path = walk->path;

    auto enter = [&](int target, int share) {
        const int earlier = outlets->latestOnPath(target);
        if (earlier >= 0
            && magnitude(share) >= magnitude(calls[std::size_t(path[std::size_t(earlier)].call)].amount))
            return -1;
        const int known = callIndex.value(target, share);
        if (known >= 0)
            return known;
        if (path.size() >= maxDepth)
            return -1;
        const int index = int(calls.size());
        calls.push_back(Call{target, share, -1, 0});
        callIndex.set(target, share, index);
        path.push_back(Frame{index, outlets->first(target), outlets->end(target), earlier});
        outlets->setLatestOnPath(target, int(path.size() - 1));
        return index;
    };

    enter(outlets->indexOf(node), amount);
    while (!path.empty()) {
        Frame& frame = path.back();
        if (frame.nextOutlet == frame.endOutlet) {
            finished.push_back(frame.call);
            outlets->setLatestOnPath(calls[std::size_t(frame.call)].node, frame.earlier);
            path.pop_back();
            continue;
        }
        const int outlet = frame.nextOutlet++;
        const int caller = frame.call;
        const int share = Kovra::share32(calls[std::size_t(caller)].amount, outlets->outlet(outlet).portion);
        // `frame` may dangle once enter() grows the path.
        if (share == 0)
            continue;
        const int callee = enter(outlets->targetOf(outlet), share);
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
        KovraNode* reached = outlets->node(call.node);
        const int added = Kovra::wrap32(static_cast<qint64>(call.count * static_cast<quint32>(call.amount)));
        reached->setAvgIntensity(Kovra::add32(reached->avgIntensity(nullptr), added));
    }
}
