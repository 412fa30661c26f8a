#include "kovraedge.h"
#include "kovraedge_p.h"

#include "kovra.h"
#include "kovraarith_p.h"
#include "kovranet.h"
#include "kovranode.h"
#include "kovraregistry_p.h"

#include <tesmogeopolyline.h>

#include <QLineF>
#include <QMessageLogger>

#include <cmath>

namespace {

// Length of the line between two model positions in whole metres.
int metresBetween(const QPointF& from, const QPointF& to)
{
    return Kovra::truncToInt(QLineF(from, to).length());
}

} // namespace

KovraEdge::KovraEdge(KovraNet* net)
    : QObject(net)
    , d(new KovraEdgePrivate)
{
}

KovraEdge::~KovraEdge()
{
    // Deleted by someone else than its net, the edge leaves the graph and
    // its nodes' lists. The net itself deletes nodes and edges together.
    KovraRegistry::release(this);
    delete d;
    d = nullptr;
}

void KovraEdge::setId(const QString& id)
{
    d->id = id;
}

KovraNode* KovraEdge::source()
{
    return d->source;
}

KovraNode* KovraEdge::target()
{
    return d->target;
}

int KovraEdge::speed()
{
    return d->speed;
}

int KovraEdge::distance()
{
    return d->distance;
}

int KovraEdge::portion()
{
    return d->portion;
}

void KovraEdge::setPortion(int portion)
{
    // Shares above the whole flow are suspicious but kept: they come from
    // the road network's data or from balancing negative intensities.
    if (portion > 100) {
        QMessageLogger(nullptr, 0, nullptr)
            .warning("edge %s portion %d > 100", d->id.toString().toLocal8Bit().constData(), portion);
    }
    d->portion = portion;
}

int KovraEdge::lanesCount()
{
    return d->lanesCount;
}

void KovraEdge::setLanesCount(int count)
{
    d->lanesCount = count;
}

bool KovraEdge::isTram()
{
    return d->tram;
}

void KovraEdge::setSkeleton(const Tesmo::GeoPolyline& skeleton)
{
    d->resizeBends(0, 0);
    if (skeleton.count() < 2)
        return;

    // Every bend point is expressed in the frame of the chord from the first
    // to the last graph point: its position along the chord as a fraction of
    // the chord's length, and its signed perpendicular offset.
    const QPoint first = pt2kovra(skeleton.constFirst());
    const QPoint last = pt2kovra(skeleton.constLast());
    const double dx = double(last.x()) - double(first.x());
    const double dy = double(last.y()) - double(first.y());
    const double length = QLineF(first, last).length();
    if (std::abs(length) <= 1e-12)
        return;

    const int count = skeleton.count() - 2;
    d->resizeBends(count, count);
    double* distances = d->bendDistancesToSet();
    double* weights = d->bendWeightsToSet();
    for (int i = 1; i <= count; ++i) {
        const QPoint point = pt2kovra(skeleton.at(i));
        const double vx = double(point.x()) - double(first.x());
        const double vy = double(point.y()) - double(first.y());
        distances[i - 1] = (dx * vy - dy * vx) / length;
        weights[i - 1] = (vx * dx + vy * dy) / (length * length);
    }
}

KovraEdge* KovraEdge::insertNode(KovraNode* node)
{
    // Both pieces measure their length from the source's position, so an
    // edge without a source is neither completed nor split.
    if (!node || !d->source)
        return nullptr;
    const int before = metresBetween(d->source->modelPos(), node->modelPos());
    const int after = d->target ? metresBetween(node->modelPos(), d->target->modelPos()) : 0;
    return insertNode(node, before, after);
}

KovraEdge* KovraEdge::insertNode(KovraNode* node, int before, int after)
{
    if (!node || node == d->source || node == d->target)
        return nullptr;
    if (!d->source)
        return nullptr;

    // A piece from the new node on to the old target takes over the rest of
    // the edge; an edge without target is completed instead.
    KovraEdge* piece = nullptr;
    if (KovraNode* oldTarget = d->target) {
        oldTarget->removeEdge(this);

        piece = new KovraEdge(qobject_cast<KovraNet*>(parent()));
        KovraEdgePrivate* p = piece->d;
        p->source = node;
        node->addEdge(piece);
        p->target = oldTarget;
        p->distance = after;
        oldTarget->addEdge(piece);
        p->id = d->id.toString() + QLatin1Char('_') + node->id();
        p->speed = d->speed;
        p->portion = d->portion;
        p->lanesCount = d->lanesCount;
        p->tram = d->tram;
    }

    d->target = node;
    d->distance = before;
    node->addEdge(this);
    return piece;
}

QList<KovraEdge*> KovraEdge::nexEdges()
{
    return d->target ? d->target->targetEdges() : QList<KovraEdge*>();
}

QList<KovraEdge*> KovraEdge::previousEdges()
{
    return d->source ? d->source->sourceEdges() : QList<KovraEdge*>();
}
