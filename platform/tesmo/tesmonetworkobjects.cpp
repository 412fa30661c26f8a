/*
 * Turns a network in memory into JSON values, with one method for each kind of object and children
 * nested inside their parents. The constructor first finds the connections and stops that this
 * nesting would not reach, and document() writes them at the top level. The same pass notes which
 * connections get written, so that signal groups refer to no others. The methods for network
 * objects start from common(), which gives id, name and dynamic properties, and then add members
 * of their own.
 */
#include "tesmonetworkobjects_p.h"

#include "tesmoconnection.h"
#include "tesmocrosswalk.h"
#include "tesmoedge.h"
#include "tesmogranule.h"
#include "tesmonetwork.h"
#include "tesmonetworknames_p.h"
#include "tesmonode.h"
#include "tesmoptstop.h"
#include "tesmoroute.h"
#include "tesmosignalgroup.h"
#include "tesmostopline.h"
#include "tesmotrafficstate.h"

#include <QJsonArray>
#include <QSet>

#include <cmath>
#include <initializer_list>

namespace Tesmo {

namespace {

QJsonArray point(const QPointF& p)
{
    return QJsonArray{p.x(), p.y()};
}

// A line from 0, 0 to 10, 0 becomes [[0, 0], [10, 0]].
QJsonArray points(const GeoPolyline& line)
{
    QJsonArray result;
    for (const QPointF& p : line)
        result.append(point(p));
    return result;
}

} // namespace

// Removes flags from `rest` as it names them. All road flags together become the single name
// "road", so road vehicles plus tram give ["road", "tram"], while car and bus alone give ["car",
// "bus"]. No flags at all give an empty array.
QJsonArray NetworkObjects::vehicles(Lane::VehicleClasses classes)
{
    QJsonArray names;
    quint32 rest = quint32(classes);
    if ((rest & Lane::RoadVehicles) == Lane::RoadVehicles) {
        names.append(QLatin1String(NetworkNames::roadVehicles));
        rest &= ~quint32(Lane::RoadVehicles);
    }
    for (int i = 0; i < NetworkNames::vehicleClassCount; ++i) {
        const NetworkNames::VehicleClassName& entry = NetworkNames::vehicleClasses[i];
        if (rest & entry.flag) {
            names.append(QLatin1String(entry.name));
            // Cleared once named, so that what remains after the loop is exactly the flags without
            // a name.
            rest &= ~entry.flag;
        }
    }
    // A double holds every 32-bit value exactly, so no flag is lost.
    if (rest)
        names.append(double(rest)); // classes without a name keep their flags
    return names;
}

// Sends each dynamic property one of two ways: names listed in `direct` go to the callback, the
// others into `properties`. Values that propertyValue() refuses are left out of both.
void NetworkObjects::splitProperties(const NetObject* object, std::initializer_list<const char*> direct,
                                     QJsonObject* properties,
                                     const std::function<void(const char*, const QJsonValue&)>& directMember)
{
    const QList<QByteArray> names = object->dynamicPropertyNames();
    for (const QByteArray& name : names) {
        if (name.startsWith("_q_"))
            continue; // Qt's own bookkeeping
        QJsonValue value;
        if (!propertyValue(object->property(name.constData()), &value))
            continue;
        const char* directName = nullptr;
        for (const char* key : direct) {
            // Compares the text, since a QByteArray stands on the left. The callback gets the
            // caller's own string from `direct`, not the property's temporary name.
            if (name == key)
                directName = key;
        }
        if (directName)
            directMember(directName, value);
        else
            properties->insert(QString::fromUtf8(name), value);
    }
}

// Returns false for a value that is not to be written, and then *out is not to be used.
bool NetworkObjects::propertyValue(const QVariant& value, QJsonValue* out)
{
    // JSON has no form for infinity or NaN.
    if (value.type() == QVariant::Double && !std::isfinite(value.toDouble()))
        return false;
    *out = QJsonValue::fromVariant(value);
    return !out->isNull() && !out->isUndefined();
}

namespace {

// Id, name and dynamic properties; the properties named in `direct` become
// members of their own, the others go into "properties".
QJsonObject common(const NetObject* object, std::initializer_list<const char*> direct = {})
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), object->id());
    if (!object->objectName().isEmpty())
        o.insert(QStringLiteral("name"), object->objectName());
    QJsonObject properties;
    // The direct members land in the same object as "id" and the members the caller inserts later.
    // Since insert() replaces an existing key, a name in `direct` must differ from all of those.
    NetworkObjects::splitProperties(object, direct, &properties,
                                    [&o](const char* name, const QJsonValue& value) {
                                        o.insert(QLatin1String(name), value);
                                    });
    if (!properties.isEmpty())
        o.insert(QStringLiteral("properties"), properties);
    return o;
}

