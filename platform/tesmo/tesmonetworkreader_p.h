#ifndef TESMONETWORKREADER_P_H
#define TESMONETWORKREADER_P_H

// Reads one network file document into a new Network (docs/network-format.md).
// Objects are made in file order; references are resolved by id through the
// network's index, so reading stays linear in the size of the file.

#include "tesmojsoncursor_p.h"
#include "tesmojsondocument_p.h"
#include "tesmolane.h"
#include "tesmostopline.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QVector>

namespace Tesmo {

class Edge;
class Network;
class NetObject;
class Node;
class SignalGroup;
class TrafficState;

class NetworkReader
{
public:
    explicit NetworkReader(const QString& fileName);

    // The new network, or null (nothing left behind) with error() set.
    // `*state` receives the document's traffic state or null.
    Network* read(const QByteArray& json, TrafficState** state);

    QString error() const { return m_cursor.error(); }

    // Parses `json` into `document` and gives its top-level object,
    // reporting syntax errors with line, column and offset.
    static bool parseDocument(JsonCursor& cursor, const QByteArray& json, JsonDocument* document,
                              JsonObject* root);

private:
    struct LineDraft
    {
        Lane* lane = nullptr;
        Stopline::Role role = Stopline::StopLine;
        bool hasId = false;
        int id = 0;
        QString name;
        bool hasPosition = false;
        QPointF position;
        bool marked = true;
        QList<QPair<QByteArray, QVariant>> properties;
    };

    bool readNetwork(const JsonObject& root);
    bool readNode(const JsonObject& o);
    bool readGranule(const JsonObject& o, Node* node);
    bool readSignalGroup(const JsonObject& o, class Granule* granule);
    bool readCrossWalk(const JsonObject& o, Node* node);
    bool readEdge(const JsonObject& o);
    bool readLane(const JsonObject& o, Edge* edge);
    bool readLine(const JsonValue& value, Lane* lane, Stopline::Role role);
    bool readStop(const JsonObject& o, QObject* parent);
    bool readRoute(const JsonObject& o);
    bool readConnection(const JsonObject& o, QObject* parent);
    bool readSignalGroupRefs(const JsonObject& o, SignalGroup* group);
    bool readEdgeRoutes(const JsonObject& o, Edge* edge);
    void makeLine(const LineDraft& draft, int id);

    // Iterates the array member `key` of `o`, calling `read` on every item
    // (an object) with the path pointing at it.
    template<typename Read>
    bool eachObject(const JsonObject& o, const char* key, Read read);
    // The same for member `k` of checked members.
    template<typename Read>
    bool eachObject(const JsonMembers& m, int k, Read read);
    // Calls `read` on every item of `items`, the array member `key`.
    template<typename Read>
    bool eachItem(const JsonArray& items, const char* key, Read read);

    // Reads member "id", which no object may have yet.
    bool newId(const JsonMembers& m, int* id);
    // Fails at member "id" when an object has `id` already.
    bool unusedId(int id);
    // Reads "name" and "properties", and the members `directProperties`
    // as properties of the same names.
    bool readCommon(const JsonMembers& m, QObject* object,
                    std::initializer_list<int> directProperties = {});
    bool readProperties(const JsonMembers& m, QList<QPair<QByteArray, QVariant>>* out,
                        std::initializer_list<int> directProperties);
    bool readVehicles(const JsonMembers& m, int k, Lane::VehicleClasses* out);
    // The object whose id `value` holds; `kind` names what is wanted in the
    // complaint about an id that only an object further on carries.
    bool lookUp(const JsonValue& value, const char* kind, NetObject** out);
    // The object whose id `value` holds, which must be a T (`kind` names
    // a T in the complaint).
    template<typename T>
    bool resolve(const JsonValue& value, const char* kind, T** out);
    // The same for the required member `k`.
    template<typename T>
    bool reference(const JsonMembers& m, int k, const char* kind, T** out);
    // Resolves every item of `items`, the array member `key`, and hands
    // each object to `add`.
    template<typename T, typename Add>
    bool eachReference(const JsonArray& items, const char* key, const char* kind, Add add);

    JsonCursor m_cursor;
    JsonObject m_root;
    Network* m_network = nullptr;
    QVector<Node*> m_nodes;
    QVector<SignalGroup*> m_groups;
    QVector<Edge*> m_edges;
    QVector<LineDraft> m_pendingLines;
};

} // namespace Tesmo

#endif // TESMONETWORKREADER_P_H
