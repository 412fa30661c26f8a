#include "tesmonetworkwriter_p.h"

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
#include <QJsonDocument>
#include <QSet>

#include <cmath>
#include <initializer_list>

namespace Tesmo {

namespace {

QJsonArray point(const QPointF& p)
{
    return QJsonArray{p.x(), p.y()};
}

QJsonArray points(const GeoPolyline& line)
{
    QJsonArray result;
    for (const QPointF& p : line)
        result.append(point(p));
    return result;
}

QJsonArray vehicles(Lane::VehicleClasses classes)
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
            rest &= ~entry.flag;
        }
    }
    if (rest)
        names.append(double(rest)); // classes without a name keep their flags
    return names;
}

// A property value as JSON; false for values JSON cannot hold.
bool propertyValue(const QVariant& value, QJsonValue* out)
{
    if (value.type() == QVariant::Double && !std::isfinite(value.toDouble()))
        return false;
    *out = QJsonValue::fromVariant(value);
    return !out->isNull() && !out->isUndefined();
}

// Id, name and dynamic properties; the properties named in `direct` become
// members of their own, the others go into "properties".
QJsonObject common(const NetObject* object, std::initializer_list<const char*> direct = {})
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), object->id());
    if (!object->objectName().isEmpty())
        o.insert(QStringLiteral("name"), object->objectName());
    QJsonObject properties;
    const QList<QByteArray> names = object->dynamicPropertyNames();
    for (const QByteArray& name : names) {
        if (name.startsWith("_q_"))
            continue; // Qt's own bookkeeping
        QJsonValue value;
        if (!propertyValue(object->property(name.constData()), &value))
            continue;
        bool isDirect = false;
        for (const char* key : direct)
            isDirect = isDirect || name == key;
        if (isDirect)
            o.insert(QString::fromUtf8(name), value);
        else
            properties.insert(QString::fromUtf8(name), value);
    }
    if (!properties.isEmpty())
        o.insert(QStringLiteral("properties"), properties);
    return o;
}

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

QJsonValue idOf(const NetObject* object)
{
    return object ? QJsonValue(object->id()) : QJsonValue(QJsonValue::Null);
}

class Writer
{
public:
    explicit Writer(const Network* network) : m_network(network) {}
    QJsonObject document();

private:
    QJsonObject node(const Node* node);
    QJsonObject granule(const Granule* granule);
    QJsonObject signalGroup(const SignalGroup* group);
    QJsonObject crossWalk(const CrossWalk* walk);
    QJsonObject connection(const Connection* connection);
    QJsonObject edge(const Edge* edge);
    QJsonObject lane(const Lane* lane);
    QJsonValue line(const Stopline* line);
    QJsonObject stop(const PtStop* stop);
    QJsonObject route(const Route* route);

    // A connection needs both of its lines; one that lost a line is left out.
    static bool writable(const Connection* c) { return c->from() && c->to(); }

    const Network* m_network;
    QSet<const Connection*> m_written;
};

QJsonObject Writer::document()
{
    QJsonObject root;
    root.insert(QStringLiteral("version"), 1);

    // Connections below a junction are written with it; others at the top.
    QJsonArray looseConnections;
    const QList<Connection*> allConnections = m_network->findChildren<Connection*>();
    QList<const Connection*> loose;
    for (const Connection* c : allConnections) {
        if (!writable(c))
            continue;
        m_written.insert(c);
        const Node* parent = qobject_cast<const Node*>(c->parent());
        if (!parent || parent->parent() != m_network)
            loose.append(c);
    }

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

    for (const Connection* c : qAsConst(loose))
        looseConnections.append(connection(c));
    if (!looseConnections.isEmpty())
        root.insert(QStringLiteral("connections"), looseConnections);

    // Stops that do not lie on a lane of one of the edges written above.
    QJsonArray looseStops;
    for (const PtStop* s : m_network->findChildren<PtStop*>()) {
        const Lane* lane = qobject_cast<const Lane*>(s->parent());
        if (!lane || !lane->edge() || lane->edge()->parent() != m_network)
            looseStops.append(stop(s));
    }
    if (!looseStops.isEmpty())
        root.insert(QStringLiteral("stops"), looseStops);
    return root;
}

