#ifndef KOVRAIDMAP_P_H
#define KOVRAIDMAP_P_H

#include "supporthashtable.h"

#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <utility>
#include <vector>

namespace Kovra {

// Graph objects by id, walked in ascending id order: one block of entries
// and an open-addressing table from each id to its latest entry, instead
// of a balanced tree with a node of its own per entry (a city registers
// some 280 000 objects, and every look-up walked the tree). Several
// entries under one id (insertMulti) form a chain from the latest to the
// earliest. Entries are appended as they come; the first walk after
// appending sorts them by id, the latest entry first among equal ids.
template<typename Value>
class IdMap
{
    struct Entry
    {
        int key;
        int earlier; // the entry made before this one under the same key, or -1
        Value value;
    };

public:
    class const_iterator
    {
    public:
        const_iterator() = default;
        explicit const_iterator(const Entry* entry) : m_entry(entry) {}
        Value operator*() const { return m_entry->value; }
        int key() const { return m_entry->key; }
        Value value() const { return m_entry->value; }
        const_iterator& operator++()
        {
            ++m_entry;
            return *this;
        }
        const_iterator operator++(int)
        {
            const const_iterator before = *this;
            ++m_entry;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_entry == other.m_entry; }
        bool operator!=(const const_iterator& other) const { return m_entry != other.m_entry; }

    private:
        const Entry* m_entry = nullptr;
    };

    int size() const { return int(m_entries.size()); }
    bool contains(int key) const { return m_latest.find(key) != nullptr; }

    // The value of the latest entry under `key`, or `fallback`.
    Value value(int key, Value fallback) const
    {
        const int* latest = m_latest.find(key);
        return latest ? m_entries[std::size_t(*latest - 1)].value : fallback;
    }

    // Every value under `key`, the latest first.
    QList<Value> values(int key) const
    {
        QList<Value> result;
        const int* latest = m_latest.find(key);
        for (int i = latest ? *latest - 1 : -1; i >= 0; i = m_entries[std::size_t(i)].earlier)
            result.append(m_entries[std::size_t(i)].value);
        return result;
    }

    // Replaces the value under `key`, or adds an entry.
    void insert(int key, Value value)
    {
        bool added = false;
        int* latest = m_latest.insert(key, size() + 1, &added);
        if (!added) {
            m_entries[std::size_t(*latest - 1)].value = value;
            return;
        }
        append(key, -1, value);
    }

    // Adds an entry even when `key` has one; it becomes the latest.
    void insertMulti(int key, Value value)
    {
        bool added = false;
        int* latest = m_latest.insert(key, size() + 1, &added);
        const int earlier = added ? -1 : *latest - 1;
        *latest = size() + 1;
        append(key, earlier, value);
    }

    // Removes every entry whose value is `value`.
    void removeValue(Value value)
    {
        sort();
        const auto kept = std::remove_if(m_entries.begin(), m_entries.end(),
                                         [value](const Entry& entry) { return entry.value == value; });
        if (kept == m_entries.end())
            return;
        m_entries.erase(kept, m_entries.end());
        relink();
    }

    void clear()
    {
        std::vector<Entry>().swap(m_entries);
        m_latest.clear();
        m_sorted = true;
    }

    const_iterator begin() const
    {
        sort();
        return const_iterator(m_entries.data());
    }
    const_iterator end() const
    {
        sort();
        return const_iterator(m_entries.data() + m_entries.size());
    }

private:
    struct Keys
    {
        static quint64 hash(int key) { return quint64(quint32(key)); }
        // Positions are kept one up, so that an empty slot holds 0.
        static bool isFree(int, int position) { return position == 0; }
    };

    void append(int key, int earlier, Value value)
    {
        if (!m_entries.empty() && m_entries.back().key >= key)
            m_sorted = false;
        m_entries.push_back(Entry{ key, earlier, value });
    }

    // Orders the entries by key, the latest first among equal keys: the
    // order of a walk.
    void sort() const
    {
        if (m_sorted)
            return;
        if (m_latest.count() == size()) {
            // Every key once, as in the graph's registries: the entries
            // themselves are sorted by key, with nothing to look up on the
            // side.
            std::sort(m_entries.begin(), m_entries.end(),
                      [](const Entry& a, const Entry& b) { return a.key < b.key; });
            relink();
            return;
        }
        // Each entry's place in its key's chain, counted from the latest,
        // goes with its key into one number that orders the entries: the
        // key, moved into unsigned order, above the place.
        std::vector<std::pair<quint64, int>> order(m_entries.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = { quint64(quint32(m_entries[i].key) ^ 0x80000000u) << 32, int(i) };
        m_latest.forEach([this, &order](int, int latest) {
            quint32 place = 0;
            for (int i = latest - 1; i >= 0; i = m_entries[std::size_t(i)].earlier)
                order[std::size_t(i)].first |= place++;
        });
        std::sort(order.begin(), order.end(),
                  [](const std::pair<quint64, int>& a, const std::pair<quint64, int>& b) { return a.first < b.first; });
        std::vector<Entry> sorted;
        sorted.reserve(m_entries.size());
        for (const std::pair<quint64, int>& entry : order)
            sorted.push_back(m_entries[std::size_t(entry.second)]);
        m_entries.swap(sorted);
        relink();
    }

    // Rebuilds the chains and the table from entries in walk order.
    void relink() const
    {
        m_latest.clear();
        m_latest.reserve(size());
        for (std::size_t i = m_entries.size(); i-- > 0;) {
            Entry& entry = m_entries[i];
            const bool chained = i + 1 < m_entries.size() && m_entries[i + 1].key == entry.key;
            entry.earlier = chained ? int(i + 1) : -1;
            m_latest.set(entry.key, int(i) + 1);
        }
        m_sorted = true;
    }

    // A walk sorts from a const registry.
    mutable std::vector<Entry> m_entries;
    mutable Support::HashTable<int, int, Keys> m_latest;
    mutable bool m_sorted = true;
};

} // namespace Kovra

#endif // KOVRAIDMAP_P_H
