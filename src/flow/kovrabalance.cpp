#include "kovranet.h"
#include "kovranet_p.h"

#include "balancegraph.h"

void KovraNet::fixIntensities()
{
    // Balancing changes intensities and portions, never a node's type or
    // an edge's ends: what it reads of the graph is copied once, balanced,
    // and the intensities are stored back.
    Kovra::BalanceGraph graph(d->registry);
    graph.balance(d->defaultIntensity);
}