// Leaving the member out keeps an object without a position of its own distinct from one placed at
// 0, 0.
void insertPosition(QJsonObject& o, const NetObject* object)
{
    if (object->hasOwnPosition())
        o.insert(QStringLiteral("position"), point(object->position()));
}

void insertSkeleton(QJsonObject& o, const GeoPolyline& skeleton)
{
    if (!skeleton.isEmpty())
        o.insert(QStringLiteral("skeleton"), points(skeleton));
}

QJsonArray idArray(const QVector<int>& ids)
{
    QJsonArray array;
    for (int id : ids)
        array.append(id);
    return array;
}

// A missing object becomes an explicit null, so the member is still there to read.
QJsonValue idOf(const NetObject* object)
{
    return object ? QJsonValue(object->id()) : QJsonValue(QJsonValue::Null);
}

} // namespace

// Sorts connections and stops once, for the whole life of this object. A connection added to the
// network afterwards is not in m_written, so signal groups would leave out its id.
NetworkObjects::NetworkObjects(const Network* network)
    : m_network(network)
{
    // Connections below a junction are written with it; others at the top.
    const QList<Connection*> allConnections = network->findChildren<Connection*>();
    for (const Connection* c : allConnections) {
        // Without both lines there are no "from" and "to" ids to write. Skipping it here also
        // keeps it out of the lists of the signal groups.
        if (!writable(c))
            continue;
        m_written.insert(c);
        const Node* parent = qobject_cast<const Node*>(c->parent());
        // document() visits only nodes directly below the network, so a connection under any other
        // node counts as loose; otherwise it would not be written at all.
        if (!parent || parent->parent() != network)
            m_looseConnections.append(c);
    }
    // Stops that do not lie on a lane of one of the network's edges.
    for (const PtStop* s : network->findChildren<PtStop*>()) {
        const Lane* lane = qobject_cast<const Lane*>(s->parent());
        // The chain from stop to lane to edge to network is the path on which edge() and lane()
        // reach a stop. If a link is broken, the stop goes to the top level.
        if (!lane || !lane->edge() || lane->edge()->parent() != network)
            m_looseStops.append(s);
    }
}

// connection() uses both lines without checking them, so this must hold for every connection
// passed to it.
bool NetworkObjects::writable(const Connection* c)
{
    return c->from() && c->to();
}

// "nodes", "edges" and "routes" are present even when empty; the lists of loose connections and
// stops appear only when they have entries.
QJsonObject NetworkObjects::document()
{
    QJsonObject root;
    root.insert(QStringLiteral("version"), 1);
    QJsonArray nodes;
    for (const Node* n : m_network->nodes())
        nodes.append(node(n));
    QJsonArray edges;
    for (const Edge* e : m_network->edges())
        edges.append(edge(e));
    QJsonArray routes;
    for (const Route* r : m_network->routes())
        routes.append(route(r));
    root.insert(QStringLiteral("nodes"), nodes);
    root.insert(QStringLiteral("edges"), edges);
    root.insert(QStringLiteral("routes"), routes);

    QJsonArray looseConnections;
    for (const Connection* c : qAsConst(m_looseConnections))
        looseConnections.append(connection(c));
    if (!looseConnections.isEmpty())
        root.insert(QStringLiteral("connections"), looseConnections);
    QJsonArray looseStops;
    for (const PtStop* s : qAsConst(m_looseStops))
        looseStops.append(stop(s));
    if (!looseStops.isEmpty())
        root.insert(QStringLiteral("stops"), looseStops);
    return root;
}

QJsonObject NetworkObjects::node(const Node* n)
{
    QJsonObject o = common(n);
    const QString type = NetworkNames::nodeTypeName(n->type());
    // A type without a name is written as its number, so the value is not lost.
    o.insert(QStringLiteral("type"), type.isEmpty() ? QJsonValue(int(n->type())) : QJsonValue(type));
    insertPosition(o, n);
    // A granule that hangs below some other object is not nested here.
    if (n->granule() && n->granule()->parent() == n)
        o.insert(QStringLiteral("granule"), granule(n->granule()));
    QJsonArray walks;
    QJsonArray connections;
    // Looks at direct children only, which matches the parent test in the constructor: a
    // connection is written either here or at the top level, not in both places. Each array keeps
    // the order of the children.
    for (QObject* child : n->children()) {
        if (const CrossWalk* w = qobject_cast<const CrossWalk*>(child))
            walks.append(crossWalk(w));
        else if (const Connection* c = qobject_cast<const Connection*>(child); c && writable(c))
            connections.append(connection(c));
    }
    if (!walks.isEmpty())
        o.insert(QStringLiteral("crossWalks"), walks);
    if (!connections.isEmpty())
        o.insert(QStringLiteral("connections"), connections);
    return o;
}

