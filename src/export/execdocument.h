#ifndef EXECDOCUMENT_H
#define EXECDOCUMENT_H

#include <QByteArray>
#include <QJsonObject>

class KovraNet;

namespace Support {
class JsonTextWriter;
}

namespace Kovra {

using Support::JsonTextWriter;

// The document text, written record by record straight from the graph to
// `writer`, which is left before the document's final newline; a record
// whose members come out of key order is written by the JSON library.
// Returns false, writing nothing, when `tlId` names no crossroad.
bool writeExecDocument(KovraNet* net, int tlId, JsonTextWriter& writer);

// The whole text in memory; empty when `tlId` names no crossroad.
// `*inOrder` turns false when the text would not be what the JSON library
// writes (members of the document itself out of key order).
QByteArray writeExecDocument(KovraNet* net, int tlId, bool* inOrder);

// The same document as one object of the JSON library, from the toJson()
// of every record; `*found` is false when `tlId` is not 0 and names no
// crossroad.
QJsonObject execDocument(KovraNet* net, int tlId, bool* found);

} // namespace Kovra

#endif // EXECDOCUMENT_H
