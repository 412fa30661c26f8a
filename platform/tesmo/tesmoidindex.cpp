#include "tesmoidindex_p.h"

#include <limits>

namespace Tesmo {

NetObject* IdIndex::value(int id) const
{
    NetObject* const* object = m_table.find(id);
    return object ? *object : nullptr;
}

NetObject* IdIndex::insert(int id, NetObject* object)
{
    return object ? *m_table.insert(id, object) : value(id);
}

bool IdIndex::remove(int id, const NetObject* object)
{
    NetObject* const* entered = m_table.find(id);
    return entered && *entered == object && m_table.remove(id);
}

int IdIndex::largestId() const
{
    int largest = std::numeric_limits<int>::min();
    m_table.forEach([&largest](int id, NetObject*) { largest = qMax(largest, id); });
    return largest;
}

} // namespace Tesmo
