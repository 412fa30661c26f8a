#include "tesmogranule.h"

#include "tesmonode.h"

#include <QPointer>

namespace Tesmo {

class GranulePrivate
{
public:
    int tlId = 0;
    QPointer<Node> node;
};

Granule::Granule(int id, int tlId, Node* node)
    : NetObject(id, node)
    , d(new GranulePrivate)
{
    d->tlId = tlId;
    d->node = node;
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
    return d->tlId;
}

Node* Granule::node() const
{
    return d->node;
}

} // namespace Tesmo
