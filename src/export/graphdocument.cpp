// The graph document: the whole graph for the graph editor.

#include "graphdocument.h"

#include "kovracrossroad.h"
#include "kovraedge.h"
#include "kovranet.h"
#include "kovranet_p.h"
#include "kovranode.h"
#include "kovraroute.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QLatin1String>
#include <QString>

namespace {

QString now()
{
    return QDateTime::currentDateTime().toString(Qt::ISODate);
}

} // namespace

namespace Kovra {

QJsonObject graphDocumentHeader(KovraNet* net)
{
    const KovraNetPrivate* d = KovraNetPrivate::get(net);
    QJsonObject header;
    header.insert(QLatin1String("defaultCapacity"), d->defaultCapacity);
    header.insert(QLatin1String("defaultIntensity"), d->defaultIntensity);
    header.insert(QLatin1String("cycleTime"), d->cycleTime);
    header.insert(QLatin1String("name"), d->name);
    header.insert(QLatin1String("intertactOrder"), QStringLiteral("before"));
    // Two readings of the clock: the graph is made and last changed now.
    header.insert(QLatin1String("createdAt"), now());
    header.insert(QLatin1String("updatedAt"), now());
    // The editor counts crossroads among its nodes: they are compound nodes.
    header.insert(QLatin1String("nodeCount"), d->nodeRegistry.size() + d->crossroads.size());
    header.insert(QLatin1String("crossCount"), d->crossroads.size());
    return header;
}

void writeGraphContent(KovraNet* net, const std::function<void(const QJsonObject&)>& write)
{
    const KovraNetPrivate* d = KovraNetPrivate::get(net);
    // Crossroads come first, so that every compound parent precedes the
    // nodes that name it.
    for (KovraCrossroad* crossroad : d->crossroads) {
        if (crossroad)
            write(crossroad->toJson(false));
    }
    for (KovraNode* node : d->nodeRegistry) {
        if (node)
            write(node->toJson(false));
    }
    for (KovraEdge* edge : d->edgeRegistry) {
        if (edge)
            write(edge->toJson(false));
    }
    for (KovraEdge* edge : d->splitEdges) {
        if (edge)
            write(edge->toJson(false));
    }
}

QJsonArray graphDocumentRoutes(KovraNet* net)
{
    QJsonArray routes;
    for (KovraRoute* route : KovraNetPrivate::get(net)->routes) {
        if (route)
            routes.append(route->toJson(false));
    }
    return routes;
}

QJsonObject graphDocument(KovraNet* net)
{
    QJsonObject document = graphDocumentHeader(net);
    QJsonArray content;
    writeGraphContent(net, [&content](const QJsonObject& element) { content.append(element); });
    document.insert(QLatin1String("content"), content);
    if (!KovraNetPrivate::get(net)->routes.isEmpty())
        document.insert(QLatin1String("routes"), graphDocumentRoutes(net));
    return document;
}

} // namespace Kovra

QByteArray KovraNet::toJson()
{
    return QJsonDocument(Kovra::graphDocument(this)).toJson(QJsonDocument::Indented);
}
