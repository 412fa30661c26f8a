#ifndef GRAPHDOCUMENT_H
#define GRAPHDOCUMENT_H

#include <QByteArray>
#include <QJsonObject>

class KovraNet;

namespace Support {
class JsonTextWriter;
}

namespace Kovra {

using Support::JsonTextWriter;

// The document text, written element by element straight from the graph:
// crossroads by traffic-light id, nodes in registry order, edges by id, the
// split edges, then the routes. Writing a node element can turn it into a
// bottleneck. An element whose members come out of key order is written by
// the JSON library (JsonTextWriter::element()); `writer` is left at the end
// of the document, before its final newline.
void writeGraphDocument(KovraNet* net, JsonTextWriter& writer);

// The whole text in memory. Returns false when the text would not be what
// the JSON library writes (members of the document itself out of key
// order); `*text` is then not to be used.
bool writeGraphDocument(KovraNet* net, QByteArray* text);

// The same document as one object of the JSON library, built from the
// toJson() of every element: what writeGraphDocument() must match byte for
// byte once written with QJsonDocument::toJson().
QJsonObject graphDocument(KovraNet* net);

} // namespace Kovra

#endif // GRAPHDOCUMENT_H
