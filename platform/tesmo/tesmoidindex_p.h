#ifndef TESMOIDINDEX_P_H
#define TESMOIDINDEX_P_H

// The network's index from object id to object: one open-addressing table
// in a single block, so that a city's hundreds of thousands of objects are
// found with about one memory access each, and entering or deleting one
// allocates or frees nothing.

#include "supporthashtable.h"

#include <QtGlobal>

#include <cstddef>

namespace Tesmo {

class NetObject;

class IdIndex
{
public:
    int count() const { return m_table.count(); }
    bool isEmpty() const { return m_table.isEmpty(); }

    // The object with `id`, or null.
    NetObject* value(int id) const;
    // Enters `object` under `id` unless the id is taken; returns the object
    // the id stands for afterwards.
    NetObject* insert(int id, NetObject* object);
    // Removes the entry of `id` when it is `object`; false when it is not.
    bool remove(int id, const NetObject* object);
    void clear() { m_table.clear(); }
    // Room for `count` entries without growing.
    void reserve(int count) { m_table.reserve(count); }

    // Calls `visit(id, object)` for every entry, in no particular order.
    template<typename Visit>
    void forEach(Visit visit) const { m_table.forEach(visit); }

    // The largest id entered; the index must not be empty.
    int largestId() const;

private:
    struct Traits
    {
        static quint64 hash(int id) { return quint32(id); }
        // Runs of 64 consecutive ids keep to consecutive slots, and the runs
        // are spread over the table by Fibonacci hashing. Files number
        // their objects mostly in order, and refer mostly to objects
        // nearby, so that a reader entering and finding ids in turn finds
        // several in one cache line instead of each in a random place.
        static std::size_t home(int id, std::size_t size)
        {
            const quint32 bits = quint32(id);
            const quint64 run = (quint64(bits >> 6) * 0x9E3779B97F4A7C15ull) >> 32;
            // size is at most 2^31, so the product stays below 2^63.
            return std::size_t((run * size) >> 32) + (bits & 63u);
        }
        // A slot without an object is free, whatever id it held.
        static bool isFree(int, NetObject* object) { return !object; }
    };

    Support::HashTable<int, NetObject*, Traits> m_table;
};

} // namespace Tesmo

#endif // TESMOIDINDEX_P_H
