#ifndef EXECDOCUMENT_H
#define EXECDOCUMENT_H

#include <QByteArray>
#include <QJsonObject>

class KovraNet;

namespace Kovra {

// The document text, written record by record straight from the graph;
// empty when `tlId` names no crossroad. `*inOrder` turns false when the
// text would not be what the JSON library writes (members out of key
// order).
QByteArray writeExecDocument(KovraNet* net, int tlId, bool* inOrder);

// The same document as one object of the JSON library, from the toJson()
// of every record; `*found` is false when `tlId` is not 0 and names no
// crossroad.
QJsonObject execDocument(KovraNet* net, int tlId, bool* found);

} // namespace Kovra

#endif // EXECDOCUMENT_H