QJsonObject NetworkObjects::granule(const Granule* g)
{
    QJsonObject o = common(g);
    o.insert(QStringLiteral("tlId"), g->tlId());
    insertPosition(o, g);
    QJsonArray groups;
    for (const SignalGroup* group : g->findChildren<SignalGroup*>())
        groups.append(signalGroup(group));
    if (!groups.isEmpty())
        o.insert(QStringLiteral("signalGroups"), groups);
    return o;
}

// Filters out connections the document does not contain, so that no id refers to nothing. For a
// group with connections 30 and 31, where 31 lacks its end line, the result is just 30.
QVector<int> NetworkObjects::connectionIds(const SignalGroup* group) const
{
    QVector<int> ids;
    for (const Connection* c : group->connections()) {
        if (m_written.contains(c))
            ids.append(c->id());
    }
    return ids;
}

QVector<int> NetworkObjects::crossWalkIds(const SignalGroup* group) const
{
    QVector<int> ids;
    for (const CrossWalk* w : group->crossWalks()) {
        const Node* junction = w->junction();
        // node() writes a crosswalk only as a direct child of a node that is itself directly below
        // the network. The test repeats those conditions, so each id listed belongs to a written
        // crosswalk.
        if (junction && junction->parent() == m_network && w->parent() == junction)
            ids.append(w->id());
    }
    return ids;
}

QVector<int> NetworkObjects::routeIds(const Edge* edge) const
{
    QVector<int> ids;
    for (const NetObject* attached : edge->attachedObjects()) {
        // Other kinds of objects may be attached to an edge as well; the cast drops them. Of the
        // routes, only those directly below the network are in the document's list.
        const Route* r = qobject_cast<const Route*>(attached);
        if (r && r->parent() == m_network)
            ids.append(r->id());
    }
    return ids;
}

QJsonObject NetworkObjects::signalGroup(const SignalGroup* group)
{
    QJsonObject o = common(group);
    // The group's tlId() is written as "number", while the granule's own tlId() keeps the name
    // "tlId".
    o.insert(QStringLiteral("number"), group->tlId());
    const QVector<int> connections = connectionIds(group);
    const QVector<int> walks = crossWalkIds(group);
    if (!connections.isEmpty())
        o.insert(QStringLiteral("connections"), idArray(connections));
    if (!walks.isEmpty())
        o.insert(QStringLiteral("crossWalks"), idArray(walks));
    return o;
}

QJsonObject NetworkObjects::crossWalk(const CrossWalk* w)
{
    QJsonObject o = common(w);
    insertSkeleton(o, w->polyline());
    // A length appears only when the crosswalk has one of its own; the speed is written in any
    // case.
    if (w->hasOwnLength())
        o.insert(QStringLiteral("length"), w->length());
    o.insert(QStringLiteral("speed"), w->maxSpeed());
    return o;
}

// Requires writable(c), since both lines are used right away.
QJsonObject NetworkObjects::connection(const Connection* c)
{
    QJsonObject o = common(c);
    o.insert(QStringLiteral("from"), c->from()->id());
    o.insert(QStringLiteral("to"), c->to()->id());
    // The "from" line already implies its lane, so the lane is written only when it differs. A
    // connection without a start lane then gets an explicit null. The end lane below works the
    // same way.
    if (c->startLane() != c->from()->lane())
        o.insert(QStringLiteral("startLane"), idOf(c->startLane()));
    if (c->endLane() != c->to()->lane())
        o.insert(QStringLiteral("endLane"), idOf(c->endLane()));
    const QString direction = NetworkNames::directionName(c->direction());
    // Direction 2 is written as "straight"; a value without a name, such as 7, stays the number 7.
    o.insert(QStringLiteral("direction"),
             direction.isEmpty() ? QJsonValue(c->direction()) : QJsonValue(direction));
    o.insert(QStringLiteral("turnRadius"), c->turnRadius());
    if (c->hasOwnLength())
        o.insert(QStringLiteral("length"), c->length());
    o.insert(QStringLiteral("speed"), c->maxSpeed());
    insertSkeleton(o, c->polyline());
    return o;
}

