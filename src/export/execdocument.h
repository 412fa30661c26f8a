#ifndef EXECDOCUMENT_H
#define EXECDOCUMENT_H

#include <QByteArray>
#include <QJsonObject>
#include <QList>

class KovraCrossroad;
class KovraNet;
class KovraNode;

namespace Kovra {

// The records of the execution document, in document order. For `tlId` 0:
// every crossroad by traffic-light id, then every node in registry order.
// For another `tlId`: that crossroad, then the nodes that belong to it.
// Returns false, listing nothing, when `tlId` is not 0 and names no
// crossroad.
bool execRecords(KovraNet* net, int tlId, QList<KovraCrossroad*>* crossroads, QList<KovraNode*>* nodes);

// The document text, written record by record straight from the graph;
// empty when `tlId` names no crossroad. `*inOrder` turns false when the
// text would not be what the JSON library writes (members out of key
// order).
QByteArray writeExecDocument(KovraNet* net, int tlId, bool* inOrder);

// The same document as one object of the JSON library, from the toJson()
// of every record; `*found` as execRecords() returns it.
QJsonObject execDocument(KovraNet* net, int tlId, bool* found);

} // namespace Kovra

#endif // EXECDOCUMENT_H
