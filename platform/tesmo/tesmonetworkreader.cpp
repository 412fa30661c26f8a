/*
 * Builds a network of objects from JSON text, together with the traffic state stored beside it.
 * read() parses the text, and readNetwork() then goes over the document in several passes: the
 * first makes nodes, edges, lanes, routes and stops, the next gives ids to lines that came without
 * one, and the later ones make the connections and join signal groups and edges to what they name
 * by id. The later passes walk the same JSON arrays again and find the objects made earlier by
 * position in m_nodes, m_edges and m_groups, so those lists must follow file order and be empty at
 * the start. A method that returns false has put its message into m_cursor, whose scopes record
 * the place in the document, and its callers just pass the false on.
 */
#include "tesmonetworkreader_p.h"

#include "tesmoconnection.h"
#include "tesmocrosswalk.h"
#include "tesmoedge.h"
#include "tesmogranule.h"
#include "tesmojsontextlimit_p.h"
#include "tesmonetwork.h"
#include "tesmonetworkidscan_p.h"
#include "tesmonetworknames_p.h"
#include "tesmoquietchildren_p.h"
#include "tesmonode.h"
#include "tesmoptstop.h"
#include "tesmoroute.h"
#include "tesmosignalgroup.h"
#include "tesmotrafficstate.h"
#include "tesmotrafficstatereader_p.h"

#include <QCoreApplication>
#include <QJsonParseError>

#include <cmath>
#include <memory>