QJsonObject NetworkObjects::edge(const Edge* e)
{
    QJsonObject o = common(e);
    o.insert(QStringLiteral("start"), idOf(e->start()));
    o.insert(QStringLiteral("end"), idOf(e->end()));
    insertSkeleton(o, e->carriagewaySkeleton());
    // Only an exact zero is left out, so even a very small slope is kept.
    if (e->slope() != 0.0)
        o.insert(QStringLiteral("slope"), e->slope());
    // Written even when empty, in the order lanes() gives, because the position in the array is
    // the only place that order is recorded.
    QJsonArray lanes;
    for (const Lane* l : e->lanes())
        lanes.append(lane(l));
    o.insert(QStringLiteral("lanes"), lanes);
    // Only ids, since the routes themselves stand at the top level of the document.
    const QVector<int> routes = routeIds(e);
    if (!routes.isEmpty())
        o.insert(QStringLiteral("routes"), idArray(routes));
    return o;
}

QJsonObject NetworkObjects::lane(const Lane* l)
{
    // "lane_group" is lifted out of "properties" and becomes a member of the lane.
    QJsonObject o = common(l, {"lane_group"});
    o.insert(QStringLiteral("width"), l->width());
    o.insert(QStringLiteral("speed"), l->maxSpeed());
    o.insert(QStringLiteral("vehicles"), vehicles(l->allowed()));
    if (l->hasOwnLength())
        o.insert(QStringLiteral("length"), l->length());
    insertSkeleton(o, l->polyline());
    // Both members are always present: a lane without a line gets null, which states the absence
    // openly.
    o.insert(QStringLiteral("startLine"), line(l->startline()));
    o.insert(QStringLiteral("stopLine"), line(l->stopline()));
    if (l->hasOwnEndNode())
        o.insert(QStringLiteral("endNode"), idOf(l->endNode()));
    QJsonArray stops;
    // Takes direct children only, in step with the constructor, which looks at a stop's immediate
    // parent.
    for (QObject* child : l->children()) {
        if (const PtStop* s = qobject_cast<const PtStop*>(child))
            stops.append(stop(s));
    }
    if (!stops.isEmpty())
        o.insert(QStringLiteral("stops"), stops);
    return o;
}

QJsonValue NetworkObjects::line(const Stopline* line)
{
    if (!line)
        return QJsonValue(QJsonValue::Null);
    QJsonObject o = common(line);
    insertPosition(o, line);
    // The flag is written for stop lines alone; a start line carries none in the document.
    if (line->role() == Stopline::StopLine)
        o.insert(QStringLiteral("marked"), line->isMarked());
    return o;
}

QJsonObject NetworkObjects::stop(const PtStop* s)
{
    // The two properties NetworkBuilder::ptStop() can set become direct members here. When they
    // were not set, they are simply missing.
    QJsonObject o = common(s, {"timeStop", "tramDeviation"});
    o.insert(QStringLiteral("distance"), s->distance());
    insertPosition(o, s);
    return o;
}

// The edges are not listed here: each edge names its routes instead, through routeIds().
QJsonObject NetworkObjects::route(const Route* r)
{
    QJsonObject o = common(r, {"number", "tramSchedule", "speed"});
    o.insert(QStringLiteral("vehicles"), vehicles(r->allowedVehicles()));
    return o;
}

// Uses nothing of the network, since edges appear by id alone. Both lists are written even when
// they are empty.
QJsonObject NetworkObjects::state(const TrafficState* state)
{
    QJsonObject o;
    const TurnPercentage defaults = state->defaultTurnPercentage();
    o.insert(QStringLiteral("defaultTurnPercentage"),
             QJsonArray{defaults.at(0), defaults.at(1), defaults.at(2), defaults.at(3)});
    QJsonArray turns;
    for (const TrafficState::TurnEntry& entry : state->turnPercentages()) {
        turns.append(QJsonObject{{QStringLiteral("from"), entry.fromEdgeId},
                                 {QStringLiteral("to"), entry.toEdgeId},
                                 {QStringLiteral("percent"), entry.percent}});
    }
    QJsonArray flows;
    for (const auto& flow : state->inputFlows()) {
        flows.append(QJsonObject{{QStringLiteral("edge"), flow.first},
                                 {QStringLiteral("flow"), flow.second}});
    }
    o.insert(QStringLiteral("turnPercentages"), turns);
    o.insert(QStringLiteral("inputFlows"), flows);
    return o;
}

} // namespace Tesmo
