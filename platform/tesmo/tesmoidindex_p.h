#ifndef TESMOIDINDEX_P_H
#define TESMOIDINDEX_P_H

// The network's index from object id to object: one open-addressing table
// in a single block, so that a city's hundreds of thousands of objects are
// found with about one memory access each, and entering or deleting one
// allocates or frees nothing.

#include <QtGlobal>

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

    // The largest id entered; the index must not be empty.
    int largestId() const;

private:
    struct Slot
    {
        int id;
        NetObject* object; // null: the slot is free
    };

    quint32 home(int id) const
    {
        // Fibonacci hashing spreads ids that count up over the whole table.
        return (quint32(id) * 2654435769u) >> m_shift;
    }
    // The slot that holds `id`, or the free slot that ends its probe; the
    // table must not be empty.
    quint32 slotOf(int id) const;
    void rehash(int capacity);

    std::vector<Slot> m_slots; // a power of two in size, or empty
    int m_count = 0;
    int m_shift = 32;
};

} // namespace Tesmo

#endif // TESMOIDINDEX_P_H
