#include "kovraroute.h"
#include "kovraroute_p.h"

#include "kovraarith_p.h"
#include "kovraedge.h"
#include "kovranet.h"
#include "kovranode.h"
#include "kovraregistry_p.h"

namespace {

// The speed of a tram that neither its route nor the edge gives one for.
const int fallbackSpeed = 40;

} // namespace

KovraRoute::KovraRoute(int number, int speed, KovraNet* net)
    : QObject(net)
    , d(new KovraRoutePrivate)
{
    d->number = number;
    d->speed = speed;
}

KovraRoute::~KovraRoute()
{
    // The trace entries go with the record; the nodes are the net's.
    KovraRegistry::release(this);
    delete d;
    d = nullptr;
}

void KovraRoute::addNode(KovraNode* node, bool forward)
{
    if (!node)
        return;
    QList<KovraTraceEntry>& trace = d->traces[forward ? 0 : 1];

    // A trace starts at the first signalised stop line of the walk; nodes
    // reached before it are left out.
    if (trace.isEmpty()) {
        if (node->type() == QLatin1String("stopline") && node->crossroad())
            trace.append(KovraTraceEntry{node, 0, 0});
        return;
    }

    const KovraTraceEntry last = trace.constLast();
    if (last.node == node)
        return;

    int speed = d->speed;
    int distance = 0;
    const QList<KovraEdge*> edges = last.node->targetEdges();
    for (KovraEdge* edge : edges) {
        if (edge->target() == node) {
            if (speed == 0)
                speed = edge->speed();
            distance = edge->distance();
            break;
        }
    }
    if (speed == 0)
        speed = fallbackSpeed;

    // km/h to m/s, then seconds for the distance, halves rounded up.
    const int step = Kovra::roundHalfUpToInt(distance / (speed / 3.6));
    trace.append(KovraTraceEntry{node, Kovra::add32(last.time, step), Kovra::add32(last.dist, distance)});
}

bool KovraRoute::isEmpty()
{
    return d->traces[0].size() < 2;
}

int KovraRoute::number()
{
    return d->number;
}
