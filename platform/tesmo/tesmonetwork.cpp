#include "tesmonetwork.h"

#include "tesmoedge.h"
#include "tesmonetobject.h"
#include "tesmonode.h"
#include "tesmoroute.h"

#include "tesmoidindex_p.h"

#include <QVector>

#include <limits>

namespace Tesmo {

class NetworkPrivate
{
public:
    IdIndex index;
    // Objects made in the network whose id another object held already:
    // not indexed, but they point at the network all the same.
    QVector<NetObject*> unindexed;
    // Largest indexed id; recomputed lazily after the holder of it is removed.
    mutable int maxId = 0;
    mutable bool maxIdStale = false;
};

template<typename T>
static QList<T*> directChildren(const QObject* parent)
{
    QList<T*> result;
    for (QObject* child : parent->children()) {
        if (T* object = qobject_cast<T*>(child))
            result.append(object);
    }
    return result;
}

Network::Network(QObject* parent)
    : QObject(parent)
    , d(new NetworkPrivate)
{
}

Network::~Network()
{
    // Every object made here, wherever it lies now, forgets the network;
    // the index goes at once, not entry by entry as the objects leave it.
    d->index.forEach([](int, NetObject* object) { object->leaveNetwork(); });
    for (NetObject* object : qAsConst(d->unindexed))
        object->leaveNetwork();
    d->index.clear();
    d->unindexed.clear();
    d->maxId = 0;
    d->maxIdStale = false;
    while (!children().isEmpty())
        delete children().constFirst();
}

NetObject* Network::findObject(int id) const
{
    return d->index.value(id);
}

bool Network::contains(int id) const
{
    return d->index.value(id) != nullptr;
}

QList<Node*> Network::nodes() const
{
    return directChildren<Node>(this);
}

QList<Edge*> Network::edges() const
{
    return directChildren<Edge>(this);
}

QList<Route*> Network::routes() const
{
    return directChildren<Route>(this);
}

int Network::maxId() const
{
    if (d->maxIdStale) {
        d->maxIdStale = false;
        d->maxId = d->index.isEmpty() ? 0 : d->index.largestId();
    }
    return d->maxId;
}

void Network::reserveIds(int count)
{
    d->index.reserve(count);
}

void Network::registerObject(NetObject* object)
{
    const int id = object->id();
    const bool first = d->index.isEmpty() && !d->maxIdStale;
    // One look-up: the entry is made, or found taken.
    if (d->index.insert(id, object) != object) {
        d->unindexed.append(object);
        return;
    }
    if (!d->maxIdStale && (first || id > d->maxId))
        d->maxId = id;
}

void Network::unregisterObject(NetObject* object)
{
    const int id = object->id();
    if (!d->index.remove(id, object)) {
        d->unindexed.removeOne(object);
        return;
    }
    if (id == d->maxId)
        d->maxIdStale = true;
}

} // namespace Tesmo
