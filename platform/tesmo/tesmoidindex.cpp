#include "tesmoidindex_p.h"

#include <limits>

namespace Tesmo {

namespace {

// Entries per slot at most, before the table doubles.
constexpr double MaxLoad = 0.7;
constexpr int MinCapacity = 16;

} // namespace

quint32 IdIndex::slotOf(int id) const
{
    const quint32 mask = quint32(m_slots.size()) - 1;
    quint32 i = home(id);
    // A free slot ends the probe whatever id it held before.
    while (m_slots[i].object && m_slots[i].id != id)
        i = (i + 1) & mask;
    return i;
}

NetObject* IdIndex::value(int id) const
{
    if (m_slots.empty())
        return nullptr;
    return m_slots[slotOf(id)].object;
}

NetObject* IdIndex::insert(int id, NetObject* object)
{
    if (double(m_count + 1) > double(m_slots.size()) * MaxLoad)
        rehash(m_slots.empty() ? MinCapacity : int(m_slots.size()) * 2);
    Slot& slot = m_slots[slotOf(id)];
    if (slot.object)
        return slot.object;
    slot.id = id;
    slot.object = object;
    ++m_count;
    return object;
}

bool IdIndex::remove(int id, const NetObject* object)
{
    if (m_slots.empty())
        return false;
    const quint32 mask = quint32(m_slots.size()) - 1;
    quint32 i = slotOf(id);
    if (!m_slots[i].object || m_slots[i].object != object)
        return false;
    // Entries after the freed slot that were pushed past it move up, so
    // that every entry stays reachable from its home slot without markers.
    for (quint32 j = i;;) {
        j = (j + 1) & mask;
        if (!m_slots[j].object)
            break;
        const quint32 k = home(m_slots[j].id);
        const bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
        if (!stays) {
            m_slots[i] = m_slots[j];
            i = j;
        }
    }
    m_slots[i].object = nullptr;
    --m_count;
    return true;
}

void IdIndex::clear()
{
    std::vector<Slot>().swap(m_slots);
    m_count = 0;
    m_shift = 32;
}

void IdIndex::reserve(int count)
{
    int capacity = MinCapacity;
    while (capacity < std::numeric_limits<int>::max() / 2 && double(count) > double(capacity) * MaxLoad)
        capacity *= 2;
    if (capacity > int(m_slots.size()))
        rehash(capacity);
}

int IdIndex::largestId() const
{
    int largest = std::numeric_limits<int>::min();
    for (const Slot& slot : m_slots) {
        if (slot.object && slot.id > largest)
            largest = slot.id;
    }
    return largest;
}

void IdIndex::rehash(int capacity)
{
    std::vector<Slot> old(size_t(capacity), Slot{ 0, nullptr });
    old.swap(m_slots);
    int bits = 0;
    while ((1 << bits) < capacity)
        ++bits;
    m_shift = 32 - bits;
    const quint32 mask = quint32(capacity) - 1;
    for (const Slot& slot : old) {
        if (!slot.object)
            continue;
        quint32 i = home(slot.id);
        while (m_slots[i].object)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

} // namespace Tesmo
