#ifndef TESMOIDINDEX_P_H
#define TESMOIDINDEX_P_H

// The network's index from object id to object: an open-addressing table
// whose ids and objects lie in two blocks of their own, 12 bytes a slot
// instead of 16 for an id and a pointer side by side, so that a city's
// hundreds of thousands of objects are found with about one memory access
// each (a probe scans sixteen ids per cache line), and entering or deleting
// one allocates or frees nothing (the blocks double now and then).
// Collisions probe the next slots; a removal moves later entries up
// instead of leaving markers, so lookups stay short however many entries
// come and go.

#include <QtGlobal>

#include <cstddef>
#include <limits>
#include <vector>

namespace Tesmo {

class NetObject;

class IdIndex
{
public:
    int count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }

    // The object with `id`, or null.
    NetObject* value(int id) const;
    // Enters `object` under `id` unless the id is taken; returns the object
    // the id stands for afterwards.
    NetObject* insert(int id, NetObject* object);
    // Removes the entry of `id` when it is `object`; false when it is not.
    bool remove(int id, const NetObject* object);
    void clear();
    // Room for `count` entries without growing.
    void reserve(int count);

    // Calls `visit(id, object)` for every entry, in no particular order.
    template<typename Visit>
    void forEach(Visit visit) const
    {
        if (m_lowest)
            visit(Free, m_lowest);
        for (std::size_t i = 0; i < m_ids.size(); ++i) {
            if (m_ids[i] != Free)
                visit(m_ids[i], m_objects[i]);
        }
    }

    // The largest id entered; the index must not be empty.
    int largestId() const;

private:
    // The id that marks a free slot. An object may carry it all the same:
    // that one is kept beside the table.
    static constexpr int Free = std::numeric_limits<int>::min();
    static constexpr std::size_t MinCapacity = 16;
    // Entries stay below 7/10 of the slots; the count is an int.
    static constexpr std::size_t MaxCapacity = std::size_t(1) << 31;

    static bool exceedsLoad(std::size_t count, std::size_t capacity) { return count * 10 > capacity * 7; }
    std::size_t home(int id) const;
    // The slot that holds `id`, or the free slot that ends its probe; the
    // table must not be empty.
    std::size_t slotOf(int id) const;
    void rehash(std::size_t capacity);

    std::vector<int> m_ids; // a power of two in size, or empty
    std::vector<NetObject*> m_objects; // the object of each slot
    NetObject* m_lowest = nullptr; // the object whose id is Free
    int m_count = 0;
};

} // namespace Tesmo

#endif // TESMOIDINDEX_P_H
