#include "cnfgroupset_p.h"

#include <climits>
#include <cstddef>
#include <cstdint>

namespace {

// The value that marks a free slot; the group of that number is noted apart.
const int freeSlot = INT_MIN;

std::size_t slotOf(int group, std::size_t mask)
{
    // Multiplying by an odd constant (wrapping, on unsigned) and folding the
    // high half in spreads both runs and multiples of a power of two.
    std::uint32_t hash = static_cast<std::uint32_t>(group) * 2654435769u;
    hash ^= hash >> 16;
    return hash & mask;
}

// Puts `group`, which is not in the table, into a free slot.
void place(std::vector<int>* slots, int group)
{
    const std::size_t mask = slots->size() - 1;
    std::size_t i = slotOf(group, mask);
    while ((*slots)[i] != freeSlot)
        i = (i + 1) & mask;
    (*slots)[i] = group;
}

} // namespace

bool CnfGroupSet::insert(int group)
{
    if (m_slots.empty()) {
        for (int i = 0; i < m_fewCount; ++i) {
            if (m_few[i] == group)
                return false;
        }
        if (m_fewCount < FewGroups) {
            m_few[m_fewCount++] = group;
            return true;
        }
        // The few move into the table, which holds every group from now on.
        for (int i = 0; i < m_fewCount; ++i)
            insertInTable(m_few[i]);
    }
    return insertInTable(group);
}

bool CnfGroupSet::insertInTable(int group)
{
    if (group == freeSlot) {
        if (m_hasFreeValue)
            return false;
        m_hasFreeValue = true;
        return true;
    }
    if (m_slots.empty())
        m_slots.assign(16, freeSlot);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = slotOf(group, mask); m_slots[i] != freeSlot; i = (i + 1) & mask) {
        if (m_slots[i] == group)
            return false;
    }
    // Kept at most three quarters full, so that a search ends soon.
    if (static_cast<std::size_t>(m_count + 1) * 4 > m_slots.size() * 3)
        grow();
    place(&m_slots, group);
    ++m_count;
    return true;
}

void CnfGroupSet::grow()
{
    std::vector<int> larger(m_slots.size() * 2, freeSlot);
    for (int group : m_slots) {
        if (group != freeSlot)
            place(&larger, group);
    }
    m_slots.swap(larger);
}
