#include "kovranode.h"
#include "kovranode_p.h"

#include "kovra.h"
#include "kovraarith_p.h"
#include "kovracrossroad.h"
#include "kovraedge.h"
#include "kovranet.h"
#include "kovraregistry_p.h"

#include <QJsonValue>

namespace {

const int maxCapacity = 8000;

} // namespace

KovraNode::KovraNode(KovraNet* net)
    : QObject(net)
    , d(new KovraNodePrivate)
{
    // A node made without a net has no graph to copy the cycle time from and
    // keeps the default a net starts with.
    if (net)
        d->cycleTime = net->cycleTime();
}

KovraNode::~KovraNode()
{
    // Deleted by someone else than its net, the node leaves the graph, and
    // its edges with it. The net itself deletes nodes and edges together.
    KovraRegistry::release(this);
    delete d;
    d = nullptr;
}

void KovraNodePrivate::identify(int objectId, QLatin1String prefix, QLatin1String suffix)
{
    tesmoid = objectId;
    id = Kovra::ObjectId(prefix, objectId, suffix);
}

QString KovraNode::id()
{
    return d->id.toString();
}

void KovraNode::setId(const QString& id)
{
    d->id = id;
}

QString KovraNode::type()
{
    return d->type;
}

void KovraNode::setType(const QString& type)
{
    if (d->type != type)
        d->type = type;
}

QString KovraNode::icon()
{
    return d->icon;
}

void KovraNode::setKind(Kind kind)
{
    switch (kind) {
    case Stopline:
        d->type = QStringLiteral("stopline");
        d->icon = QStringLiteral("Q");
        break;
    case Bottleneck:
        d->type = QStringLiteral("bottleneck");
        d->icon = QStringLiteral("v");
        break;
    case TramStop:
        d->type = QStringLiteral("tramstop");
        d->icon = QString(QChar(0xF22D));
        break;
    case Pedestrian:
        d->type = QStringLiteral("pedestrian");
        d->icon = QStringLiteral("d");
        break;
    }
}

void KovraNode::becomeBottleneck()
{
    setKind(Bottleneck);
}

int KovraNode::tesmoid()
{
    return d->tesmoid;
}

const QPointF& KovraNode::modelPos()
{
    return d->modelPos;
}

void KovraNode::setPos(const QPointF& pos)
{
    d->modelPos = pos;
    d->graphPos = pt2kovra(pos);
}

int KovraNode::capacity()
{
    return d->capacity;
}

void KovraNode::setCapacity(int capacity)
{
    d->capacity = qMin(capacity, maxCapacity);
}

int KovraNode::avgIntensity(KovraNode* to)
{
    if (!to)
        return d->avgIntensity;
    for (KovraEdge* edge : qAsConst(d->edges)) {
        if (edge && edge->target() == to)
            return Kovra::share32(d->avgIntensity, edge->portion());
    }
    return d->avgIntensity;
}

void KovraNode::setAvgIntensity(int intensity)
{
    d->avgIntensity = intensity;
}

bool KovraNode::isTram()
{
    return d->tram;
}

KovraCrossroad* KovraNode::crossroad()
{
    return d->crossroad;
}

void KovraNode::setCrossRoad(KovraCrossroad* crossroad)
{
    if (crossroad == d->crossroad)
        return;
    d->crossroad = crossroad;
    if (!crossroad)
        return;
    // A signalised stop line runs on its crossroad's cycle.
    if (d->type == QLatin1String("stopline"))
        d->cycleTime = crossroad->cycleTime();
    d->tag = crossroad->stoplineName(d->tesmoid);
    // Signal groups but no phase to show them green in (greenPhases() holds
    // one flag per phase, so it is empty exactly when the program has no
    // phase): the node cannot be signalised by this crossroad and leaves it
    // again.
    if (!d->tag.isEmpty() && crossroad->phaseCount() == 0) {
        d->crossroad = nullptr;
        d->tag.clear();
    }
}

const QList<KovraEdge*>& KovraNode::edges()
{
    return d->edges;
}

void KovraNode::addEdge(KovraEdge* edge)
{
    if (!edge || d->edges.contains(edge))
        return;
    // A node of a city has two to four edges: room for four at once
    // instead of growing the list step by step.
    if (d->edges.isEmpty())
        d->edges.reserve(4);
    d->edges.append(edge);
}

void KovraNode::removeEdge(KovraEdge* edge)
{
    d->edges.removeOne(edge);
}

KovraEdge* KovraNodePrivate::firstSourceEdge(KovraNode* node)
{
    if (!node)
        return nullptr;
    for (KovraEdge* edge : qAsConst(node->d->edges)) {
        if (edge && edge->target() == node)
            return edge;
    }
    return nullptr;
}

QList<KovraEdge*> KovraNode::sourceEdges()
{
    QList<KovraEdge*> result;
    for (KovraEdge* edge : qAsConst(d->edges)) {
        if (edge && edge->target() == this)
            result.append(edge);
    }
    return result;
}

QList<KovraEdge*> KovraNode::targetEdges()
{
    QList<KovraEdge*> result;
    for (KovraEdge* edge : qAsConst(d->edges)) {
        if (edge && edge->source() == this)
            result.append(edge);
    }
    return result;
}

QList<KovraNode*> KovraNode::sourceNodes()
{
    QList<KovraNode*> result;
    const QList<KovraEdge*> incoming = sourceEdges();
    for (KovraEdge* edge : incoming) {
        KovraNode* node = edge->source();
        if (node && node != this && !result.contains(node))
            result.append(node);
    }
    return result;
}

QList<KovraNode*> KovraNode::targetNodes()
{
    QList<KovraNode*> result;
    const QList<KovraEdge*> outgoing = targetEdges();
    for (KovraEdge* edge : outgoing) {
        KovraNode* node = edge->target();
        if (node && node != this && !result.contains(node))
            result.append(node);
    }
    return result;
}

const QList<int>& KovraNode::tramRoutesId()
{
    return d->tramValues().routeIds;
}

void KovraNode::addRoute(int routeId, int number)
{
    KovraTramRecord& tram = d->tramValuesToSet();
    if (!tram.routeNumbers.contains(QJsonValue(number)))
        tram.routeNumbers.append(number);
    if (!tram.routeIds.contains(routeId))
        tram.routeIds.append(routeId);
}

KovraNode* KovraNode::nextRouteNode(int number)
{
    const QJsonValue route(number);
    for (KovraEdge* edge : qAsConst(d->edges)) {
        if (!edge || edge->source() != this)
            continue;
        KovraNode* next = edge->target();
        if (!next || next == this || next->d->tram != d->tram)
            continue;
        if (next->d->tramValues().routeNumbers.contains(route))
            return next;
    }
    return nullptr;
}

void KovraNode::setTramSchedule(int number, int interval)
{
    const QJsonValue route(number);
    QJsonArray& schedule = d->tramValuesToSet().tramSchedule;
    for (int i = 0; i < schedule.size(); ++i) {
        QJsonObject entry = schedule.at(i).toObject();
        if (entry.value(QStringLiteral("route")) == route) {
            entry.insert(QStringLiteral("interval"), interval);
            schedule.replace(i, entry);
            return;
        }
    }
    QJsonObject entry;
    entry.insert(QStringLiteral("interval"), interval);
    entry.insert(QStringLiteral("route"), number);
    schedule.append(entry);
}
