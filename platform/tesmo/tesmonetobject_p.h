#ifndef TESMONETOBJECT_P_H
#define TESMONETOBJECT_P_H

// The record of a road-network object. Every kind of object extends it
// with a record of its own, so that an object costs one record allocation
// instead of two (a whole city has hundreds of thousands of objects).

#include "tesmogeopolyline.h"

#include <QList>
#include <QPointF>
#include <QPointer>

namespace Tesmo {

class Edge;
class Network;

class NetObjectPrivate
{
public:
    NetObjectPrivate() = default;
    NetObjectPrivate(const NetObjectPrivate&) = delete;
    NetObjectPrivate& operator=(const NetObjectPrivate&) = delete;
    virtual ~NetObjectPrivate() = default;

    int id = 0;
    bool positionSet = false;
    QPointF position;
    GeoPolyline polyline;
    // The network the object was made in. A plain pointer: the network
    // clears it for every object it made before it dies (Network keeps
    // them all, indexed or not), which saves a weak reference per object.
    Network* network = nullptr;
    // Road edges this object is attached to (Edge::attach), so that a dying
    // object leaves their attachment lists.
    QList<QPointer<Edge>> attachedTo;
};

} // namespace Tesmo

#endif // TESMONETOBJECT_P_H
