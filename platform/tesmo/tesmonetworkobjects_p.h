#ifndef TESMONETWORKOBJECTS_P_H
#define TESMONETWORKOBJECTS_P_H

#include "tesmolane.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QVector>

#include <functional>
#include <initializer_list>

class QVariant;

namespace Tesmo {

class Connection;
class CrossWalk;
class Edge;
class Granule;
class NetObject;
class Network;
class Node;
class PtStop;
class Route;
class SignalGroup;
class Stopline;
class TrafficState;

// The network file's elements as the JSON library holds them: the whole
// document for the compact text, and single elements for the text writer
// when one of them comes out of key order.
class NetworkObjects
{
public:
    // Finds the connections that can be written (both lines present) and
    // the connections and stops that are not written inside a junction or
    // a lane of the network.
    explicit NetworkObjects(const Network* network);

    QJsonObject document();
    QJsonObject node(const Node* node);
    QJsonObject edge(const Edge* edge);
    QJsonObject route(const Route* route);
    QJsonObject connection(const Connection* connection);
    QJsonObject stop(const PtStop* stop);
    static QJsonObject state(const TrafficState* state);

    const QList<const Connection*>& looseConnections() const { return m_looseConnections; }
    const QList<const PtStop*>& looseStops() const { return m_looseStops; }
    // A connection is written, at its junction or at the top, and signal
    // groups name it.
    bool isWritten(const Connection* connection) const { return m_written.contains(connection); }
    // What a signal group lists: its connections that are written, and its
    // crosswalks that are written at their junction.
    QVector<int> connectionIds(const SignalGroup* group) const;
    QVector<int> crossWalkIds(const SignalGroup* group) const;
    // The routes of the network that run along `edge`.
    QVector<int> routeIds(const Edge* edge) const;

    // The names of the vehicle classes, "road" for all road vehicles, and
    // the flags of classes without a name as a number.
    static QJsonArray vehicles(Lane::VehicleClasses classes);
    // The dynamic properties of `object` that JSON can hold: those named in
    // `direct` (literals) are members of the element of their own and go to
    // `directMember`, the others into `*properties`.
    static void splitProperties(const NetObject* object, std::initializer_list<const char*> direct,
                                QJsonObject* properties,
                                const std::function<void(const char*, const QJsonValue&)>& directMember);
    // A connection needs both of its lines; one that lost a line is left out.
    static bool writable(const Connection* connection);

private:
    // A property value as JSON; false for values JSON cannot hold.
    static bool propertyValue(const QVariant& value, QJsonValue* out);

    QJsonObject granule(const Granule* granule);
    QJsonObject signalGroup(const SignalGroup* group);
    QJsonObject crossWalk(const CrossWalk* walk);
    QJsonObject lane(const Lane* lane);
    QJsonValue line(const Stopline* line);

    const Network* m_network;
    QSet<const Connection*> m_written;
    QList<const Connection*> m_looseConnections;
    QList<const PtStop*> m_looseStops;
};

} // namespace Tesmo

#endif // TESMONETWORKOBJECTS_P_H
