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
    // Plain pointers to the lines, which the import reads for every
    // connection: a dying line clears them in the connections that leave
    // it and in those that arrive at it (Stopline keeps both).
    Stopline* from = nullptr;
    Stopline* to = nullptr;
    // The next connection that arrives at `to`, in the line's list.
    Connection* nextArrival = nullptr;
    QPointer<Lane> startLane;
    QPointer<Lane> endLane;
    int direction = Connection::Straight;
    bool lengthSet = false;
    double turnRadius = 0.0;
    double length = 0.0;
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
    if (to) {
        d()->endLane = to->lane();
        to->addArrival(this);
    }
}

Connection::~Connection()
{
    if (d()->from)
        d()->from->removeConnection(this);
    if (d()->to)
        d()->to->removeArrival(this);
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

Connection* Connection::nextArrival() const
{
    return d()->nextArrival;
}

void Connection::setNextArrival(Connection* next)
{
    d()->nextArrival = next;
}

void Connection::forgetLine(const Stopline* line)
{
    if (d()->from == line)
        d()->from = nullptr;
    if (d()->to == line)
        d()->to = nullptr;
}

} // namespace Tesmo
