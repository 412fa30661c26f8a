#include "tesmoconnection.h"

#include "tesmolane.h"
#include "tesmosignalgroup.h"
#include "tesmostopline.h"

#include "tesmonetobject_p.h"

#include <QPointer>

namespace Tesmo {

class ConnectionPrivate : public NetObjectPrivate
{
public:
    QPointer<Stopline> from;
    QPointer<Stopline> to;
    QPointer<Lane> startLane;
    QPointer<Lane> endLane;
    int direction = Connection::Straight;
    double turnRadius = 0.0;
    double length = 0.0;
    bool lengthSet = false;
    double maxSpeed = 50.0;
    QList<SignalGroup*> signalGroups;
};

ConnectionPrivate* Connection::d() const
{
    return static_cast<ConnectionPrivate*>(record());
}

Connection::Connection(int id, Stopline* from, Stopline* to, QObject* parent)
    : NetObject(*new ConnectionPrivate, id, parent)
{
    d()->from = from;
    d()->to = to;
    if (from) {
        d()->startLane = from->lane();
        from->addConnection(this);
    }
    if (to)
        d()->endLane = to->lane();
}

Connection::~Connection()
{
    if (d()->from)
        d()->from->removeConnection(this);
    for (SignalGroup* group : qAsConst(d()->signalGroups))
        group->forget(this);
}

QString Connection::kindName() const
{
    return QStringLiteral("connection");
}

Stopline* Connection::from() const
{
    return d()->from;
}

Stopline* Connection::to() const
{
    return d()->to;
}

Lane* Connection::startLane() const
{
    return d()->startLane;
}

void Connection::setStartLane(Lane* lane)
{
    d()->startLane = lane;
}

Lane* Connection::endLane() const
{
    return d()->endLane;
}

void Connection::setEndLane(Lane* lane)
{
    d()->endLane = lane;
}

int Connection::direction() const
{
    return d()->direction;
}

void Connection::setDirection(int direction)
{
    d()->direction = direction;
}

double Connection::turnRadius() const
{
    return d()->turnRadius;
}

void Connection::setTurnRadius(double radius)
{
    d()->turnRadius = radius;
}

double Connection::length() const
{
    return d()->lengthSet ? d()->length : polyline().length();
}

void Connection::setLength(double length)
{
    d()->length = length;
    d()->lengthSet = true;
}

bool Connection::hasOwnLength() const
{
    return d()->lengthSet;
}

double Connection::maxSpeed() const
{
    return d()->maxSpeed;
}

void Connection::setMaxSpeed(double speed)
{
    d()->maxSpeed = speed;
}

const QList<SignalGroup*>& Connection::signalGroups() const
{
    return d()->signalGroups;
}

void Connection::addSignalGroup(SignalGroup* group)
{
    // Most often the only group: room for one alone takes a smaller block
    // than the list would take as it grows.
    if (d()->signalGroups.isEmpty())
        d()->signalGroups.reserve(1);
    d()->signalGroups.append(group);
}

void Connection::removeSignalGroup(SignalGroup* group)
{
    d()->signalGroups.removeAll(group);
}

} // namespace Tesmo
