/*
 * Keeps a crossing's state in a private record that the NetObject base holds and d() casts back to
 * its real type. SignalGroup, a friend, maintains the list of controlling groups through the
 * private add and remove methods. The destructor tells the groups still listed to forget the
 * crossing.
 */
#include "tesmocrosswalk.h"

#include "tesmonode.h"
#include "tesmosignalgroup.h"

#include "tesmonetobject_p.h"

#include <QPointer>

namespace Tesmo {

class CrossWalkPrivate : public NetObjectPrivate
{
public:
    QPointer<Node> junction;
    double length = 0.0;
    bool lengthSet = false;
    double maxSpeed = 5.0;
    QList<SignalGroup*> signalGroups;
};

CrossWalkPrivate* CrossWalk::d() const
{
    return static_cast<CrossWalkPrivate*>(record());
}

CrossWalk::CrossWalk(int id, Node* junction)
    : NetObject(*new CrossWalkPrivate, id, junction)
{
    d()->junction = junction;
}

CrossWalk::~CrossWalk()
{
    // The list holds plain pointers, so a group must be taken out before it dies, or this loop
    // would call a dead object.
    for (SignalGroup* group : qAsConst(d()->signalGroups))
        group->forget(this);
}

QString CrossWalk::kindName() const
{
    return QStringLiteral("crosswalk");
}

Node* CrossWalk::junction() const
{
    return d()->junction;
}

double CrossWalk::length() const
{
    // The flag decides, not the value: after setLength(0) this returns 0, not the polyline's
    // length.
    return d()->lengthSet ? d()->length : polyline().length();
}

void CrossWalk::setLength(double length)
{
    d()->length = length;
    d()->lengthSet = true;
}

bool CrossWalk::hasOwnLength() const
{
    return d()->lengthSet;
}

double CrossWalk::maxSpeed() const
{
    return d()->maxSpeed;
}

void CrossWalk::setMaxSpeed(double speed)
{
    d()->maxSpeed = speed;
}

QList<SignalGroup*> CrossWalk::signalGroups() const
{
    return d()->signalGroups;
}

void CrossWalk::addSignalGroup(SignalGroup* group)
{
    // Most often the only group: room for one alone takes a smaller block
    // than the list would take as it grows.
    if (d()->signalGroups.isEmpty())
        d()->signalGroups.reserve(1);
    d()->signalGroups.append(group);
}

void CrossWalk::removeSignalGroup(SignalGroup* group)
{
    d()->signalGroups.removeAll(group);
}

} // namespace Tesmo