namespace Tesmo {

// Looks messages up in one fixed translation context, whichever class reports them. Placeholders
// such as %1 are filled by the caller afterwards, so the text handed in must be the unfilled
// literal.
static QString tr(const char* text)
{
    return QCoreApplication::translate("Tesmo::NetworkFile", text);
}

using Scope = JsonCursor::Scope;

// The members each kind of object may have. Every list begins with "id",
// "name" and "properties", which readCommon() reads for all of them.
enum CommonKey { Id, Name, Properties };
static const JsonMembers::Keys nodeKeys{"id", "name", "properties", "type", "position", "granule",
                                        "connections", "crossWalks"};
// The values are positions in nodeKeys: "type" is the fourth key, so NodeType is 3 and the others
// count up from there. A key added to or moved in a list needs the same change in its enum; this
// holds for each pair below.
enum NodeKey { NodeType = 3, NodePosition, NodeGranule, NodeConnections, NodeCrossWalks };
static const JsonMembers::Keys granuleKeys{"id", "name", "properties", "tlId", "position",
                                           "signalGroups"};
enum GranuleKey { GranuleTlId = 3, GranulePosition, GranuleSignalGroups };
static const JsonMembers::Keys signalGroupKeys{"id", "name", "properties", "number", "connections",
                                               "crossWalks"};
// "connections" and "crossWalks" are in the list so that the first pass accepts them, but have no
// value here because readSignalGroupRefs() reads them by name later.
enum SignalGroupKey { GroupNumber = 3 };
static const JsonMembers::Keys crossWalkKeys{"id", "name", "properties", "skeleton", "length",
                                             "speed"};
enum CrossWalkKey { WalkSkeleton = 3, WalkLength, WalkSpeed };
static const JsonMembers::Keys edgeKeys{"id", "name", "properties", "start", "end", "skeleton",
                                        "slope", "lanes", "routes"};
enum EdgeKey { EdgeStart = 3, EdgeEnd, EdgeSkeleton, EdgeSlope, EdgeLanes, EdgeRoutes };
static const JsonMembers::Keys laneKeys{"id", "name", "properties", "width", "vehicles", "speed",
                                        "length", "skeleton", "startLine", "stopLine", "endNode",
                                        "stops", "lane_group"};
enum LaneKey {
    LaneWidth = 3, LaneVehicles, LaneSpeed, LaneLength, LaneSkeleton, LaneStartLine, LaneStopLine,
    LaneEndNode, LaneStops, LaneGroup
};
static const JsonMembers::Keys stopLineKeys{"id", "name", "properties", "position", "marked"};
static const JsonMembers::Keys startLineKeys{"id", "name", "properties", "position"};
// Serves both line lists. startLineKeys ends at "position", so LineMarked (4) lies outside it and
// may be used for stop lines only.
enum LineKey { LinePosition = 3, LineMarked };
static const JsonMembers::Keys stopKeys{"id", "name", "properties", "distance", "position",
                                        "timeStop", "tramDeviation"};
enum StopKey { StopDistance = 3, StopPosition, StopTimeStop, StopTramDeviation };
static const JsonMembers::Keys routeKeys{"id", "name", "properties", "vehicles", "number",
                                         "tramSchedule", "speed"};
// The last three are not passed to setters: readRoute() hands them to readCommon(), which stores
// them as dynamic properties of the route.
enum RouteKey { RouteVehicles = 3, RouteNumber, RouteTramSchedule, RouteSpeed };
static const JsonMembers::Keys connectionKeys{"id", "name", "properties", "from", "to",
                                              "startLane", "endLane", "direction", "turnRadius",
                                              "length", "speed", "skeleton"};
enum ConnectionKey {
    ConnectionFrom = 3, ConnectionTo, ConnectionStartLane, ConnectionEndLane, ConnectionDirection,
    ConnectionTurnRadius, ConnectionLength, ConnectionSpeed, ConnectionSkeleton
};

NetworkReader::NetworkReader(const QString& fileName)
    : m_cursor(fileName)
{
}

// Sets *root only after the syntax, the kind of the root value and the text limits have passed, in
// that order, since the later checks need a parsed document.
bool NetworkReader::parseDocument(JsonCursor& cursor, const QByteArray& json, JsonDocument* document,
                                  JsonObject* root)
{
    QJsonParseError parseError;
    if (!document->parse(json, &parseError, cursor.fileName())) {
        const int offset = qBound(0, parseError.offset, json.size());
        int line = 1;
        int lineStart = 0;
        for (int i = 0; i < offset; ++i) {
            if (json.at(i) == '\n') {
                ++line;
                lineStart = i + 1;
            }
        }
        return cursor.fail(tr("JSON syntax error at line %1, column %2 (offset %3): %4")
                               .arg(line).arg(offset - lineStart + 1).arg(offset)
                               .arg(parseError.errorString()));
    }
    if (!document->root().isObject())
        return cursor.fail(tr("the document must be a JSON object"));
    if (!JsonTextLimit::check(cursor, json, document->root()))
        return false;
    *root = document->root().toObject();
    return true;
}

// The caller owns the returned network and the object put into *state. On failure the result is
// null and *state stays null too, because it is cleared before anything can go wrong. `state` may
// be null if the caller does not want the traffic state.
Network* NetworkReader::read(const QByteArray& json, TrafficState** state)
{
    if (state)
        *state = nullptr;
    JsonDocument document;
    JsonObject root;
    if (!parseDocument(m_cursor, json, &document, &root))
        return nullptr;
    // lookUp() searches the raw document through this when an id is not found among the network's
    // objects.
    m_root = root;

    std::unique_ptr<Network> network(new Network);
    // The methods below build into this plain pointer while the unique_ptr keeps ownership, so
    // each early return deletes the half-built network.
    m_network = network.get();
    // Nobody holds the network before it is returned.
    QuietChildren quiet;
    // Nearly every object of the file becomes an indexed object.
    m_network->reserveIds(document.objectCount());
    if (!readNetwork(root))
        return nullptr;

    // Declared after the network, so on an early return it is destroyed first, while the network
    // it was read against still exists. It is read last because its reader is given the finished
    // network.
    std::unique_ptr<TrafficState> trafficState;
    JsonObject stateObject;
    bool hasState = root.contains(QLatin1String("state"));
    if (hasState) {
        if (!m_cursor.object(root, "state", &stateObject))
            return nullptr;
        trafficState.reset(new TrafficState);
        Scope scope(m_cursor, "state");
        if (!TrafficStateReader::read(m_cursor, stateObject, network.get(), trafficState.get()))
            return nullptr;
    }
    // Without a "state" member this stores null. If the caller passed no pointer, the state has
    // still been read and checked, and is dropped at the end of the function.
    if (state)
        *state = trafficState.release();
    return network.release();
}

template<typename Read>
bool NetworkReader::eachObject(const JsonObject& o, const char* key, Read read)
{
    JsonArray items;
    if (!m_cursor.array(o, key, &items))
        return false;
    return eachItem(items, key, read);
}

// The same loop for an object whose members are already sorted into a JsonMembers; the key's name
// for error messages then comes from the key list.
template<typename Read>
bool NetworkReader::eachObject(const JsonMembers& m, int k, Read read)
{
    JsonArray items;
    if (!m_cursor.array(m, k, &items))
        return false;
    return eachItem(items, m.name(k), read);
}

// Stops at the first item that is not an object or that `read` refuses. The two nested scopes put
// the key and the index of the item into the path of an error, so `read` need not know where it
// is.
template<typename Read>
bool NetworkReader::eachItem(const JsonArray& items, const char* key, Read read)
{
    Scope scope(m_cursor, key);
    for (int i = 0; i < items.count(); ++i) {
        Scope item(m_cursor, i);
        JsonObject object;
        if (!m_cursor.toObject(items.at(i), &object) || !read(object))
            return false;
    }
    return true;
}

// The order of the passes is fixed by what each one looks up. Edges resolve their end nodes at
// once, so nodes come before them; connections need the lines of the lanes; signal groups need the
// connections. References from one kind of object to a later kind are therefore left to a second
// walk.
bool NetworkReader::readNetwork(const JsonObject& root)
{
    if (!m_cursor.onlyMembers(root, {"version", "nodes", "edges", "routes", "connections",
                                     "stops", "state"}))
        return false;
    // Starts at the one accepted value, so a document that leaves it untouched passes the check
    // below.
    int version = 1;
    if (!m_cursor.integer(root, "version", &version))
        return false;
    if (version != 1)
        return m_cursor.failAt("version", tr("%1 is not supported (only 1)").arg(version));

    // Objects that are referred to only by id come first; lines without an
    // id then take ids above every explicit one; the connections, which
    // need the lines, and the remaining references come last.
    if (!eachObject(root, "nodes", [this](const JsonObject& o) { return readNode(o); })
        || !eachObject(root, "edges", [this](const JsonObject& o) { return readEdge(o); })
        || !eachObject(root, "routes", [this](const JsonObject& o) { return readRoute(o); })
        || !eachObject(root, "stops",
                       [this](const JsonObject& o) { return readStop(o, m_network); }))
        return false;

    // Connections are made later, but their ids are explicit ids too. Only
    // lines without an id need the largest of them.
    qint64 largest = m_network->maxId();
    // Raises `largest` to the highest connection id without reporting errors. An id that is no
    // integer is passed over here and is refused later, when readConnection() calls newId().
    // Without this scan a generated line id could take a number that a connection further on
    // claims as its own.
    auto scanConnections = [&largest](const JsonValue& connections) {
        const JsonArray items = connections.toArray();
        for (const JsonValue& item : items) {
            const JsonValue id = item.toObject().value(QLatin1String("id"));
            const double number = id.toDouble();
            if (id.isDouble() && JsonCursor::isInt(number))
                largest = qMax(largest, static_cast<qint64>(number));
        }
    };
    // Connections stand in two places, inside their node and at the top of the document, and both
    // have to be scanned.
    if (!m_pendingLines.isEmpty()) {
        for (const JsonValue& node : root.value(QLatin1String("nodes")).toArray())
            scanConnections(node.toObject().value(QLatin1String("connections")));
        scanConnections(root.value(QLatin1String("connections")));
    }

    // With 40 as the highest id in the network and a connection 57 still to come, the first
    // pending line gets 58, the next 59. The counter is 64 bits wide so that going one past the
    // largest int is seen by the check below instead of overflowing.
    qint64 nextId = largest + 1;
    // Drafts are in file order, edge by edge and lane by lane, with a lane's start line before its
    // stop line, so the same document gives the same ids each time.
    for (const LineDraft& draft : qAsConst(m_pendingLines)) {
        if (nextId > 2147483647) {
            return m_cursor.fail(tr("no id is left for the start and stop lines without one"));
        }
        makeLine(draft, static_cast<int>(nextId++));
    }
    m_pendingLines.clear();

    // Counts along with the second walk over "nodes". readNode() appended one entry for each item
    // of that array, so item n belongs to m_nodes.at(n).
    int nodeIndex = 0;
    if (!eachObject(root, "nodes", [this, &nodeIndex](const JsonObject& o) {
            Node* node = m_nodes.at(nodeIndex++);
            return eachObject(o, "connections",
                              [this, node](const JsonObject& c) { return readConnection(c, node); });
        }))
        return false;
    if (!eachObject(root, "connections",
                    [this](const JsonObject& c) { return readConnection(c, m_network); }))
        return false;

    // Runs on across the nodes and does not restart at each one, because m_groups is one flat
    // list. If the first granule has two groups and the next has one, they are entries 0, 1 and 2.
    int groupIndex = 0;
    if (!eachObject(root, "nodes", [this, &groupIndex](const JsonObject& o) {
            JsonObject granule;
            if (!o.contains(QLatin1String("granule")))
                return true;
            granule = o.value(QLatin1String("granule")).toObject();
            Scope scope(m_cursor, "granule");
            // The index is captured by reference through both lambdas; a copy would start again at
            // the same group for each granule.
            return eachObject(granule, "signalGroups", [this, &groupIndex](const JsonObject& g) {
                return readSignalGroupRefs(g, m_groups.at(groupIndex++));
            });
        }))
        return false;

    int edgeIndex = 0;
    return eachObject(root, "edges", [this, &edgeIndex](const JsonObject& o) {
        return readEdgeRoutes(o, m_edges.at(edgeIndex++));
    });
}

// Reads the required id and checks that it is free. Callers create the object right after this and
// before they read its children, so a child that repeats its parent's id is refused as a
// duplicate.
bool NetworkReader::newId(const JsonMembers& m, int* id)
{
    return m_cursor.integer(m, Id, id, true) && unusedId(*id);
}

// Sees just the objects made so far, so of two objects with the same id the one read later gets
// the error, and the message names the earlier one.
bool NetworkReader::unusedId(int id)
{
    if (const NetObject* holder = m_network->findObject(id))
        return m_cursor.failAt("id", tr("duplicate id %1 (already used by %2)").arg(id).arg(holder->printableName()));
    return true;
}

// Collects into a list instead of setting properties directly, because a line may have no object
// yet when its members are read, and so that a bad name is found before anything is applied.
bool NetworkReader::readProperties(const JsonMembers& m, QList<QPair<QByteArray, QVariant>>* out,
                                   std::initializer_list<int> directProperties)
{
    JsonObject properties;
    if (!m_cursor.object(m, Properties, &properties))
        return false;
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        if (it.key().isEmpty()) {
            Scope scope(m_cursor, "properties");
            return m_cursor.fail(tr("a property name must not be empty"));
        }
        out->append(qMakePair(it.key().toUtf8(), JsonCursor::toVariant(it.value())));
    }
    // Appended after the contents of "properties", so a direct member wins when the list is
    // applied in order: a route with "number" 5 in "properties" and 7 as its own member ends up
    // with 7.
    for (int k : directProperties) {
        if (m.has(k))
            out->append(qMakePair(QByteArray(m.name(k)), JsonCursor::toVariant(m.value(k))));
    }
    return true;
}

