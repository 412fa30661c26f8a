#include "tesmoidindex_p.h"

namespace Tesmo {

std::size_t IdIndex::home(int id) const
{
    // Runs of 64 consecutive ids keep to consecutive slots, and the runs
    // are spread over the table by Fibonacci hashing. Files number their
    // objects mostly in order, and refer mostly to objects nearby, so that
    // a reader entering and finding ids in turn finds several in one cache
    // line instead of each in a random place.
    const quint32 bits = quint32(id);
    const quint64 run = (quint64(bits >> 6) * 0x9E3779B97F4A7C15ull) >> 32;
    // The table has at most 2^31 slots, so the product stays below 2^63.
    const std::size_t size = m_ids.size();
    return (std::size_t((run * size) >> 32) + (bits & 63u)) & (size - 1);
}

std::size_t IdIndex::slotOf(int id) const
{
    const std::size_t mask = m_ids.size() - 1;
    std::size_t i = home(id);
    while (m_ids[i] != Free && m_ids[i] != id)
        i = (i + 1) & mask;
    return i;
}

NetObject* IdIndex::value(int id) const
{
    if (id == Free)
        return m_lowest;
    if (m_ids.empty())
        return nullptr;
    const std::size_t i = slotOf(id);
    return m_ids[i] == Free ? nullptr : m_objects[i];
}

NetObject* IdIndex::insert(int id, NetObject* object)
{
    if (!object)
        return value(id);
    if (id == Free) {
        if (!m_lowest) {
            m_lowest = object;
            ++m_count;
        }
        return m_lowest;
    }
    if (m_ids.empty() || exceedsLoad(std::size_t(m_count) + 1, m_ids.size()))
        rehash(m_ids.empty() ? MinCapacity : m_ids.size() * 2);
    const std::size_t i = slotOf(id);
    if (m_ids[i] == Free) {
        m_ids[i] = id;
        m_objects[i] = object;
        ++m_count;
    }
    return m_objects[i];
}

bool IdIndex::remove(int id, const NetObject* object)
{
    if (id == Free) {
        if (!m_lowest || m_lowest != object)
            return false;
        m_lowest = nullptr;
        --m_count;
        return true;
    }
    if (m_ids.empty())
        return false;
    std::size_t i = slotOf(id);
    if (m_ids[i] == Free || m_objects[i] != object)
        return false;
    // Entries after the freed slot that were pushed past it move up, so
    // that every entry stays reachable from its home slot.
    const std::size_t mask = m_ids.size() - 1;
    for (std::size_t j = i;;) {
        j = (j + 1) & mask;
        if (m_ids[j] == Free)
            break;
        const std::size_t k = home(m_ids[j]);
        const bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
        if (!stays) {
            m_ids[i] = m_ids[j];
            m_objects[i] = m_objects[j];
            i = j;
        }
    }
    m_ids[i] = Free;
    m_objects[i] = nullptr;
    --m_count;
    return true;
}

void IdIndex::clear()
{
    std::vector<int>().swap(m_ids);
    std::vector<NetObject*>().swap(m_objects);
    m_lowest = nullptr;
    m_count = 0;
}

void IdIndex::reserve(int count)
{
    std::size_t capacity = MinCapacity;
    while (capacity < MaxCapacity && exceedsLoad(std::size_t(qMax(count, 0)), capacity))
        capacity *= 2;
    if (capacity > m_ids.size())
        rehash(capacity);
}

void IdIndex::rehash(std::size_t capacity)
{
    std::vector<int> ids(capacity, Free);
    std::vector<NetObject*> objects(capacity, nullptr);
    ids.swap(m_ids);
    objects.swap(m_objects);
    const std::size_t mask = capacity - 1;
    for (std::size_t slot = 0; slot < ids.size(); ++slot) {
        if (ids[slot] == Free)
            continue;
        std::size_t i = home(ids[slot]);
        while (m_ids[i] != Free)
            i = (i + 1) & mask;
        m_ids[i] = ids[slot];
        m_objects[i] = objects[slot];
    }
}

int IdIndex::largestId() const
{
    int largest = std::numeric_limits<int>::min();
    forEach([&largest](int id, NetObject*) { largest = qMax(largest, id); });
    return largest;
}

} // namespace Tesmo
