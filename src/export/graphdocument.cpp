// The graph document: the whole graph for the graph editor.

#include "graphdocument.h"

#include "elementwriters.h"
#include "exportlog.h"
#include "supportjsontextwriter.h"
#include "kovracrossroad.h"
#include "kovraedge.h"
#include "kovranet.h"
#include "kovranet_p.h"
#include "kovranode.h"
#include "kovraprefetch_p.h"
#include "kovraregistry_p.h"
#include "kovraroute.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLatin1String>

namespace {

// Local time in whole seconds; Qt's ISO form of a local time carries no zone suffix.
QString now()
{
    return QDateTime::currentDateTime().toString(Qt::ISODate);
}

// A little more than the text of an average element, so that the buffer
// rarely has to grow.
constexpr qsizetype BytesPerElement = 960;

// The graph-wide members of the graph document.
struct GraphHeader
{
    int defaultCapacity = 0;
    int defaultIntensity = 0;
    int cycleTime = 0;
    QString name;
    QString createdAt;
    QString updatedAt;
    int nodeCount = 0;
    int crossCount = 0;
};

// Reads the net's values and the clock (twice: the graph is made and last
// changed now).
GraphHeader graphHeader(KovraNet* net)
{
    const KovraRegistry* registry = KovraRegistry::of(net);
    GraphHeader header;
    header.defaultCapacity = net->defaultCapacity();
    header.defaultIntensity = net->defaultIntensity();
    header.cycleTime = net->cycleTime();
    header.name = net->name();
    // Two separate readings of the clock, so the two texts can differ when a second passes between
    // them.
    header.createdAt = now();
    header.updatedAt = now();
    // The editor counts crossroads among its nodes: they are compound nodes.
    header.nodeCount = registry->nodeCount() + registry->crossroadCount();
    // With 40 nodes and 3 crossroads the header says nodeCount 43 and crossCount 3, so the
    // crossroads are counted in both.
    header.crossCount = registry->crossroadCount();
    return header;
}

} // namespace