// Reads what the kinds of object have in common, except the id, which the caller needs earlier to
// construct the object. `directProperties` holds positions of members that are kept as dynamic
// properties under their own key.
bool NetworkReader::readCommon(const JsonMembers& m, QObject* object,
                               std::initializer_list<int> directProperties)
{
    // Most objects of a city have neither a name nor properties: nothing to
    // read, check or give them.
    bool any = m.has(Name) || m.has(Properties);
    for (int k : directProperties)
        any = any || m.has(k);
    if (!any)
        return true;
    QString name;
    if (!m_cursor.text(m, Name, &name))
        return false;
    // Naming an object gives it an extra record even for an empty name; a
    // whole city has hundreds of thousands of unnamed objects.
    if (!name.isEmpty())
        object->setObjectName(name);
    if (!m.has(Properties)) {
        // Only members read as properties (a lane's "lane_group"): nothing
        // to check first, so they go straight onto the object.
        for (int k : directProperties) {
            if (m.has(k))
                object->setProperty(m.name(k), JsonCursor::toVariant(m.value(k)));
        }
        return true;
    }
    // Gathered in full first: if one of the names is refused, the object has received none of
    // them.
    QList<QPair<QByteArray, QVariant>> properties;
    if (!readProperties(m, &properties, directProperties))
        return false;
    for (const auto& property : qAsConst(properties))
        object->setProperty(property.first.constData(), property.second);
    return true;
}

