/*
 * Writes a network and an optional traffic state as JSON text in a single pass. writeDocument()
 * hands a network to TextWriter, which goes from the root arrays down into each element, and
 * writes a minimal document itself when there is no network. All output goes through one shared
 * JsonTextWriter, so the order of calls is the order of the text. An element's id, name and
 * properties wait sorted in a CommonMembers object and are merged in between its own members. For
 * that to work, an element method must emit its own members in ascending key order and finish with
 * rest().
 */
#include "tesmonetworktextwriter_p.h"

#include "tesmoconnection.h"
#include "tesmocrosswalk.h"
#include "tesmoedge.h"
#include "tesmogranule.h"
#include "tesmonetwork.h"
#include "tesmonetworknames_p.h"
#include "tesmonetworkobjects_p.h"
#include "tesmonode.h"
#include "tesmoptstop.h"
#include "tesmoroute.h"
#include "tesmosignalgroup.h"
#include "tesmostopline.h"
#include "tesmotrafficstate.h"

#include "supportjsontextwriter.h"

#include <QVarLengthArray>

#include <cstring>
#include <initializer_list>

namespace Tesmo {

namespace {

using Support::JsonTextWriter;

// Orders keys by their bytes, and when one is a prefix of the other the shorter comes first: for
// "stop" and "stops" the four common bytes are equal, so 4 < 5 decides. Capitals sort before small
// letters.
bool keyLess(QLatin1String a, QLatin1String b)
{
    const int common = qMin(a.size(), b.size());
    const int order = std::memcmp(a.data(), b.data(), size_t(common));
    return order < 0 || (order == 0 && a.size() < b.size());
}

// The members every element has: its id, its name, the dynamic properties
// that are members of their own (`direct`) and the others as "properties".
// The element's writer interleaves them with its own members in key order:
// before() writes those that come before a key, rest() the remaining ones.
class CommonMembers
{
public:
    // Collects everything up front, so the element must not change between this and rest(). An
    // empty name or an empty set of properties gives no member at all.
    explicit CommonMembers(const NetObject* object, std::initializer_list<const char*> direct = {})
    {
        add(QLatin1String("id"), QJsonValue(object->id()));
        if (!object->objectName().isEmpty())
            add(QLatin1String("name"), QJsonValue(object->objectName()));
        QJsonObject properties;
        // Properties named in `direct` reach the callback and become members beside "id"; the
        // others are gathered in `properties`.
        NetworkObjects::splitProperties(object, direct, &properties,
                                        [this](const char* name, const QJsonValue& value) {
                                            add(QLatin1String(name), value);
                                        });
        if (!properties.isEmpty())
            add(QLatin1String("properties"), properties);
    }

    // The position in m_members only moves forward, so calls must come with ascending keys. With
    // id, name and properties pending, before("position") writes id and name, and a later
    // before("type") writes properties, since "pr" sorts after "po". A member whose key equals
    // `key` stays pending.
    void before(JsonTextWriter& writer, QLatin1String key)
    {
        while (m_next < m_members.size() && keyLess(m_members[m_next].key, key)) {
            writer.member(m_members[m_next].key, m_members[m_next].value);
            ++m_next;
        }
    }
    // Must come before the element's endObject(), or members that sort after its last own key are
    // lost.
    void rest(JsonTextWriter& writer)
    {
        for (; m_next < m_members.size(); ++m_next)
            writer.member(m_members[m_next].key, m_members[m_next].value);
    }

private:
    struct Member
    {
        // Only a pointer and a length, not a copy: the characters must outlive this object.
        QLatin1String key;
        QJsonValue value;
    };

    // Kept in key order; a key given twice keeps the later value, as the
    // library's object does.
    void add(QLatin1String key, const QJsonValue& value)
    {
        // A linear search is enough for a handful of members, and inserting in place saves a sort
        // later.
        int at = 0;
        while (at < m_members.size() && keyLess(m_members[at].key, key))
            ++at;
        if (at < m_members.size() && m_members[at].key == key)
            m_members[at].value = value;
        else
            m_members.insert(at, Member{ key, value });
    }