namespace Kovra {

// Writes the document's own members in ascending key order, from "content" to "updatedAt", since
// the text has to match what the JSON library would write. A new member needs its sorted place
// here and an insert in graphDocument(). The document is left open at the writer's end: the caller
// completes it with finish() or takeDocument().
void writeGraphDocument(KovraNet* net, JsonTextWriter& writer)
{
    const KovraRegistry* registry = KovraRegistry::of(net);
    // Read in full before the first element, so the counts and times are those from before any
    // node is written, which can itself change the node.
    const GraphHeader header = graphHeader(net);

    writer.beginObject();
    writer.key(QLatin1String("content"));
    writer.beginArray();
    // Crossroads come first, so that every compound parent precedes the
    // nodes that name it.
    for (KovraCrossroad* crossroad : registry->allCrossroads()) {
        if (crossroad) {
            // The first function writes the element straight to the text; the second builds it as
            // an object, for the case that its members come out of key order.
            writer.element("crossroad element", [crossroad](JsonSink& sink) { writeCrossroad(crossroad, false, sink); },
                           [crossroad] { return crossroad->toJson(false); });
        }
    }
    // The range is kept in a variable so that begin and end come from the same range object; two
    // calls of allNodes() would take them from two. The edge ranges below are held for the same
    // reason.
    const KovraRegistry::NodeRange nodes = registry->allNodes();
    visitPrefetched(nodes.begin(), nodes.end(), [&writer](KovraNode* node) {
        if (node) {
            writer.element("node element", [node](JsonSink& sink) { writeNode(node, false, sink); },
                           [node] { return node->toJson(false); });
        }
    });
    // Shared by the two passes below, so whole edges and split pieces are written alike and null
    // entries are skipped in both.
    auto writeEdgeElement = [&writer](KovraEdge* edge) {
        if (edge) {
            writer.element("edge element", [edge](JsonSink& sink) { writeEdge(edge, false, sink); },
                           [edge] { return edge->toJson(false); });
        }
    };
    const KovraRegistry::EdgeRange edges = registry->allEdges();
    visitPrefetched(edges.begin(), edges.end(), writeEdgeElement);
    // The pieces follow the edges in the same "content" array. graphDocument() appends in this
    // order too, and both have to change together.
    const KovraRegistry::SplitEdgeRange pieces = registry->splitEdges();
    visitPrefetched(pieces.begin(), pieces.end(), writeEdgeElement);
    writer.endArray();
    writer.member(QLatin1String("createdAt"), header.createdAt);
    writer.member(QLatin1String("crossCount"), header.crossCount);
    writer.member(QLatin1String("cycleTime"), header.cycleTime);
    writer.member(QLatin1String("defaultCapacity"), header.defaultCapacity);
    writer.member(QLatin1String("defaultIntensity"), header.defaultIntensity);
    writer.member(QLatin1String("intertactOrder"), QLatin1String("before"));
    writer.member(QLatin1String("name"), header.name);
    writer.member(QLatin1String("nodeCount"), header.nodeCount);
    // A net without routes has no "routes" key in its document.
    if (registry->routeCount() != 0) {
        // The key sorts between "nodeCount" and "updatedAt", which is why the routes are written
        // here and not next to "content".
        writer.key(QLatin1String("routes"));
        writer.beginArray();
        for (KovraRoute* route : registry->routes()) {
            if (route) {
                writer.element("route", [route](JsonSink& sink) { writeRoute(route, sink); },
                               [route] { return route->toJson(false); });
            }
        }
        writer.endArray();
    }
    writer.member(QLatin1String("updatedAt"), header.updatedAt);
    writer.endObject();
}

// Fills the text in either case; false means that the document's own members were out of key order
// and the text is not to be used.
bool writeGraphDocument(KovraNet* net, QByteArray* text)
{
    const KovraRegistry* registry = KovraRegistry::of(net);
    // Sizes the buffer from the element counts: 10 crossroads, 200 nodes and 290 edges make 500
    // elements, or 480,000 bytes reserved. The cast on the first term makes the whole sum and the
    // product qsizetype. Routes are not counted, as this is only an estimate.
    const qsizetype elements = qsizetype(registry->crossroadCount()) + registry->nodeCount()
            + registry->edgeCount() + registry->splitEdgeCount();
    JsonTextWriter writer(elements * BytesPerElement);
    writeGraphDocument(net, writer);
    *text = writer.takeDocument();
    return writer.inOrder();
}

// Builds the same document from the toJson() of every object. QJsonObject sorts its keys itself,
// so the inserts may come in any order, but arrays keep theirs: "content" must be filled as in
// writeGraphDocument(), with crossroads, nodes, edges and then split edges.
QJsonObject graphDocument(KovraNet* net)
{
    const KovraRegistry* registry = KovraRegistry::of(net);
    const GraphHeader header = graphHeader(net);
    QJsonObject document;
    document.insert(QLatin1String("defaultCapacity"), header.defaultCapacity);
    document.insert(QLatin1String("defaultIntensity"), header.defaultIntensity);
    document.insert(QLatin1String("cycleTime"), header.cycleTime);
    document.insert(QLatin1String("name"), header.name);
    document.insert(QLatin1String("intertactOrder"), QStringLiteral("before"));
    document.insert(QLatin1String("createdAt"), header.createdAt);
    document.insert(QLatin1String("updatedAt"), header.updatedAt);
    document.insert(QLatin1String("nodeCount"), header.nodeCount);
    document.insert(QLatin1String("crossCount"), header.crossCount);

    QJsonArray content;
    for (KovraCrossroad* crossroad : registry->allCrossroads()) {
        if (crossroad)
            content.append(crossroad->toJson(false));
    }
    for (KovraNode* node : registry->allNodes()) {
        if (node)
            content.append(node->toJson(false));
    }
    for (KovraEdge* edge : registry->allEdges()) {
        if (edge)
            content.append(edge->toJson(false));
    }
    for (KovraEdge* edge : registry->splitEdges()) {
        if (edge)
            content.append(edge->toJson(false));
    }
    document.insert(QLatin1String("content"), content);

    if (registry->routeCount() != 0) {
        QJsonArray routes;
        for (KovraRoute* route : registry->routes()) {
            if (route)
                routes.append(route->toJson(false));
        }
        document.insert(QLatin1String("routes"), routes);
    }
    return document;
}

} // namespace Kovra

// Tries the direct text first and builds the object tree only when that text is out of order. The
// second way goes through the whole graph again and reads the header anew, so its times can be
// later than those of the dropped text.
QByteArray KovraNet::toJson()
{
    QByteArray text;
    if (Kovra::writeGraphDocument(this, &text))
        return text;
    // The element writers did not keep the JSON library's key order; the
    // library writes the document itself.
    qCDebug(lcExport, "the graph document's own members came out of key order; the JSON library writes it");
    return QJsonDocument(Kovra::graphDocument(this)).toJson(QJsonDocument::Indented);
}

// Writes through the device instead of returning the text. The result of finish() decides between
// success and failure, and on failure the writer's reason is kept as the net's error.
bool KovraNet::writeJson(QIODevice* device)
{
    Kovra::JsonTextWriter writer(device);
    Kovra::writeGraphDocument(this, writer);
    if (writer.finish())
        return true;
    d->setError(QStringLiteral("cannot write the graph document: %1").arg(writer.errorString()));
    return false;
}
