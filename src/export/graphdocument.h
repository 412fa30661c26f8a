#ifndef GRAPHDOCUMENT_H
#define GRAPHDOCUMENT_H

#include <QJsonArray>
#include <QJsonObject>

#include <functional>

class KovraNet;

namespace Kovra {

// The pieces of the graph document, kept apart so that a writer can put the
// document together element by element instead of holding it whole.

// The graph-wide members: defaults, name, time stamps and counts; all but
// "content" and "routes".
QJsonObject graphDocumentHeader(KovraNet* net);

// Calls `write` with every element of "content" in document order:
// crossroads by traffic-light id, nodes in registry order, edges by id, then
// the split edges. Writing a node element can turn it into a bottleneck.
void writeGraphContent(KovraNet* net, const std::function<void(const QJsonObject&)>& write);

// The "routes" array, in route-list order. A net without routes has no
// "routes" key in its document.
QJsonArray graphDocumentRoutes(KovraNet* net);

// The whole graph document as one object.
QJsonObject graphDocument(KovraNet* net);

} // namespace Kovra

#endif // GRAPHDOCUMENT_H
