#ifndef GRAPHDOCUMENT_H
#define GRAPHDOCUMENT_H

#include <QByteArray>
#include <QJsonObject>
#include <QString>

class KovraNet;

namespace Kovra {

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
GraphHeader graphHeader(KovraNet* net);

// The document text, written element by element straight from the graph:
// crossroads by traffic-light id, nodes in registry order, edges by id, the
// split edges, then the routes. Writing a node element can turn it into a
// bottleneck. Returns false when the text would not be what the JSON
// library writes (members out of key order); `*text` is then not to be
// used.
bool writeGraphDocument(KovraNet* net, QByteArray* text);

// The same document as one object of the JSON library, built from the
// toJson() of every element: what writeGraphDocument() must match byte for
// byte once written with QJsonDocument::toJson().
QJsonObject graphDocument(KovraNet* net);

} // namespace Kovra

#endif // GRAPHDOCUMENT_H
