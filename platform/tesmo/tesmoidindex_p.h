#ifndef TESMOIDINDEX_P_H
#define TESMOIDINDEX_P_H

// The network's index from object id to object: one open-addressing table
// in a single block, so that a city's hundreds of thousands of objects are
// found with about one memory access each, and entering or deleting one
// allocates or frees nothing.

#include "supporthashtable.h"

#include <QtGlobal>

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
        // A slot without an object is free, whatever id it held.
        static bool isFree(int, NetObject* object) { return !object; }
    };

    Support::HashTable<int, NetObject*, Traits> m_table;
};

} // namespace Tesmo

#endif // TESMOIDINDEX_P_H
