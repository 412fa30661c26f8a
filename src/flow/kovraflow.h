#ifndef KOVRAFLOW_H
#define KOVRAFLOW_H

class KovraNode;

// Adds `amount` to the intensity of `node` and passes the share
// amount * portion / 100 of every leaving edge on downstream, depth first.
void propagateIntensity(KovraNode* node, int amount);

#endif // KOVRAFLOW_H
