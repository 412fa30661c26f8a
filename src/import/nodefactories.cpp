// The node factories: one road-network object becomes one graph node (two
// for a crosswalk). They only construct; the import registers the nodes.

#include "kovraarith_p.h"
#include "kovranode.h"
#include "kovranode_p.h"

#include "vehicleclasses.h"

#include "tesmocrosswalk.h"
#include "tesmoedge.h"
#include "tesmolane.h"
#include "tesmonode.h"
#include "tesmoptstop.h"
#include "tesmostopline.h"

#include <QVariant>

namespace {

// Reads an integer property of a stop. A missing property or one that does
// not convert to an int leaves `*value` alone. A floating-point value that is
// not finite or lies outside the int range counts as not converting, so that
// no property value can drive the conversion out of range.
void readIntProperty(const QObject* object, const char* name, int* value)
{
    bool ok = false;
    const int converted = Kovra::checkedToInt(object->property(name), &ok);
    if (ok)
        *value = converted;
}

} // namespace

KovraNode* KovraNode::fromStopline(Tesmo::Stopline* stopline, KovraNet* net)
{
    if (!stopline)
        return nullptr;

    KovraNode* node = new KovraNode(net);
    KovraNodePrivate* d = node->d;
    node->setPos(stopline->position());
    d->identify(stopline->id(), QLatin1String("sl"));

    // A line is a signal-controlled stop line only where it is marked and its
    // lane ends at a junction that controls traffic; anywhere else it is a
    // bottleneck. A line without a lane, or a lane that ends nowhere, has no
    // such junction and is a bottleneck too.
    const Tesmo::Lane* lane = stopline->lane();
    const Tesmo::Node* end = lane ? lane->endNode() : nullptr;
    const bool signalised = stopline->isStopline() && end && end->type() != Tesmo::Node::Plain;
    node->setKind(signalised ? Stopline : Bottleneck);
    d->tram = Kovra::admitsTrams(lane);
    return node;
}

KovraNode* KovraNode::fromEdgeStart(Tesmo::Edge* edge, KovraNet* net)
{
    if (!edge || !edge->start() || edge->carriagewaySkeleton().isEmpty())
        return nullptr;

    KovraNode* node = new KovraNode(net);
    node->setPos(edge->carriagewaySkeleton().constFirst());
    node->d->identify(edge->id(), QLatin1String("esn"));
    node->setKind(Bottleneck);
    return node;
}

KovraNode* KovraNode::fromPtStop(Tesmo::PtStop* stop, KovraNet* net)
{
    if (!stop)
        return nullptr;

    KovraNode* node = new KovraNode(net);
    KovraNodePrivate* d = node->d;
    d->identify(stop->id(), QLatin1String("ptstop"));
    node->setKind(TramStop);

    // A stop on a lane sits at its distance along the lane; a stop elsewhere
    // keeps its own position and does not lie on tram track.
    if (const Tesmo::Lane* lane = qobject_cast<const Tesmo::Lane*>(stop->parent())) {
        d->tram = Kovra::admitsTrams(lane);
        QPointF point(0.0, 0.0);
        lane->fullSkeleton().lineAtDistance(stop->distance(), true, &point);
        node->setPos(point);
    } else {
        node->setPos(stop->position());
    }

    KovraTramRecord& tram = d->tramValuesToSet();
    readIntProperty(stop, "timeStop", &tram.stopTime);
    readIntProperty(stop, "tramDeviation", &tram.tramDeviation);
    return node;
}

QList<KovraNode*> KovraNode::fromCrosswalk(Tesmo::CrossWalk* walk, KovraNet* net)
{
    if (!walk)
        return {};
    const Tesmo::GeoPolyline& polyline = walk->polyline();
    if (polyline.count() < 2)
        return {};

    // The crosswalk edge later runs from the "-1" end to the "-2" end.
    struct End
    {
        QLatin1String suffix;
        QPointF position;
    };
    const End ends[] = {
        { QLatin1String("-1"), polyline.at(0) },
        { QLatin1String("-2"), polyline.constLast() },
    };
    QList<KovraNode*> nodes;
    nodes.reserve(2);
    for (const End& end : ends) {
        KovraNode* node = new KovraNode(net);
        node->setPos(end.position);
        node->d->identify(walk->id(), QLatin1String("cw"), end.suffix);
        node->setKind(Pedestrian);
        node->d->avgIntensity = 1;
        nodes.append(node);
    }
    return nodes;
}
