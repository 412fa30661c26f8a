#include "kovranet.h"
#include "kovranet_p.h"

#include "kovraarith_p.h"
#include "kovranode.h"

void KovraNet::setIntensity(int id, int intensity)
{
    KovraNode* node = d->registry.node(id);
    const int alias = d->registry.stoplineAlias(id);
    if (!node) {
        if (alias == 0)
            return;
        node = d->registry.node(alias);
        if (!node)
            return;
    }
    // The stop lines that share one node each add their intensity to it;
    // the stop line that owns the node sets it outright.
    if (alias != 0)
        node->setAvgIntensity(Kovra::add32(node->avgIntensity(nullptr), intensity));
    else
        node->setAvgIntensity(intensity);
}
