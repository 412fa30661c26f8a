#include "flowoutlets.h"

#include "kovraedge.h"
#include "kovranode.h"

namespace Kovra {

int FlowOutlets::indexOf(KovraNode* node)
{
    bool added = false;
    int* number = m_index.insert(node, int(m_nodes.size()) + 1, &added);
    if (!added)
        return *number - 1;
    const int first = int(m_outlets.size());
    // An edge at the node leaves it when the node is its source; the list
    // may hold one edge twice, and then it passes its share on twice.
    for (KovraEdge* edge : node->edges()) {
        if (edge && edge->source() == node && edge->target())
            m_outlets.push_back(Outlet{ edge->target(), edge->portion(), -1 });
    }
    m_nodes.push_back(Entry{ node, first, int(m_outlets.size()), -1 });
    return *number - 1;
}

int FlowOutlets::targetOf(int outlet)
{
    int known = m_outlets[std::size_t(outlet)].targetIndex;
    if (known < 0) {
        known = indexOf(m_outlets[std::size_t(outlet)].target);
        m_outlets[std::size_t(outlet)].targetIndex = known;
    }
    return known;
}

} // namespace Kovra
