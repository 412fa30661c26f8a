#ifndef TESMONETOBJECT_H
#define TESMONETOBJECT_H

#include "tesmo_global.h"
#include "tesmogeopolyline.h"

#include <QObject>
#include <QPointF>
#include <QScopedPointer>

namespace Tesmo {

class Edge;
class Network;
class NetObjectPrivate;

// Base of every road-network object. Objects form one QObject parent tree
// below their Network (object-tree order = the order they were added) and
// carry an int id that is unique in the network. Extra data travels as
// dynamic QObject properties ("lane_group", "number", "timeStop", ...).
class TESMO_EXPORT NetObject : public QObject
{
    Q_OBJECT
public:
    // Creates the object below `parent` and, when `parent` lies in a network,
    // enters it in that network's id index (Network::findObject). An id that
    // the network already holds is not indexed again: readers and the builder
    // check Network::contains() first and report the duplicate. The index
    // entry is made here, so an object moved to another network later
    // (setParent) stays indexed where it was made.
    NetObject(int id, QObject* parent);
    ~NetObject() override;

    int id() const;

    // Kind and id for messages, e.g. "lane 17", or "lane 17 (North 1)" when
    // the object has an objectName().
    QString printableName() const;

    // Lower-case kind name used in messages and files ("edge", "lane", ...).
    virtual QString kindName() const;

    // The position accessor: a point of the object in metres, y axis up.
    virtual QPointF position() const;
    void setPosition(const QPointF& position);

    // The polyline accessor: the object's shape (lane, connection and
    // crosswalk skeletons); empty for objects without one.
    virtual const GeoPolyline& polyline() const;
    void setPolyline(const GeoPolyline& polyline);

    // The network this object lies in, or null.
    Network* network() const;

    // True once setPosition() gave the object a position of its own (a stop
    // line without one takes the matching end of its lane).
    bool hasOwnPosition() const;

protected:
    // For the kinds of object: `record` is the kind's own record, which
    // extends NetObjectPrivate; the object owns and deletes it.
    NetObject(NetObjectPrivate& record, int id, QObject* parent);
    // The same for a parent of a known kind: the network is the parent's
    // (or the parent itself) without asking each object above for its kind.
    NetObject(NetObjectPrivate& record, int id, NetObject* parent);
    NetObject(NetObjectPrivate& record, int id, Network* parent);
    NetObjectPrivate* record() const { return m_record.data(); }

    // Deletes the children now, while the derived record is still alive, so
    // that children which unhook themselves from their parent find it whole.
    void deleteChildrenNow();

private:
    friend class Edge;
    friend class Network;
    void addAttachment(Edge* edge);
    void removeAttachment(Edge* edge);
    NetObject(NetObjectPrivate& record, int id, QObject* parent, Network* network);
    // Called by the dying network the object was made in.
    void leaveNetwork();
    QScopedPointer<NetObjectPrivate> m_record;
};

} // namespace Tesmo

#endif // TESMONETOBJECT_H
