/*
 * Implements a junction whose state sits in a NodePrivate record handed to the NetObject base.
 * Granule and Edge, as friends, write the links through the private setters, and the getters
 * return copies of the edge lists.
 */
#include "tesmonode.h"

#include "tesmoedge.h"
#include "tesmogranule.h"
#include "tesmonetwork.h"

#include "tesmonetobject_p.h"

#include <QPointer>

namespace Tesmo {

class NodePrivate : public NetObjectPrivate
{
public:
    Node::Type type = Node::Plain;
    // Turns null by itself when the granule is destroyed; the edge lists hold plain pointers and
    // depend on removeEdge().
    QPointer<Granule> granule;
    QList<Edge*> outgoing;
    QList<Edge*> incoming;
};

NodePrivate* Node::d() const
{
    return static_cast<NodePrivate*>(record());
}

Node::Node(int id, Network* network)
    : NetObject(*new NodePrivate, id, network)
{
}

Node::~Node() = default;

QString Node::kindName() const
{
    return QStringLiteral("node");
}

Node::Type Node::type() const
{
    return d()->type;
}

void Node::setType(Type type)
{
    d()->type = type;
}

Granule* Node::granule() const
{
    return d()->granule;
}

QList<Edge*> Node::outgoingEdges() const
{
    return d()->outgoing;
}

QList<Edge*> Node::incomingEdges() const
{
    return d()->incoming;
}

void Node::setGranule(Granule* granule)
{
    d()->granule = granule;
}

void Node::addEdge(Edge* edge, bool outgoing)
{
    (outgoing ? d()->outgoing : d()->incoming).append(edge);
}

// Clears both lists because the caller does not say which end it means.
void Node::removeEdge(Edge* edge)
{
    d()->outgoing.removeAll(edge);
    d()->incoming.removeAll(edge);
}

} // namespace Tesmo