// Finds an object of whatever type by id; *out is null when there is none. `kind` is an
// untranslated phrase such as "a node", used for the message alone. The caller opens the scope,
// since the value does not know its own key.
bool NetworkReader::lookUp(const JsonValue& value, const char* kind, NetObject** out)
{
    int id = 0;
    if (!m_cursor.toInt(value, &id))
        return false;
    *out = m_network->findObject(id);
    if (*out)
        return true;
    // The id may still belong to something in the document that has not been built at this stage,
    // for example a connection named as the "start" of an edge. Saying what holds the id helps
    // more than saying that it does not exist.
    const QString holder = NetworkIdScan::holder(m_root, id);
    if (!holder.isEmpty())
        return m_cursor.fail(tr("refers to %1, not to %2").arg(holder, tr(kind)));
    return m_cursor.fail(tr("no object has the id %1").arg(id));
}

// Adds the type check to lookUp(): an id that exists but belongs to another kind of object is an
// error, and *out is then null.
template<typename T>
bool NetworkReader::resolve(const JsonValue& value, const char* kind, T** out)
{
    NetObject* object = nullptr;
    if (!lookUp(value, kind, &object))
        return false;
    *out = qobject_cast<T*>(object);
    if (!*out)
        return m_cursor.fail(tr("refers to %1, not to %2").arg(object->printableName(), tr(kind)));
    return true;
}

// Treats a missing member as an error. For an optional reference the caller has to test has(), and
// isNull() where null is allowed, before calling this, as readLane() does for "endNode".
template<typename T>
bool NetworkReader::reference(const JsonMembers& m, int k, const char* kind, T** out)
{
    if (!m.has(k))
        return m_cursor.failAt(m.name(k), tr("is missing"));
    Scope scope(m_cursor, m.name(k));
    return resolve(m.value(k), kind, out);
}

// Calls `add` as each reference is resolved, so the ones before a bad item have already been added
// when this fails. That does no harm, as the failure makes read() discard the whole network.
template<typename T, typename Add>
bool NetworkReader::eachReference(const JsonArray& items, const char* key, const char* kind, Add add)
{
    Scope scope(m_cursor, key);
    for (int i = 0; i < items.count(); ++i) {
        Scope item(m_cursor, i);
        T* object = nullptr;
        if (!resolve(items.at(i), kind, &object))
            return false;
        add(object);
    }
    return true;
}

