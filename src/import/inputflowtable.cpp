/*
 * Pairs a list in first-entry order with a hash from node to list position, so lookups need no
 * scan.
 */
#include "inputflowtable.h"

namespace Kovra {

void InputFlowTable::set(KovraNode* node, int flow)
{
    const auto it = m_index.constFind(node);
    if (it != m_index.constEnd()) {
        m_entries[it.value()].second = flow;
        return;
    }
    // Must precede the append: the size before it is the new entry's position, 0 for the first.
    m_index.insert(node, m_entries.size());
    m_entries.append(Entry(node, flow));
}

int InputFlowTable::value(KovraNode* node) const
{
    const auto it = m_index.constFind(node);
    return it != m_index.constEnd() ? m_entries.at(it.value()).second : 0;
}

const QList<InputFlowTable::Entry>& InputFlowTable::entries() const
{
    return m_entries;
}

bool InputFlowTable::isEmpty() const
{
    return m_entries.isEmpty();
}

} // namespace Kovra
