#ifndef TESMONODE_H
#define TESMONODE_H

#include "tesmonetobject.h"

#include <QList>

namespace Tesmo {

class Edge;
class Granule;
class Network;
class NodePrivate;

// A junction of the road network. Its position is the junction centre.
class TESMO_EXPORT Node : public NetObject
{
    Q_OBJECT
public:
    // How traffic is controlled at the junction. A stop line at a junction of
    // type Plain is not a control point.
    enum Type {
        Plain = 0,       // no control: a road end, a bend, a merge
        Priority = 1,    // priority rules, signs
        TrafficLight = 2 // signalised
    };
    Q_ENUM(Type)

    Node(int id, Network* network);
    ~Node() override;

    QString kindName() const override;

    Type type() const;
    void setType(Type type);

    // The signalised part of the junction, or null.
    Granule* granule() const;

    // Road edges that start and that end here, in the order they were made.
    QList<Edge*> outgoingEdges() const;
    QList<Edge*> incomingEdges() const;

private:
    friend class Granule;
    friend class Edge;
    void setGranule(Granule* granule);
    void addEdge(Edge* edge, bool outgoing);
    void removeEdge(Edge* edge);
    NodePrivate* d() const;
};

} // namespace Tesmo

#endif // TESMONODE_H
