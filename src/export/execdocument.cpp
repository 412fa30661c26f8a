// The execution document: the flat records of one signalised junction, or
// of all of them.

#include "execdocument.h"

#include "elementwriters.h"
#include "exportlog.h"
#include "supportjsontextwriter.h"
#include "kovracrossroad.h"
#include "kovranet.h"
#include "kovranet_p.h"
#include "kovranode.h"
#include "kovraprefetch_p.h"
#include "kovraregistry_p.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLatin1String>
#include <QList>

namespace {

// A little more than the text of an average record.
constexpr qsizetype BytesPerRecord = 640;

// The records of the execution document, in document order. For `tlId` 0:
// every crossroad by traffic-light id, then every node in registry order.
// For another `tlId`: that crossroad, then the nodes that belong to it.
// Returns false, listing nothing, when `tlId` is not 0 and names no
// crossroad.
bool execRecords(KovraNet* net, int tlId, QList<KovraCrossroad*>* crossroads, QList<KovraNode*>* nodes)
{
    const KovraRegistry* registry = KovraRegistry::of(net);
    if (tlId == 0) {
        for (KovraCrossroad* crossroad : registry->allCrossroads()) {
            if (crossroad)
                crossroads->append(crossroad);
        }
        for (KovraNode* node : registry->allNodes()) {
            if (node)
                nodes->append(node);
        }
        return true;
    }

    KovraCrossroad* crossroad = registry->crossroad(tlId);
    if (!crossroad)
        return false;
    crossroads->append(crossroad);
    for (KovraNode* node : registry->allNodes()) {
        if (node && node->crossroad() == crossroad)
            nodes->append(node);
    }
    return true;
}

} // namespace

namespace Kovra {

// The records, once listed.
static void writeExecRecords(const QList<KovraCrossroad*>& crossroads, const QList<KovraNode*>& nodes,
                      JsonTextWriter& writer)
{
    writer.beginObject();
    writer.key(QLatin1String("data"));
    writer.beginArray();
    for (KovraCrossroad* crossroad : crossroads) {
        writer.element("crossroad record", [crossroad](JsonSink& sink) { writeCrossroad(crossroad, true, sink); },
                       [crossroad] { return crossroad->toJson(true); });
    }
    visitPrefetched(nodes.cbegin(), nodes.cend(), [&writer](KovraNode* node) {
        writer.element("node record", [node](JsonSink& sink) { writeNode(node, true, sink); },
                       [node] { return node->toJson(true); });
    });
    writer.endArray();
    writer.endObject();
}

bool writeExecDocument(KovraNet* net, int tlId, JsonTextWriter& writer)
{
    QList<KovraCrossroad*> crossroads;
    QList<KovraNode*> nodes;
    if (!execRecords(net, tlId, &crossroads, &nodes))
        return false;
    writeExecRecords(crossroads, nodes, writer);
    return true;
}

QByteArray writeExecDocument(KovraNet* net, int tlId, bool* inOrder)
{
    *inOrder = true;
    QList<KovraCrossroad*> crossroads;
    QList<KovraNode*> nodes;
    if (!execRecords(net, tlId, &crossroads, &nodes))
        return QByteArray();

    JsonTextWriter writer((qsizetype(crossroads.size()) + nodes.size()) * BytesPerRecord);
    writeExecRecords(crossroads, nodes, writer);
    *inOrder = writer.inOrder();
    return writer.takeDocument();
}

QJsonObject execDocument(KovraNet* net, int tlId, bool* found)
{
    QList<KovraCrossroad*> crossroads;
    QList<KovraNode*> nodes;
    *found = execRecords(net, tlId, &crossroads, &nodes);
    QJsonArray records;
    for (KovraCrossroad* crossroad : qAsConst(crossroads))
        records.append(crossroad->toJson(true));
    for (KovraNode* node : qAsConst(nodes))
        records.append(node->toJson(true));
    QJsonObject document;
    document.insert(QLatin1String("data"), records);
    return document;
}

} // namespace Kovra

QByteArray KovraNet::toExecJson(int tlId)
{
    bool inOrder = true;
    const QByteArray text = Kovra::writeExecDocument(this, tlId, &inOrder);
    if (inOrder)
        return text;
    qCDebug(lcExport, "the execution document's own members came out of key order; the JSON library writes it");
    // The record writers did not keep the JSON library's key order; the
    // library writes the document itself.
    bool found = false;
    const QJsonObject document = Kovra::execDocument(this, tlId, &found);
    return found ? QJsonDocument(document).toJson(QJsonDocument::Indented) : QByteArray();
}

bool KovraNet::writeExecJson(QIODevice* device, int tlId)
{
    Kovra::JsonTextWriter writer(device);
    if (!Kovra::writeExecDocument(this, tlId, writer)) {
        d->setError(QStringLiteral("cannot write the execution document: traffic-light id %1 has no crossroad")
                            .arg(tlId));
        return false;
    }
    if (writer.finish())
        return true;
    d->setError(QStringLiteral("cannot write the execution document: %1").arg(writer.errorString()));
    return false;
}
