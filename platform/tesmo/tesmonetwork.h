#ifndef TESMONETWORK_H
#define TESMONETWORK_H

#include "tesmo_global.h"

#include <QList>
#include <QObject>
#include <QScopedPointer>

namespace Tesmo {

class NetObject;
class Node;
class Edge;
class Route;
class NetworkPrivate;

// Root of a road network. Owns every object below it (QObject children).
class TESMO_EXPORT Network : public QObject
{
    Q_OBJECT
public:
    explicit Network(QObject* parent = nullptr);
    ~Network() override;

    // The object with the given id, or null.
    NetObject* findObject(int id) const;
    bool contains(int id) const;

    // Direct children of the given kinds, in the order they were added.
    QList<Node*> nodes() const;
    QList<Edge*> edges() const;
    QList<Route*> routes() const;

    // Largest id in use, or 0 for an empty network; handy for new ids.
    int maxId() const;

private:
    friend class NetObject;
    friend class NetworkReader;
    // Room in the id index for `count` objects, for a reader that knows how
    // many will come.
    void reserveIds(int count);
    void registerObject(NetObject* object);
    void unregisterObject(NetObject* object);
    QScopedPointer<NetworkPrivate> d;
};

} // namespace Tesmo

#endif // TESMONETWORK_H
