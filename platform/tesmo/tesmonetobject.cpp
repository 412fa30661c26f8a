#include "tesmonetobject.h"

#include "tesmoedge.h"
#include "tesmonetobject_p.h"
#include "tesmonetwork.h"
#include "tesmoquietchildren_p.h"

namespace Tesmo {

static Network* networkAbove(QObject* parent)
{
    // Most parents are road-network objects themselves.
    for (QObject* p = parent; p; p = p->parent()) {
        if (NetObject* object = qobject_cast<NetObject*>(p))
            return object->network();
        if (Network* network = qobject_cast<Network*>(p))
            return network;
    }
    return nullptr;
}

NetObject::NetObject(int id, QObject* parent)
    : NetObject(*new NetObjectPrivate, id, parent)
{
}

NetObject::NetObject(NetObjectPrivate& record, int id, QObject* parent)
    : NetObject(record, id, parent, networkAbove(parent))
{
}

NetObject::NetObject(NetObjectPrivate& record, int id, NetObject* parent)
    : NetObject(record, id, parent, parent ? parent->network() : nullptr)
{
}

NetObject::NetObject(NetObjectPrivate& record, int id, Network* parent)
    : NetObject(record, id, parent, parent)
{
}

NetObject::NetObject(NetObjectPrivate& record, int id, QObject* parent, Network* network)
    : QObject(QuietChildren::active() ? nullptr : parent)
    , m_record(&record)
{
    if (parent && QuietChildren::active()) {
        // The same place among the parent's children, without the event.
        d_ptr->sendChildEvents = false;
        setParent(parent);
        d_ptr->sendChildEvents = true;
    }
    m_record->id = id;
    m_record->network = network;
    if (network)
        network->registerObject(this);
}

NetObject::~NetObject()
{
    for (const QPointer<Edge>& edge : qAsConst(m_record->attachedTo)) {
        if (edge)
            edge->detach(this);
    }
    if (m_record->network)
        m_record->network->unregisterObject(this);
}

int NetObject::id() const
{
    return m_record->id;
}

QString NetObject::printableName() const
{
    const QString name = QStringLiteral("%1 %2").arg(kindName()).arg(m_record->id);
    if (objectName().isEmpty())
        return name;
    return QStringLiteral("%1 (%2)").arg(name, objectName());
}

QString NetObject::kindName() const
{
    return QStringLiteral("object");
}

QPointF NetObject::position() const
{
    return m_record->position;
}

void NetObject::setPosition(const QPointF& position)
{
    m_record->position = position;
    m_record->positionSet = true;
}

bool NetObject::hasOwnPosition() const
{
    return m_record->positionSet;
}

const GeoPolyline& NetObject::polyline() const
{
    return m_record->polyline;
}

void NetObject::setPolyline(const GeoPolyline& polyline)
{
    m_record->polyline = polyline;
}

Network* NetObject::network() const
{
    return m_record->network;
}

void NetObject::deleteChildrenNow()
{
    // Deleting the first child removes it from children(), so the loop ends.
    while (!children().isEmpty())
        delete children().constFirst();
}

void NetObject::addAttachment(Edge* edge)
{
    m_record->attachedTo.append(edge);
}

void NetObject::leaveNetwork()
{
    m_record->network = nullptr;
}

void NetObject::removeAttachment(Edge* edge)
{
    // One entry per attachment: an edge attached twice calls this twice.
    // Edges usually die in the order they were attached, so the entry is
    // found at the front, and a route along a corridor of many thousand
    // edges is detached in linear time.
    m_record->attachedTo.removeOne(edge);
}

} // namespace Tesmo
