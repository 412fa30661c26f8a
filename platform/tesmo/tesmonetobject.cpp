#include "tesmonetobject.h"

#include "tesmoedge.h"
#include "tesmonetwork.h"

#include <QPointer>

namespace Tesmo {

class NetObjectPrivate
{
public:
    int id = 0;
    bool positionSet = false;
    QPointF position;
    GeoPolyline polyline;
    QPointer<Network> network;
    // Road edges this object is attached to (Edge::attach), so that a dying
    // object leaves their attachment lists.
    QList<QPointer<Edge>> attachedTo;
};

static Network* networkAbove(QObject* parent)
{
    for (QObject* p = parent; p; p = p->parent()) {
        if (Network* network = qobject_cast<Network*>(p))
            return network;
        if (NetObject* object = qobject_cast<NetObject*>(p))
            return object->network();
    }
    return nullptr;
}

NetObject::NetObject(int id, QObject* parent)
    : QObject(parent)
    , d(new NetObjectPrivate)
{
    d->id = id;
    d->network = networkAbove(parent);
    if (d->network)
        d->network->registerObject(this);
}

NetObject::~NetObject()
{
    for (const QPointer<Edge>& edge : qAsConst(d->attachedTo)) {
        if (edge)
            edge->detach(this);
    }
    if (d->network)
        d->network->unregisterObject(this);
}

int NetObject::id() const
{
    return d->id;
}

QString NetObject::printableName() const
{
    const QString name = QStringLiteral("%1 %2").arg(kindName()).arg(d->id);
    if (objectName().isEmpty())
        return name;
    return QStringLiteral("%1 (%2)").arg(name, objectName());
}

QString NetObject::kindName() const
{
    return QStringLiteral("object");
}

const QPointF& NetObject::position() const
{
    return d->position;
}

void NetObject::setPosition(const QPointF& position)
{
    d->position = position;
    d->positionSet = true;
}

bool NetObject::hasOwnPosition() const
{
    return d->positionSet;
}

const GeoPolyline& NetObject::polyline() const
{
    return d->polyline;
}

void NetObject::setPolyline(const GeoPolyline& polyline)
{
    d->polyline = polyline;
}

Network* NetObject::network() const
{
    return d->network;
}

void NetObject::deleteChildrenNow()
{
    // Deleting the first child removes it from children(), so the loop ends.
    while (!children().isEmpty())
        delete children().constFirst();
}

void NetObject::addAttachment(Edge* edge)
{
    d->attachedTo.append(edge);
}

void NetObject::removeAttachment(Edge* edge)
{
    // One entry per attachment: an edge attached twice calls this twice.
    // Edges usually die in the order they were attached, so the entry is
    // found at the front, and a route along a corridor of many thousand
    // edges is detached in linear time.
    d->attachedTo.removeOne(edge);
}

} // namespace Tesmo
