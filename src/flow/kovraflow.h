#ifndef KOVRAFLOW_H
#define KOVRAFLOW_H

class KovraNode;

namespace Kovra {
class FlowOutlets;
class FlowWalk;
}

// Adds `amount` to the intensity of `node` and passes the share
// amount * portion / 100 of every leaving edge on downstream, depth first.
void propagateIntensity(KovraNode* node, int amount);
// The same, reading the graph's edges through `outlets`, which keep what
// they read for the next propagation in the same graph, and building the
// walk in `walk`, which keeps its memory for the next: the import
// propagates every input flow of a city through one of each.
void propagateIntensity(KovraNode* node, int amount, Kovra::FlowOutlets* outlets, Kovra::FlowWalk* walk);

#endif // KOVRAFLOW_H
