/*
 * Keeps the controller number and the node in a record that the base class holds, and tells a
 * given node about its new granule during construction.
 */
#include "tesmogranule.h"

#include "tesmonode.h"

#include "tesmonetobject_p.h"

#include <QPointer>

namespace Tesmo {

class GranulePrivate : public NetObjectPrivate
{
public:
    int tlId = 0;
    // Turns null when the node is destroyed, so node() does not dangle.
    QPointer<Node> node;
};

GranulePrivate* Granule::d() const
{
    return static_cast<GranulePrivate*>(record());
}

Granule::Granule(int id, int tlId, Node* node)
    : NetObject(*new GranulePrivate, id, node)
{
    d()->tlId = tlId;
    d()->node = node;
    if (node)
        node->setGranule(this);
}

Granule::~Granule() = default;

QString Granule::kindName() const
{
    return QStringLiteral("granule");
}

int Granule::tlId() const
{
    return d()->tlId;
}

Node* Granule::node() const
{
    return d()->node;
}

} // namespace Tesmo