// Leaves *out alone when the member is absent or wrong, so callers put the default into it first.
// An empty array is not the same as an absent one: it sets no flags at all.
bool NetworkReader::readVehicles(const JsonMembers& m, int k, Lane::VehicleClasses* out)
{
    JsonArray names;
    if (!m.has(k))
        return true;
    if (!m_cursor.array(m, k, &names))
        return false;
    Scope scope(m_cursor, "vehicles");
    // Names and numbers may be mixed and are joined by OR: the items 1 and 4 give 5, and repeating
    // an item changes nothing.
    quint32 flags = 0;
    for (int i = 0; i < names.count(); ++i) {
        Scope item(m_cursor, i);
        const JsonValue value = names.at(i);
        if (value.isString()) {
            const quint32 flag = NetworkNames::vehicleClass(value);
            if (!flag)
                return m_cursor.fail(tr("unknown vehicle class \"%1\"").arg(value.toString()));
            flags |= flag;
            continue;
        }
        const double number = value.toDouble(-1.0);
        // Written as !(number >= 0.0) so that a value that is not a number fails as well. The
        // upper bound is the largest quint32, which keeps the cast below well defined, and the
        // floor test refuses fractions such as 1.5.
        if (!value.isDouble() || !(number >= 0.0) || number > 4294967295.0
            || number != std::floor(number)) {
            return m_cursor.fail(tr("must be a vehicle class name or a flag value from 0 to 4294967295"));
        }
        flags |= static_cast<quint32>(number);
    }
    *out = Lane::VehicleClasses(flags);
    return true;
}

bool NetworkReader::readNode(const JsonObject& o)
{
    JsonMembers m;
    if (!m_cursor.members(o, nodeKeys, &m))
        return false;
    int id = 0;
    if (!newId(m, &id))
        return false;
    Node* node = new Node(id, m_network);
    // Must happen once for each node and in file order, because readNetwork() finds the node again
    // by its position.
    m_nodes.append(node);
    QPointF position;
    bool hasPosition = false;
    if (!readCommon(m, node) || !m_cursor.point(m, NodePosition, &position, &hasPosition))
        return false;
    if (hasPosition)
        node->setPosition(position);

    JsonObject granule;
    const bool hasGranule = m.has(NodeGranule);
    if (hasGranule) {
        if (!m_cursor.object(m, NodeGranule, &granule))
            return false;
        Scope scope(m_cursor, "granule");
        if (!readGranule(granule, node))
            return false;
    }

    // The default depends on the granule: a node that has one is a traffic light, others are
    // plain. An explicit "type" overrides this either way. A null is neither a string nor
    // undefined, so it ends in the branch for numbers and is refused there.
    Node::Type type = hasGranule ? Node::TrafficLight : Node::Plain;
    const JsonValue typeValue = m.value(NodeType);
    if (typeValue.isString()) {
        if (!NetworkNames::nodeType(typeValue, &type))
            return m_cursor.failAt("type", tr("unknown node type \"%1\"").arg(typeValue.toString()));
    } else if (!typeValue.isUndefined()) {
        int value = 0;
        Scope scope(m_cursor, "type");
        if (!typeValue.isDouble())
            return m_cursor.fail(tr("must be \"plain\", \"priority\" or \"traffic_light\" (or 0 to 2)"));
        if (!m_cursor.toInt(typeValue, &value))
            return false;
        // The cast below is valid only for values of the enum, so the range is checked first.
        if (value < Node::Plain || value > Node::TrafficLight)
            return m_cursor.fail(tr("must be \"plain\", \"priority\" or \"traffic_light\" (or 0 to 2)"));
        type = static_cast<Node::Type>(value);
    }
    node->setType(type);

    // Checks just that this is an array. Its items need the lines of the lanes, which do not exist
    // yet, so readNetwork() reads them in a later pass.
    JsonArray connections;
    if (!m_cursor.array(m, NodeConnections, &connections))
        return false;
    return eachObject(m, NodeCrossWalks,
                      [this, node](const JsonObject& w) { return readCrossWalk(w, node); });
}

// The granule becomes a child of its node, and its signal groups are made here without their
// references. Both "id" and "tlId" are required.
bool NetworkReader::readGranule(const JsonObject& o, Node* node)
{
    JsonMembers m;
    if (!m_cursor.members(o, granuleKeys, &m))
        return false;
    int id = 0;
    int tlId = 0;
    if (!newId(m, &id) || !m_cursor.integer(m, GranuleTlId, &tlId, true))
        return false;
    Granule* granule = new Granule(id, tlId, node);
    QPointF position;
    bool hasPosition = false;
    if (!readCommon(m, granule) || !m_cursor.point(m, GranulePosition, &position, &hasPosition))
        return false;
    if (hasPosition)
        granule->setPosition(position);
    return eachObject(m, GranuleSignalGroups,
                      [this, granule](const JsonObject& g) { return readSignalGroup(g, granule); });
}

