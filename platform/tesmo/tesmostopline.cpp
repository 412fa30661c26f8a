#include "tesmostopline.h"

#include "tesmoconnection.h"
#include "tesmolane.h"

#include "tesmonetobject_p.h"

#include <QPointer>

namespace Tesmo {

class StoplinePrivate : public NetObjectPrivate
{
public:
    // The flag beside the role, so that the record stays within the
    // allocator's next smaller size (a city has hundreds of thousands).
    bool marked = true;
    Stopline::Role role = Stopline::StopLine;
    QPointer<Lane> lane;
    QList<Connection*> connections;
    // The first of the connections that arrive here (Connection::nextArrival).
    Connection* arrivals = nullptr;
};

StoplinePrivate* Stopline::d() const
{
    return static_cast<StoplinePrivate*>(record());
}

Stopline::Stopline(int id, Lane* lane, Role role)
    : NetObject(*new StoplinePrivate, id, lane)
{
    d()->role = role;
    d()->lane = lane;
    if (lane)
        lane->setLine(this);
}

Stopline::~Stopline()
{
    // The lane and the connections keep plain pointers to their lines. A
    // lane that dies first is gone from `lane` already (a weak reference).
    if (Lane* lane = d()->lane)
        lane->forgetLine(this);
    for (Connection* connection : qAsConst(d()->connections))
        connection->forgetLine(this);
    Connection* arrival = d()->arrivals;
    while (arrival) {
        Connection* next = arrival->nextArrival();
        arrival->setNextArrival(nullptr);
        arrival->forgetLine(this);
        arrival = next;
    }
}

QString Stopline::kindName() const
{
    return d()->role == StartLine ? QStringLiteral("start line") : QStringLiteral("stop line");
}

QPointF Stopline::position() const
{
    if (hasOwnPosition() || !d()->lane)
        return NetObject::position();
    // A line drawn without a position lies at its end of the lane skeleton.
    const GeoPolyline& skeleton = d()->lane->polyline();
    if (skeleton.isEmpty())
        return QPointF();
    return d()->role == StartLine ? skeleton.constFirst() : skeleton.constLast();
}

Stopline::Role Stopline::role() const
{
    return d()->role;
}

Lane* Stopline::lane() const
{
    return d()->lane;
}

bool Stopline::isStopline() const
{
    return d()->role == StopLine && d()->marked;
}

bool Stopline::isMarked() const
{
    return d()->marked;
}

void Stopline::setMarked(bool marked)
{
    d()->marked = marked;
}

const QList<Connection*>& Stopline::connections() const
{
    return d()->connections;
}

int Stopline::connectionCount() const
{
    return d()->connections.count();
}

void Stopline::addConnection(Connection* connection)
{
    d()->connections.append(connection);
}

void Stopline::removeConnection(Connection* connection)
{
    d()->connections.removeAll(connection);
}

void Stopline::addArrival(Connection* connection)
{
    connection->setNextArrival(d()->arrivals);
    d()->arrivals = connection;
}

void Stopline::removeArrival(Connection* connection)
{
    // A line has a few arrivals at most.
    Connection* previous = nullptr;
    for (Connection* c = d()->arrivals; c; previous = c, c = c->nextArrival()) {
        if (c != connection)
            continue;
        if (previous)
            previous->setNextArrival(c->nextArrival());
        else
            d()->arrivals = c->nextArrival();
        break;
    }
    connection->setNextArrival(nullptr);
}

} // namespace Tesmo
