#ifndef TESMOGRANULE_H
#define TESMOGRANULE_H

#include "tesmonetobject.h"

namespace Tesmo {

class Node;
class GranulePrivate;

// The signalised part of a junction: one traffic-light controller with its
// signal groups (SignalGroup children). objectName() is its display name.
class TESMO_EXPORT Granule : public NetObject
{
    Q_OBJECT
public:
    // Creates the granule as a child of `node` and makes it the node's granule.
    Granule(int id, int tlId, Node* node);
    ~Granule() override;

    QString kindName() const override;

    // The controller number: names the controller file "dat%05d".
    int tlId() const;
    Node* node() const;

private:
    GranulePrivate* d() const;
};

} // namespace Tesmo

#endif // TESMOGRANULE_H