bool NetworkReader::readSignalGroup(const JsonObject& o, Granule* granule)
{
    JsonMembers m;
    if (!m_cursor.members(o, signalGroupKeys, &m))
        return false;
    int id = 0;
    int number = 0;
    if (!newId(m, &id) || !m_cursor.integer(m, GroupNumber, &number, true))
        return false;
    SignalGroup* group = new SignalGroup(id, number, granule);
    // readNetwork() steps through this list in the same order, node by node and group by group, to
    // fill in the references.
    m_groups.append(group);
    return readCommon(m, group);
}

bool NetworkReader::readCrossWalk(const JsonObject& o, Node* node)
{
    JsonMembers m;
    if (!m_cursor.members(o, crossWalkKeys, &m))
        return false;
    int id = 0;
    if (!newId(m, &id))
        return false;
    CrossWalk* walk = new CrossWalk(id, node);
    GeoPolyline skeleton;
    double length = 0.0;
    // Starts from the value the new object already has, so that setting it below changes nothing
    // when the file gives no speed.
    double speed = walk->maxSpeed();
    bool hasLength = false;
    if (!readCommon(m, walk) || !m_cursor.polyline(m, WalkSkeleton, &skeleton)
        || !m_cursor.number(m, WalkLength, &length, true, &hasLength)
        || !m_cursor.number(m, WalkSpeed, &speed, true))
        return false;
    walk->setPolyline(skeleton);
    // The 0.0 above is just a place to read into; without a "length" in the file it must not reach
    // the crosswalk.
    if (hasLength)
        walk->setLength(length);
    walk->setMaxSpeed(speed);
    return true;
}

bool NetworkReader::readEdge(const JsonObject& o)
{
    JsonMembers m;
    if (!m_cursor.members(o, edgeKeys, &m))
        return false;
    int id = 0;
    // Both ends are resolved before the edge exists, since its constructor takes them. This is why
    // the nodes have to be read first.
    Node* start = nullptr;
    Node* end = nullptr;
    if (!newId(m, &id) || !reference(m, EdgeStart, "a node", &start)
        || !reference(m, EdgeEnd, "a node", &end))
        return false;
    Edge* edge = new Edge(id, start, end, m_network);
    m_edges.append(edge);
    GeoPolyline skeleton;
    double slope = 0.0;
    if (!readCommon(m, edge) || !m_cursor.polyline(m, EdgeSkeleton, &skeleton)
        || !m_cursor.number(m, EdgeSlope, &slope))
        return false;
    edge->setCarriagewaySkeleton(skeleton);
    edge->setSlope(slope);
    // The array is only checked for its kind here; readEdgeRoutes() resolves the ids in the last
    // pass, when the routes have been made.
    JsonArray routes;
    if (!m_cursor.array(m, EdgeRoutes, &routes))
        return false;
    return eachObject(m, EdgeLanes, [this, edge](const JsonObject& l) { return readLane(l, edge); });
}

bool NetworkReader::readLane(const JsonObject& o, Edge* edge)
{
    JsonMembers m;
    if (!m_cursor.members(o, laneKeys, &m))
        return false;
    int id = 0;
    if (!newId(m, &id))
        return false;
    Lane* lane = new Lane(id, edge);
    // Width, speed and vehicle classes are preset from the new lane, so members that are absent
    // keep the lane's own defaults. The length has no such preset and is guarded by hasLength
    // instead.
    double width = lane->width();
    double speed = lane->maxSpeed();
    double length = 0.0;
    bool hasLength = false;
    Lane::VehicleClasses vehicles = lane->allowed();
    GeoPolyline skeleton;
    if (!readCommon(m, lane, {LaneGroup}) || !m_cursor.number(m, LaneWidth, &width, true)
        || !m_cursor.number(m, LaneSpeed, &speed, true)
        || !m_cursor.number(m, LaneLength, &length, true, &hasLength)
        || !readVehicles(m, LaneVehicles, &vehicles)
        || !m_cursor.polyline(m, LaneSkeleton, &skeleton))
        return false;
    lane->setWidth(width);
    lane->setMaxSpeed(speed);
    if (hasLength)
        lane->setLength(length);
    lane->setAllowed(vehicles);
    lane->setPolyline(skeleton);

    // Three cases: an absent member leaves the end node as the lane has it, null clears it, and an
    // id sets it.
    if (m.has(LaneEndNode)) {
        Node* node = nullptr;
        if (!m.value(LaneEndNode).isNull() && !reference(m, LaneEndNode, "a node", &node))
            return false;
        lane->setEndNode(node);
    }

    // An absent member arrives in readLine() as undefined, which means something other than null
    // there.
    if (!readLine(m.value(LaneStartLine), lane, Stopline::StartLine)
        || !readLine(m.value(LaneStopLine), lane, Stopline::StopLine))
        return false;
    return eachObject(m, LaneStops, [this, lane](const JsonObject& s) { return readStop(s, lane); });
}

