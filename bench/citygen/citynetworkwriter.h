#ifndef CITYNETWORKWRITER_H
#define CITYNETWORKWRITER_H

#include <QString>

#include <functional>

class CityLayout;
class QIODevice;

namespace Tesmo {
class Network;
}

// Writes the compact network file of a whole city without ever holding the
// city: part by part (CityBuilder::Part), a few thousand roads or nodes at a
// time, each part's elements cut from the network file text of the part and
// put in the city's document in their place. The bytes are those the JSON
// library writes for the whole city's document, and the memory is that of
// one part.
class CityNetworkWriter
{
public:
    // Called with the network of each part of nodes [firstNode, endNode):
    // their connections, crosswalks and signal groups are complete.
    using NodePart = std::function<bool(const Tesmo::Network* network, int firstNode, int endNode)>;

    static bool write(const CityLayout& layout, QIODevice* device, const NodePart& nodePart,
                      QString* error);
};

#endif // CITYNETWORKWRITER_H
