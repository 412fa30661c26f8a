#include "kovranet.h"
#include "kovranet_p.h"

#include "kovracrossroad.h"
#include "kovraedge.h"
#include "kovranode.h"
#include "kovraroute.h"

#include <QDateTime>
#include <QSet>

KovraNet::KovraNet(QObject* parent)
    : QObject(parent)
    , d(new KovraNetPrivate)
{
    // The seconds since the epoch as an unsigned 32-bit count.
    const auto seconds = static_cast<quint32>(static_cast<quint64>(QDateTime::currentSecsSinceEpoch()));
    d->name = QStringLiteral("m-%1").arg(seconds);
}

KovraNet::~KovraNet()
{
    // Everything goes: the registered objects that are not children of the
    // net here, once each, and all children with QObject. QObject deletes
    // its children without the per-object bookkeeping that clear() needs to
    // leave unregistered children alive, which makes a whole city's
    // hundreds of thousands of objects go several times faster.
    QSet<QObject*> seen;
    QList<QObject*> strangers;
    d->registry.forEachObject([this, &seen, &strangers](QObject* object) {
        if (!object || object->parent() == this || seen.contains(object))
            return;
        seen.insert(object);
        strangers.append(object);
    });
    // Taken from their parents first, so that none goes down with another.
    for (QObject* object : qAsConst(strangers))
        object->setParent(nullptr);
    qDeleteAll(strangers);
    delete d;
    d = nullptr;
}

QString KovraNet::name()
{
    return d->name;
}

void KovraNet::setName(const QString& name)
{
    d->name = name;
}

QString KovraNet::errorString()
{
    return d->error;
}

int KovraNet::defaultCapacity()
{
    return d->defaultCapacity;
}

int KovraNet::defaultIntensity()
{
    return d->defaultIntensity;
}

void KovraNet::setDefaultIntensity(int intensity)
{
    d->defaultIntensity = intensity;
}

int KovraNet::cycleTime()
{
    return d->cycleTime;
}

KovraNode* KovraNet::node(int id)
{
    return d->registry.nodeOrAlias(id);
}

QList<KovraNode*> KovraNet::nodes(int id)
{
    return d->registry.nodes(id);
}

// Deleting a child makes QObject look it up in the parent's child list, so
// deleting a whole-city graph in registry order would cost time quadratic in
// its size. Taking the registered objects out of the child list first, in
// the list's own order (each is found at the front), keeps clear() linear;
// the objects are then deleted in registry order without a parent.
static void detachRegisteredChildren(KovraNet* net, const QSet<QObject*>& registered)
{
    if (registered.isEmpty())
        return;

    const QObjectList children = net->children();
    for (QObject* child : children) {
        if (registered.contains(child))
            child->setParent(nullptr);
    }
}

bool KovraNet::clear()
{
    if (d->importing) {
        d->setError(tr("cannot clear the graph while a network is imported into it"));
        return false;
    }
    QSet<QObject*> registered;
    registered.reserve(d->registry.objectCount());
    d->registry.forEachObject([&registered](QObject* object) { registered.insert(object); });
    registered.remove(nullptr);
    detachRegisteredChildren(this, registered);

    // A pointer that two registry entries share is deleted once only: the
    // first entry takes it out of the set.
    d->registry.forEachObject([&registered](QObject* object) {
        if (registered.remove(object))
            delete object;
    });

    d->registry.clear();
    return true;
}