    // Room for id, name, properties and one direct property without a heap allocation; more
    // members still work.
    QVarLengthArray<Member, 4> m_members;
    // Index of the first member not written yet; those before it are already in the text.
    int m_next = 0;
};

// A point is a two-number array, x first.
void writePoint(JsonTextWriter& writer, const QPointF& p)
{
    writer.beginArray();
    writer.number(p.x());
    writer.number(p.y());
    writer.endArray();
}

// An empty skeleton leaves the member out and flushes nothing; the common members before it then
// wait for the next key or rest().
void writeSkeleton(JsonTextWriter& writer, CommonMembers& common, const GeoPolyline& skeleton)
{
    if (skeleton.isEmpty())
        return;
    common.before(writer, QLatin1String("skeleton"));
    writer.key(QLatin1String("skeleton"));
    writer.beginArray();
    for (const QPointF& p : skeleton)
        writePoint(writer, p);
    writer.endArray();
}

// Only a position of the object's own is written; otherwise the member is left out.
void writePosition(JsonTextWriter& writer, CommonMembers& common, const NetObject* object)
{
    if (!object->hasOwnPosition())
        return;
    common.before(writer, QLatin1String("position"));
    writer.key(QLatin1String("position"));
    writePoint(writer, object->position());
}

// A member of the element after the common members that come before it.
template<typename Value>
void member(JsonTextWriter& writer, CommonMembers& common, const char* key, const Value& value)
{
    const QLatin1String name(key);
    common.before(writer, name);
    writer.member(name, value);
}

// A missing object is written as an explicit null, so the key is present either way.
void idMember(JsonTextWriter& writer, CommonMembers& common, const char* key, const NetObject* object)
{
    const QLatin1String name(key);
    common.before(writer, name);
    writer.key(name);
    if (object)
        writer.number(object->id());
    else
        writer.null();
}

// A member listing object ids, left out when there are none.
void idsMember(JsonTextWriter& writer, CommonMembers& common, const char* key, const QVector<int>& ids)
{
    if (ids.isEmpty())
        return;
    const QLatin1String name(key);
    common.before(writer, name);
    writer.key(name);
    writer.beginArray();
    for (int id : ids)
        writer.number(id);
    writer.endArray();
}

// Keeps the writer by reference and the network by pointer, so both must outlive it. Each element
// method writes exactly one JSON value at the writer's current place, which lets the methods nest
// freely.
class TextWriter
{
public:
    TextWriter(const Network* network, JsonTextWriter& writer)
        : m_network(network), m_objects(network), m_writer(writer) {}

    // The whole document: "connections", "edges", "nodes", "routes",
    // "state", "stops", "version", the members in key order.
    void write(const TrafficState* state);

private:
    void node(const Node* node);
    void granule(const Granule* granule);
    void signalGroup(const SignalGroup* group);
    void crossWalk(const CrossWalk* walk);
    void connection(const Connection* connection);
    void edge(const Edge* edge);
    void lane(const Lane* lane);
    void line(const Stopline* line);
    void stop(const PtStop* stop);
    void route(const Route* route);

