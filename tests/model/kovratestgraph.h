#ifndef KOVRATESTGRAPH_H
#define KOVRATESTGRAPH_H

// Builds small graphs by hand through the model's records, the way the
// factories and the import do, so that model and flow tests need no road
// network.

#include "kovracrossroad.h"
#include "kovracrossroad_p.h"
#include "kovraedge.h"
#include "kovraedge_p.h"
#include "kovranet.h"
#include "kovranode.h"
#include "kovranode_p.h"
#include "kovraregistry_p.h"
#include "kovraphase.h"

#include <QPointF>
#include <QString>

namespace KovraTest {

// A node of `type` made from the road-network object `tesmoid` and entered
// in the node registry under that id.
inline KovraNode* addNode(KovraNet* net, int tesmoid, const QString& type = QString(),
                          int intensity = 0)
{
    auto* node = new KovraNode(net);
    // Only the factories give a node its road-network object.
    KovraNodePrivate::get(node)->tesmoid = tesmoid;
    node->setId(QStringLiteral("n%1").arg(tesmoid));
    node->setType(type);
    node->setAvgIntensity(intensity);
    KovraRegistry::of(net)->insertNode(tesmoid, node);
    return node;
}

// An edge from `from` to `to` attached to both, as the edge factories do.
inline KovraEdge* addEdge(KovraNet* net, KovraNode* from, KovraNode* to, int portion = 0,
                          const QString& id = QString())
{
    auto* edge = new KovraEdge(net);
    KovraEdgePrivate* d = KovraEdgePrivate::get(edge);
    d->id = id;
    d->source = from;
    d->target = to;
    d->portion = portion;
    if (from)
        from->addEdge(edge);
    if (to)
        to->addEdge(edge);
    return edge;
}

// Gives `crossroad` a program of `phases` phases numbered 1 to n and
// tagged "ph<n>".
inline void addPhases(KovraCrossroad* crossroad, int phases)
{
    KovraCrossroadPrivate* d = KovraCrossroadPrivate::get(crossroad);
    for (int i = 1; i <= phases; ++i) {
        auto* phase = new KovraPhase;
        phase->number = i;
        phase->tag = QStringLiteral("ph%1").arg(i);
        d->phases.append(phase);
    }
}

inline int intensity(KovraNode* node)
{
    return node->avgIntensity(nullptr);
}

} // namespace KovraTest

#endif // KOVRATESTGRAPH_H