// Null means that the lane has no such line. An absent member means a line with default values,
// and an object describes one. A line with an id is made at once; one without is put off until the
// explicit ids are known.
bool NetworkReader::readLine(const JsonValue& value, Lane* lane, Stopline::Role role)
{
    const char* key = role == Stopline::StartLine ? "startLine" : "stopLine";
    LineDraft draft;
    draft.lane = lane;
    draft.role = role;
    if (value.isNull())
        return true; // the lane has no such line
    if (!value.isUndefined()) {
        Scope scope(m_cursor, key);
        JsonObject o;
        if (!m_cursor.toObject(value, &o))
            return false;
        JsonMembers m;
        // The role picks the list of permitted members, and "marked" is asked for only on a stop
        // line, since a start line's list has no such position.
        if (!m_cursor.members(o, role == Stopline::StopLine ? stopLineKeys : startLineKeys, &m)
            || !m_cursor.integer(m, Id, &draft.id, false, &draft.hasId)
            || !m_cursor.text(m, Name, &draft.name)
            || !m_cursor.point(m, LinePosition, &draft.position, &draft.hasPosition)
            || (role == Stopline::StopLine && !m_cursor.boolean(m, LineMarked, &draft.marked))
            || !readProperties(m, &draft.properties, {}))
            return false;
        // Made right away so that the id counts as used: a later object that repeats it is
        // refused, and generated ids start above it.
        if (draft.hasId) {
            if (!unusedId(draft.id))
                return false;
            makeLine(draft, draft.id);
            return true;
        }
    }
    m_pendingLines.append(draft);
    return true;
}

// Does not check the id. readLine() calls it after unusedId(), and readNetwork() with numbers
// above the largest id it found, so a new caller has to make sure of this itself.
void NetworkReader::makeLine(const LineDraft& draft, int id)
{
    Stopline* line = new Stopline(id, draft.lane, draft.role);
    if (!draft.name.isEmpty())
        line->setObjectName(draft.name);
    if (draft.hasPosition)
        line->setPosition(draft.position);
    line->setMarked(draft.marked);
    for (const auto& property : draft.properties)
        line->setProperty(property.first.constData(), property.second);
}

// `parent` is the lane for a stop listed there, and the network for one at the top of the
// document.
bool NetworkReader::readStop(const JsonObject& o, QObject* parent)
{
    JsonMembers m;
    if (!m_cursor.members(o, stopKeys, &m))
        return false;
    int id = 0;
    double distance = 0.0;
    if (!newId(m, &id) || !m_cursor.number(m, StopDistance, &distance))
        return false;
    PtStop* stop = new PtStop(id, parent, distance);
    QPointF position;
    bool hasPosition = false;
    // "timeStop" and "tramDeviation" have no setter call here; they go onto the stop as dynamic
    // properties.
    if (!readCommon(m, stop, {StopTimeStop, StopTramDeviation})
        || !m_cursor.point(m, StopPosition, &position, &hasPosition))
        return false;
    if (hasPosition)
        stop->setPosition(position);
    return true;
}

bool NetworkReader::readRoute(const JsonObject& o)
{
    JsonMembers m;
    if (!m_cursor.members(o, routeKeys, &m))
        return false;
    int id = 0;
    if (!newId(m, &id))
        return false;
    Route* route = new Route(id, m_network);
    Lane::VehicleClasses vehicles = route->allowedVehicles();
    // The vehicle classes start from the route's own default, which readVehicles() leaves in place
    // when the member is absent.
    if (!readCommon(m, route, {RouteNumber, RouteTramSchedule, RouteSpeed})
        || !readVehicles(m, RouteVehicles, &vehicles))
        return false;
    route->setAllowedVehicles(vehicles);
    return true;
}

