/*
 * Empties the walk's containers together, as they index one another.
 */
#include "flowwalk.h"

namespace Kovra {

void FlowWalk::empty()
{
    calls.clear();
    links.clear();
    // A stale entry would index a cleared call.
    callIndex.empty();
    finished.clear();
    path.clear();
}

} // namespace Kovra
