/*
 * Maintains the two-sided relation between a signal group and the connections and crosswalks it
 * controls. Adding a partner records it here and then in the partner, while the destructor takes
 * the group off each partner still listed. Connection and CrossWalk, as friends, use forget() to
 * drop this side alone.
 */
#include "tesmosignalgroup.h"
#include "tesmonetobject_p.h"

#include "tesmoconnection.h"
#include "tesmocrosswalk.h"
#include "tesmogranule.h"

namespace Tesmo {

class SignalGroupPrivate : public NetObjectPrivate
{
public:
    int tlId = 0;
    QList<Connection*> connections;
    QList<CrossWalk*> crossWalks;
};

SignalGroupPrivate* SignalGroup::d() const
{
    return static_cast<SignalGroupPrivate*>(record());
}

SignalGroup::SignalGroup(int id, int tlId, Granule* granule)
    : NetObject(*new SignalGroupPrivate, id, granule)
{
    d()->tlId = tlId;
}

SignalGroup::~SignalGroup()
{
    // Both sides keep the relation; the survivors must not point here.
    for (Connection* connection : qAsConst(d()->connections))
        connection->removeSignalGroup(this);
    // Both loops walk the live lists, so removeSignalGroup() must not call forget(), which would
    // change a list during its walk.
    for (CrossWalk* walk : qAsConst(d()->crossWalks))
        walk->removeSignalGroup(this);
}

QString SignalGroup::kindName() const
{
    return QStringLiteral("signal group");
}

int SignalGroup::tlId() const
{
    return d()->tlId;
}

const QList<Connection*>& SignalGroup::connections() const
{
    return d()->connections;
}

const QList<CrossWalk*>& SignalGroup::crossWalks() const
{
    return d()->crossWalks;
}

void SignalGroup::addConnection(Connection* connection)
{
    if (!connection || d()->connections.contains(connection))
        return;
    d()->connections.append(connection);
    connection->addSignalGroup(this);
}

void SignalGroup::addCrossWalk(CrossWalk* walk)
{
    if (!walk || d()->crossWalks.contains(walk))
        return;
    d()->crossWalks.append(walk);
    walk->addSignalGroup(this);
}

// Does not call back into the connection; the list holds plain pointers, so a connection must be
// taken out before it dies.
void SignalGroup::forget(Connection* connection)
{
    d()->connections.removeAll(connection);
}

void SignalGroup::forget(CrossWalk* walk)
{
    d()->crossWalks.removeAll(walk);
}

} // namespace Tesmo