    const Network* m_network;
    NetworkObjects m_objects;
    JsonTextWriter& m_writer;
};

void TextWriter::write(const TrafficState* state)
{
    JsonTextWriter& w = m_writer;
    w.beginObject();
    // Loose connections and loose stops are left out when there are none, whereas edges, nodes and
    // routes are written even as empty arrays.
    if (!m_objects.looseConnections().isEmpty()) {
        w.key(QLatin1String("connections"));
        w.beginArray();
        // The first callback writes the members one by one, the second builds the same element as
        // a library object. Elements nested inside are written within the first callback and need
        // no pair of their own.
        for (const Connection* c : m_objects.looseConnections())
            w.element("connection", [&](JsonTextWriter&) { connection(c); },
                      [&] { return m_objects.connection(c); });
        w.endArray();
    }
    w.key(QLatin1String("edges"));
    w.beginArray();
    for (const Edge* e : m_network->edges())
        w.element("edge", [&](JsonTextWriter&) { edge(e); }, [&] { return m_objects.edge(e); });
    w.endArray();
    w.key(QLatin1String("nodes"));
    w.beginArray();
    for (const Node* n : m_network->nodes())
        w.element("node", [&](JsonTextWriter&) { node(n); }, [&] { return m_objects.node(n); });
    w.endArray();
    w.key(QLatin1String("routes"));
    w.beginArray();
    for (const Route* r : m_network->routes())
        w.element("route", [&](JsonTextWriter&) { route(r); }, [&] { return m_objects.route(r); });
    w.endArray();
    // The root has no CommonMembers, so its key order rests on the order of these blocks: "state"
    // goes before "stops" because 'a' sorts before 'o'.
    if (state)
        w.member(QLatin1String("state"), QJsonValue(NetworkObjects::state(state)));
    if (!m_objects.looseStops().isEmpty()) {
        w.key(QLatin1String("stops"));
        w.beginArray();
        for (const PtStop* s : m_objects.looseStops())
            w.element("stop", [&](JsonTextWriter&) { stop(s); }, [&] { return m_objects.stop(s); });
        w.endArray();
    }
    w.member(QLatin1String("version"), 1);
    w.endObject();
}

void TextWriter::node(const Node* n)
{
    JsonTextWriter& w = m_writer;
    CommonMembers common(n);
    QVarLengthArray<const CrossWalk*, 8> walks;
    QVarLengthArray<const Connection*, 32> connections;
    // Children are sorted into lists first, because whether a key is written at all depends on
    // there being something to put under it. Connections that writable() rejects are skipped.
    for (QObject* child : n->children()) {
        if (const CrossWalk* walk = qobject_cast<const CrossWalk*>(child))
            walks.append(walk);
        else if (const Connection* c = qobject_cast<const Connection*>(child);
                 c && NetworkObjects::writable(c))
            connections.append(c);
    }
    w.beginObject();
    if (!connections.isEmpty()) {
        common.before(w, QLatin1String("connections"));
        w.key(QLatin1String("connections"));
        w.beginArray();
        for (const Connection* c : connections)
            connection(c);
        w.endArray();
    }
    if (!walks.isEmpty()) {
        common.before(w, QLatin1String("crossWalks"));
        w.key(QLatin1String("crossWalks"));
        w.beginArray();
        for (const CrossWalk* walk : walks)
            crossWalk(walk);
        w.endArray();
    }
    // A granule is written only under the node that is its parent, so a node that merely refers to
    // one does not repeat it.
    if (n->granule() && n->granule()->parent() == n) {
        common.before(w, QLatin1String("granule"));
        w.key(QLatin1String("granule"));
        granule(n->granule());
    }
    writePosition(w, common, n);
    common.before(w, QLatin1String("type"));
    w.key(QLatin1String("type"));
    // A type without a name is kept as its number instead of being lost.
    const QString type = NetworkNames::nodeTypeName(n->type());
    if (type.isEmpty())
        w.number(int(n->type()));
    else
        w.string(type);
    common.rest(w);
    w.endObject();
}

void TextWriter::granule(const Granule* g)
{
    JsonTextWriter& w = m_writer;
    CommonMembers common(g);
    w.beginObject();
    writePosition(w, common, g);
    // findChildren() searches recursively, so groups deeper than direct children are included too.
    const QList<SignalGroup*> groups = g->findChildren<SignalGroup*>();
    if (!groups.isEmpty()) {
        common.before(w, QLatin1String("signalGroups"));
        w.key(QLatin1String("signalGroups"));
        w.beginArray();
        for (const SignalGroup* group : groups)
            signalGroup(group);
        w.endArray();
    }
    member(w, common, "tlId", g->tlId());
    common.rest(w);
    w.endObject();
}

void TextWriter::signalGroup(const SignalGroup* group)
{
    JsonTextWriter& w = m_writer;
    CommonMembers common(group);
    w.beginObject();
    idsMember(w, common, "connections", m_objects.connectionIds(group));
    idsMember(w, common, "crossWalks", m_objects.crossWalkIds(group));
    // The group's tlId() goes under "number", while a granule's goes under "tlId".
    member(w, common, "number", group->tlId());
    common.rest(w);
    w.endObject();
}

void TextWriter::crossWalk(const CrossWalk* walk)
{
    JsonTextWriter& w = m_writer;
    CommonMembers common(walk);
    w.beginObject();
    if (walk->hasOwnLength())
        member(w, common, "length", walk->length());
    writeSkeleton(w, common, walk->polyline());
    member(w, common, "speed", walk->maxSpeed());
    common.rest(w);
    w.endObject();
}

// Both from() and to() are dereferenced here, so neither may be null.
void TextWriter::connection(const Connection* c)
{
    JsonTextWriter& w = m_writer;
    CommonMembers common(c);
    w.beginObject();
    common.before(w, QLatin1String("direction"));
    w.key(QLatin1String("direction"));
    // As with node types, a direction without a name is written as its number.
    const QString direction = NetworkNames::directionName(c->direction());
    if (direction.isEmpty())
        w.number(c->direction());
    else
        w.string(direction);
    // The end lane is written only when it differs from the lane of to(); the start lane follows
    // the same rule with from(). A null end lane where to() has a lane also differs, and comes out
    // as null.
    if (c->endLane() != c->to()->lane())
        idMember(w, common, "endLane", c->endLane());
    member(w, common, "from", c->from()->id());
    if (c->hasOwnLength())
        member(w, common, "length", c->length());
    writeSkeleton(w, common, c->polyline());
    member(w, common, "speed", c->maxSpeed());
    if (c->startLane() != c->from()->lane())
        idMember(w, common, "startLane", c->startLane());
    member(w, common, "to", c->to()->id());
    member(w, common, "turnRadius", c->turnRadius());
    common.rest(w);
    w.endObject();
}

void TextWriter::edge(const Edge* e)
{
    JsonTextWriter& w = m_writer;
    CommonMembers common(e);
    w.beginObject();
    idMember(w, common, "end", e->end());
    // "lanes" is written even when the edge has none, unlike "routes", which idsMember() leaves
    // out when empty.
    common.before(w, QLatin1String("lanes"));
    w.key(QLatin1String("lanes"));
    w.beginArray();
    for (const Lane* l : e->lanes())
        lane(l);
    w.endArray();
    idsMember(w, common, "routes", m_objects.routeIds(e));
    writeSkeleton(w, common, e->carriagewaySkeleton());
    // A slope of exactly zero is left out.
    if (e->slope() != 0.0)
        member(w, common, "slope", e->slope());
    idMember(w, common, "start", e->start());
    common.rest(w);
    w.endObject();
}

void TextWriter::lane(const Lane* l)
{
    JsonTextWriter& w = m_writer;
    // "lane_group" sorts between "id" and "length", so it is written ahead of the lane's own
    // length.
    CommonMembers common(l, { "lane_group" });
    w.beginObject();
    if (l->hasOwnEndNode())
        idMember(w, common, "endNode", l->endNode());
    if (l->hasOwnLength())
        member(w, common, "length", l->length());
    writeSkeleton(w, common, l->polyline());
    member(w, common, "speed", l->maxSpeed());
    // "startLine", "stopLine" and "stops" must stay in this order: after "stop", the capital 'L'
    // sorts before the small 's'.
    common.before(w, QLatin1String("startLine"));
    w.key(QLatin1String("startLine"));
    line(l->startline());
    common.before(w, QLatin1String("stopLine"));
    w.key(QLatin1String("stopLine"));
    line(l->stopline());
    QVarLengthArray<const PtStop*, 2> stops;
    for (QObject* child : l->children()) {
        if (const PtStop* s = qobject_cast<const PtStop*>(child))
            stops.append(s);
    }
    if (!stops.isEmpty()) {
        common.before(w, QLatin1String("stops"));
        w.key(QLatin1String("stops"));
        w.beginArray();
        for (const PtStop* s : stops)
            stop(s);
        w.endArray();
    }
    common.before(w, QLatin1String("vehicles"));
    w.member(QLatin1String("vehicles"), QJsonValue(NetworkObjects::vehicles(l->allowed())));
    member(w, common, "width", l->width());
    common.rest(w);
    w.endObject();
}

void TextWriter::line(const Stopline* line)
{
    JsonTextWriter& w = m_writer;
    // A lane without this line still gets the key, with null as its value.
    if (!line) {
        w.null();
        return;
    }
    CommonMembers common(line);
    w.beginObject();
    // Only lines in the StopLine role carry "marked".
    if (line->role() == Stopline::StopLine)
        member(w, common, "marked", line->isMarked());
    writePosition(w, common, line);
    common.rest(w);
    w.endObject();
}

void TextWriter::stop(const PtStop* s)
{
    JsonTextWriter& w = m_writer;
    // Both direct properties sort after "position", so rest() writes them, behind "properties".
    CommonMembers common(s, { "timeStop", "tramDeviation" });
    w.beginObject();
    member(w, common, "distance", s->distance());
    writePosition(w, common, s);
    common.rest(w);
    w.endObject();
}

void TextWriter::route(const Route* r)
{
    JsonTextWriter& w = m_writer;
    // The order of this list does not matter, as add() sorts: the result is id, name, number,
    // properties, speed, tramSchedule, all of them ahead of "vehicles".
    CommonMembers common(r, { "number", "tramSchedule", "speed" });
    w.beginObject();
    common.before(w, QLatin1String("vehicles"));
    w.member(QLatin1String("vehicles"), QJsonValue(NetworkObjects::vehicles(r->allowedVehicles())));
    common.rest(w);
    w.endObject();
}

} // namespace

namespace {

// Shared by both write() overloads, so text in memory and text on a device have the same members.
// Without a network only the state, if given, and the version are written.
void writeDocument(const Network* network, const TrafficState* state, JsonTextWriter& writer)
{
    if (network) {
        TextWriter(network, writer).write(state);
        return;
    }
    writer.beginObject();
    if (state)
        writer.member(QLatin1String("state"), QJsonValue(NetworkObjects::state(state)));
    writer.member(QLatin1String("version"), 1);
    writer.endObject();
}

} // namespace

QByteArray NetworkTextWriter::write(const Network* network, const TrafficState* state)
{
    JsonTextWriter writer(64 * 1024);
    writeDocument(network, state, writer);
    return writer.takeDocument();
}

bool NetworkTextWriter::write(const Network* network, const TrafficState* state, QIODevice* device,
                              QString* error)
{
    JsonTextWriter writer(device);
    writeDocument(network, state, writer);
    // The result is known only after finish(), so the error text is read after it. On success
    // `*error` is cleared; `error` itself may be null.
    const bool ok = writer.finish();
    if (error)
        *error = ok ? QString() : writer.errorString();
    return ok;
}

} // namespace Tesmo