// `parent` is the node that lists the connection, or the network for one at the top. This may run
// only after the pending lines have been made, since both ends must be existing lines.
bool NetworkReader::readConnection(const JsonObject& o, QObject* parent)
{
    JsonMembers m;
    if (!m_cursor.members(o, connectionKeys, &m))
        return false;
    int id = 0;
    if (!newId(m, &id))
        return false;

    // "from" and "to" name the lines, or the lanes whose stop line and
    // start line are meant.
    Stopline* ends[2] = {nullptr, nullptr};
    const int keys[2] = {ConnectionFrom, ConnectionTo};
    // Index 0 is "from" and index 1 is "to". If "from" is the id of a lane, its stop line is
    // taken; for "to" it is the lane's start line, because traffic leaves one lane at its end and
    // enters the next at its beginning.
    for (int i = 0; i < 2; ++i) {
        NetObject* object = nullptr;
        if (!m.has(keys[i]))
            return m_cursor.failAt(m.name(keys[i]), tr("is missing"));
        Scope scope(m_cursor, m.name(keys[i]));
        if (!lookUp(m.value(keys[i]), "a line or a lane", &object))
            return false;
        // Lines first: most files name them, and a line is a line at the
        // first step of the cast.
        if ((ends[i] = qobject_cast<Stopline*>(object)))
            continue;
        Lane* lane = qobject_cast<Lane*>(object);
        if (!lane)
            return m_cursor.fail(tr("refers to %1, not to a line or a lane").arg(object->printableName()));
        ends[i] = i == 0 ? lane->stopline() : lane->startline();
        if (!ends[i]) {
            return m_cursor.fail(i == 0 ? tr("refers to %1, which has no stop line").arg(lane->printableName())
                                        : tr("refers to %1, which has no start line").arg(lane->printableName()));
        }
    }

    Connection* connection = new Connection(id, ends[0], ends[1], parent);
    // Hides the key list of the same name at the top within this function. Index 0 is the start
    // lane and index 1 the end lane; as with a lane's end node, an absent member changes nothing
    // and null clears the lane.
    const int laneKeys[2] = {ConnectionStartLane, ConnectionEndLane};
    for (int i = 0; i < 2; ++i) {
        if (!m.has(laneKeys[i]))
            continue;
        Lane* lane = nullptr;
        if (!m.value(laneKeys[i]).isNull() && !reference(m, laneKeys[i], "a lane", &lane))
            return false;
        if (i == 0)
            connection->setStartLane(lane);
        else
            connection->setEndLane(lane);
    }

    // An int and not the enum, because a number from the file is passed on without being matched
    // to a named direction. If the member is absent, the connection goes straight.
    int direction = Connection::Straight;
    const JsonValue directionValue = m.value(ConnectionDirection);
    if (directionValue.isString()) {
        if (!NetworkNames::direction(directionValue, &direction))
            return m_cursor.failAt("direction", tr("unknown direction \"%1\"").arg(directionValue.toString()));
    } else if (!directionValue.isUndefined()) {
        Scope scope(m_cursor, "direction");
        if (!directionValue.isDouble())
            return m_cursor.fail(tr("must be \"uturn\", \"left\", \"straight\" or \"right\""));
        if (!m_cursor.toInt(directionValue, &direction))
            return false;
    }
    connection->setDirection(direction);

    double radius = 0.0;
    double length = 0.0;
    bool hasLength = false;
    double speed = connection->maxSpeed();
    GeoPolyline skeleton;
    // The setters follow only after the whole chain has succeeded, with the speed preset from the
    // connection and the length set only if it was given.
    if (!readCommon(m, connection) || !m_cursor.number(m, ConnectionTurnRadius, &radius)
        || !m_cursor.number(m, ConnectionLength, &length, true, &hasLength)
        || !m_cursor.number(m, ConnectionSpeed, &speed, true)
        || !m_cursor.polyline(m, ConnectionSkeleton, &skeleton))
        return false;
    connection->setTurnRadius(radius);
    if (hasLength)
        connection->setLength(length);
    connection->setMaxSpeed(speed);
    connection->setPolyline(skeleton);
    return true;
}

// Takes the group's JSON object a second time, now that connections and crosswalks exist, and
// `group` has to be the one made from that same object.
bool NetworkReader::readSignalGroupRefs(const JsonObject& o, SignalGroup* group)
{
    JsonArray connections;
    JsonArray walks;
    if (!m_cursor.array(o, "connections", &connections) || !m_cursor.array(o, "crossWalks", &walks))
        return false;
    // The type must be spelled out: it appears in no parameter of eachReference(), so the compiler
    // cannot deduce it from the lambda.
    return eachReference<Connection>(connections, "connections", "a connection",
                                     [group](Connection* c) { group->addConnection(c); })
        && eachReference<CrossWalk>(walks, "crossWalks", "a crosswalk",
                                    [group](CrossWalk* w) { group->addCrossWalk(w); });
}

// Second visit to an edge's JSON object, with `edge` matched by position in readNetwork(). An id
// that belongs to something other than a route is an error.
bool NetworkReader::readEdgeRoutes(const JsonObject& o, Edge* edge)
{
    JsonArray routes;
    if (!m_cursor.array(o, "routes", &routes))
        return false;
    return eachReference<Route>(routes, "routes", "a route", [edge](Route* r) { edge->attach(r); });
}

} // namespace Tesmo
