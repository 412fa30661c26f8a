#ifndef INPUTFLOWTABLE_H
#define INPUTFLOWTABLE_H

#include <QHash>
#include <QList>
#include <QPair>

class KovraNode;

namespace Kovra {

// The input flows that the traffic state gives for the road edges whose
// start nodes an import made: one value per node, in the order the nodes
// were first entered. Propagating them in that order keeps the import free
// of hash order.
class InputFlowTable
{
public:
    using Entry = QPair<KovraNode*, int>;

    // Sets the flow of `node`, replacing an earlier value.
    void set(KovraNode* node, int flow);
    // The flow of `node`, or 0.
    int value(KovraNode* node) const;
    const QList<Entry>& entries() const;
    bool isEmpty() const;

private:
    QList<Entry> m_entries;
    QHash<KovraNode*, int> m_index; // look-up only, never iterated
};

} // namespace Kovra

#endif // INPUTFLOWTABLE_H
