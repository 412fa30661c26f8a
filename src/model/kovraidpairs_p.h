#ifndef KOVRAIDPAIRS_P_H
#define KOVRAIDPAIRS_P_H

#include <QMultiMap>

#include <algorithm>
#include <utility>
#include <vector>

namespace Kovra {

// Pairs of ids in the order of a QMultiMap (ascending key, the latest first
// among equal keys), in one block of 8 bytes a pair instead of a tree node
// of 48 bytes a pair: every crossroad of a city keeps two such tables of a
// few dozen pairs for as long as the graph lives. Pairs may repeat.
class IdPairs
{
public:
    using Pair = std::pair<int, int>;
    using const_iterator = std::vector<Pair>::const_iterator;

    void insert(int key, int value)
    {
        // Before the pairs already under `key`: the latest comes first.
        const auto at = std::lower_bound(m_pairs.begin(), m_pairs.end(), key,
                                         [](const Pair& pair, int k) { return pair.first < k; });
        m_pairs.insert(at, Pair(key, value));
    }

    // Calls `visit(value)` for the pairs under `key`, the latest first.
    template<typename Visit>
    void forEachValue(int key, Visit visit) const
    {
        auto it = std::lower_bound(m_pairs.cbegin(), m_pairs.cend(), key,
                                   [](const Pair& pair, int k) { return pair.first < k; });
        for (; it != m_pairs.cend() && it->first == key; ++it)
            visit(it->second);
    }

    int size() const { return int(m_pairs.size()); }
    const_iterator begin() const { return m_pairs.cbegin(); }
    const_iterator end() const { return m_pairs.cend(); }

    // The same pairs as a QMultiMap.
    QMultiMap<int, int> toMultiMap() const
    {
        QMultiMap<int, int> map;
        // QMultiMap puts what comes last first among equal keys.
        for (auto it = m_pairs.crbegin(); it != m_pairs.crend(); ++it)
            map.insert(it->first, it->second);
        return map;
    }

private:
    std::vector<Pair> m_pairs;
};

} // namespace Kovra

#endif // KOVRAIDPAIRS_P_H