QJsonObject Writer::node(const Node* n)
{
    QJsonObject o = common(n);
    const QString type = NetworkNames::nodeTypeName(n->type());
    o.insert(QStringLiteral("type"), type.isEmpty() ? QJsonValue(int(n->type())) : QJsonValue(type));
    insertPosition(o, n);
    if (n->granule() && n->granule()->parent() == n)
        o.insert(QStringLiteral("granule"), granule(n->granule()));
    QJsonArray walks;
    QJsonArray connections;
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

QJsonObject Writer::granule(const Granule* g)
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

QJsonObject Writer::signalGroup(const SignalGroup* group)
{
    QJsonObject o = common(group);
    o.insert(QStringLiteral("number"), group->tlId());
    QJsonArray connections;
    for (const Connection* c : group->connections()) {
        if (m_written.contains(c))
            connections.append(c->id());
    }
    QJsonArray walks;
    for (const CrossWalk* w : group->crossWalks()) {
        const Node* junction = w->junction();
        if (junction && junction->parent() == m_network && w->parent() == junction)
            walks.append(w->id());
    }
    if (!connections.isEmpty())
        o.insert(QStringLiteral("connections"), connections);
    if (!walks.isEmpty())
        o.insert(QStringLiteral("crossWalks"), walks);
    return o;
}

QJsonObject Writer::crossWalk(const CrossWalk* w)
{
    QJsonObject o = common(w);
    insertSkeleton(o, w->polyline());
    if (w->hasOwnLength())
        o.insert(QStringLiteral("length"), w->length());
    o.insert(QStringLiteral("speed"), w->maxSpeed());
    return o;
}

QJsonObject Writer::connection(const Connection* c)
{
    QJsonObject o = common(c);
    o.insert(QStringLiteral("from"), c->from()->id());
    o.insert(QStringLiteral("to"), c->to()->id());
    if (c->startLane() != c->from()->lane())
        o.insert(QStringLiteral("startLane"), idOf(c->startLane()));
    if (c->endLane() != c->to()->lane())
        o.insert(QStringLiteral("endLane"), idOf(c->endLane()));
    const QString direction = NetworkNames::directionName(c->direction());
    o.insert(QStringLiteral("direction"),
             direction.isEmpty() ? QJsonValue(c->direction()) : QJsonValue(direction));
    o.insert(QStringLiteral("turnRadius"), c->turnRadius());
    if (c->hasOwnLength())
        o.insert(QStringLiteral("length"), c->length());
    o.insert(QStringLiteral("speed"), c->maxSpeed());
    insertSkeleton(o, c->polyline());
    return o;
}

QJsonObject Writer::edge(const Edge* e)
{
    QJsonObject o = common(e);
    o.insert(QStringLiteral("start"), idOf(e->start()));
    o.insert(QStringLiteral("end"), idOf(e->end()));
    insertSkeleton(o, e->carriagewaySkeleton());
    if (e->slope() != 0.0)
        o.insert(QStringLiteral("slope"), e->slope());
    QJsonArray lanes;
    for (const Lane* l : e->lanes())
        lanes.append(lane(l));
    o.insert(QStringLiteral("lanes"), lanes);
    QJsonArray routes;
    for (const NetObject* attached : e->attachedObjects()) {
        const Route* r = qobject_cast<const Route*>(attached);
        if (r && r->parent() == m_network)
            routes.append(r->id());
    }
    if (!routes.isEmpty())
        o.insert(QStringLiteral("routes"), routes);
    return o;
}

QJsonObject Writer::lane(const Lane* l)
{
    QJsonObject o = common(l, {"lane_group"});
    o.insert(QStringLiteral("width"), l->width());
    o.insert(QStringLiteral("speed"), l->maxSpeed());
    o.insert(QStringLiteral("vehicles"), vehicles(l->allowed()));
    if (l->hasOwnLength())
        o.insert(QStringLiteral("length"), l->length());
    insertSkeleton(o, l->polyline());
    o.insert(QStringLiteral("startLine"), line(l->startline()));
    o.insert(QStringLiteral("stopLine"), line(l->stopline()));
    if (l->hasOwnEndNode())
        o.insert(QStringLiteral("endNode"), idOf(l->endNode()));
    QJsonArray stops;
    for (QObject* child : l->children()) {
        if (const PtStop* s = qobject_cast<const PtStop*>(child))
            stops.append(stop(s));
    }
    if (!stops.isEmpty())
        o.insert(QStringLiteral("stops"), stops);
    return o;
}

QJsonValue Writer::line(const Stopline* line)
{
    if (!line)
        return QJsonValue(QJsonValue::Null);
    QJsonObject o = common(line);
    insertPosition(o, line);
    if (line->role() == Stopline::StopLine)
        o.insert(QStringLiteral("marked"), line->isMarked());
    return o;
}

QJsonObject Writer::stop(const PtStop* s)
{
    QJsonObject o = common(s, {"timeStop", "tramDeviation"});
    o.insert(QStringLiteral("distance"), s->distance());
    insertPosition(o, s);
    return o;
}

QJsonObject Writer::route(const Route* r)
{
    QJsonObject o = common(r, {"number", "tramSchedule", "speed"});
    o.insert(QStringLiteral("vehicles"), vehicles(r->allowedVehicles()));
    return o;
}

} // namespace

QJsonObject NetworkWriter::stateObject(const TrafficState* state)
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

QByteArray NetworkWriter::write(const Network* network, const TrafficState* state, bool compact)
{
    QJsonObject root;
    if (network)
        root = Writer(network).document();
    else
        root.insert(QStringLiteral("version"), 1);
    if (state)
        root.insert(QStringLiteral("state"), stateObject(state));
    return QJsonDocument(root).toJson(compact ? QJsonDocument::Compact : QJsonDocument::Indented);
}

} // namespace Tesmo
