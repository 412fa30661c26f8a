#ifndef SUPPORTHASHTABLE_H
#define SUPPORTHASHTABLE_H

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

namespace Support {

// An open-addressing hash table in a single block: a city's hundreds of
// thousands of entries are found with about one memory access each, and
// entering or removing one allocates or frees nothing (the block doubles
// now and then). Collisions probe the next slots; a removal moves later
// entries up instead of leaving markers, so lookups stay short however
// many entries come and go.
//
// `Traits` says how keys hash and which slots are free:
//
//   struct Traits {
//       static quint64 hash(const Key& key);
//       // A value-initialised Slot must be free, and every entered one
//       // must not.
//       static bool isFree(const Key& key, const Value& value);
//   };
template<typename Key, typename Value, typename Traits>
class HashTable
{
public:
    struct Slot
    {
        Key key{};
        Value value{};
    };

    int count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }

    // The value entered under `key`, or null.
    const Value* find(const Key& key) const
    {
        if (m_slots.empty())
            return nullptr;
        const Slot& slot = m_slots[slotOf(key)];
        return isFree(slot) ? nullptr : &slot.value;
    }
    Value* find(const Key& key)
    {
        return const_cast<Value*>(static_cast<const HashTable*>(this)->find(key));
    }

    // Enters `value` under `key` unless the key is there already; returns
    // the value entered under `key` afterwards, and whether it is new.
    Value* insert(const Key& key, const Value& value, bool* inserted = nullptr)
    {
        if (needsRoomFor(m_count + 1))
            rehash(m_slots.empty() ? MinCapacity : m_slots.size() * 2);
        Slot& slot = m_slots[slotOf(key)];
        const bool fresh = isFree(slot);
        if (fresh) {
            slot.key = key;
            slot.value = value;
            ++m_count;
        }
        if (inserted)
            *inserted = fresh;
        return &slot.value;
    }

    // Enters `value` under `key`, replacing what was there.
    void set(const Key& key, const Value& value)
    {
        bool inserted = false;
        Value* entered = insert(key, value, &inserted);
        if (!inserted)
            *entered = value;
    }

    // Removes the entry of `key`; false when there is none.
    bool remove(const Key& key)
    {
        if (m_slots.empty())
            return false;
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = slotOf(key);
        if (isFree(m_slots[i]))
            return false;
        // Entries after the freed slot that were pushed past it move up, so
        // that every entry stays reachable from its home slot.
        for (std::size_t j = i;;) {
            j = (j + 1) & mask;
            if (isFree(m_slots[j]))
                break;
            const std::size_t k = home(m_slots[j].key);
            const bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
            if (!stays) {
                m_slots[i] = m_slots[j];
                i = j;
            }
        }
        m_slots[i] = Slot();
        --m_count;
        return true;
    }

    void clear()
    {
        std::vector<Slot>().swap(m_slots);
        m_count = 0;
        m_shift = 64;
    }

    // Empties the table and keeps its block for as many entries again, so
    // that a table filled and emptied over and over does not grow anew each
    // time; wiping the block costs about what entering its entries did. A
    // block far larger than the entries it held is let go instead, so that
    // one large filling does not make every later emptying slow.
    void empty()
    {
        if (m_slots.size() > 8 * (std::size_t(m_count) + MinCapacity)) {
            clear();
            return;
        }
        std::fill(m_slots.begin(), m_slots.end(), Slot());
        m_count = 0;
    }

    // Room for `count` entries without growing.
    void reserve(int count)
    {
        std::size_t capacity = MinCapacity;
        while (capacity < MaxCapacity && exceedsLoad(std::size_t(qMax(count, 0)), capacity))
            capacity *= 2;
        if (capacity > m_slots.size())
            rehash(capacity);
    }

    // Calls `visit(key, value)` for every entry, in no particular order.
    template<typename Visit>
    void forEach(Visit visit) const
    {
        for (const Slot& slot : m_slots) {
            if (!isFree(slot))
                visit(slot.key, slot.value);
        }
    }

private:
    static constexpr std::size_t MinCapacity = 16;
    // Entries stay below 7/10 of the slots; the count is an int.
    static constexpr std::size_t MaxCapacity = std::size_t(1) << 31;

    static bool isFree(const Slot& slot) { return Traits::isFree(slot.key, slot.value); }
    static bool exceedsLoad(std::size_t count, std::size_t capacity) { return count * 10 > capacity * 7; }
    bool needsRoomFor(int count) const { return exceedsLoad(std::size_t(count), m_slots.size()); }

    std::size_t home(const Key& key) const
    {
        // Fibonacci hashing spreads keys that count up over the whole table.
        return std::size_t((Traits::hash(key) * 0x9E3779B97F4A7C15ull) >> m_shift);
    }

    // The slot that holds `key`, or the free slot that ends its probe; the
    // table must not be empty.
    std::size_t slotOf(const Key& key) const
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = home(key);
        while (!isFree(m_slots[i]) && !(m_slots[i].key == key))
            i = (i + 1) & mask;
        return i;
    }

    void rehash(std::size_t capacity)
    {
        std::vector<Slot> old(capacity);
        old.swap(m_slots);
        int bits = 0;
        while ((std::size_t(1) << bits) < capacity)
            ++bits;
        m_shift = 64 - bits;
        const std::size_t mask = capacity - 1;
        for (const Slot& slot : old) {
            if (isFree(slot))
                continue;
            std::size_t i = home(slot.key);
            while (!isFree(m_slots[i]))
                i = (i + 1) & mask;
            m_slots[i] = slot;
        }
    }

    std::vector<Slot> m_slots; // a power of two in size, or empty
    int m_count = 0;
    int m_shift = 64;
};

} // namespace Support

#endif // SUPPORTHASHTABLE_H
