#ifndef EDGEPOSITIONS_H
#define EDGEPOSITIONS_H

#include <QHash>

namespace Tesmo {
class Edge;
} // namespace Tesmo

namespace Kovra {

// Finds road edges in a list of (road edge, value) pairs that holds each
// edge once. A lane or a lane group leads to a handful of road edges, which
// a look along the list finds fastest; a table of positions is made only
// once the list grows long, and kept up to date as the list grows.
class EdgePositions
{
public:
    // The position of `edge` in `pairs`, or -1.
    template<typename Pairs>
    int find(const Pairs& pairs, Tesmo::Edge* edge) const
    {
        if (pairs.size() > ShortList)
            return m_table.value(edge, -1);
        for (int i = 0; i < pairs.size(); ++i) {
            if (pairs.at(i).first == edge)
                return i;
        }
        return -1;
    }

    // Enters the last pair of `pairs`, just appended.
    template<typename Pairs>
    void appended(const Pairs& pairs)
    {
        if (pairs.size() <= ShortList)
            return;
        if (m_table.isEmpty()) {
            for (int i = 0; i < pairs.size(); ++i)
                m_table.insert(pairs.at(i).first, i);
        } else {
            m_table.insert(pairs.at(pairs.size() - 1).first, pairs.size() - 1);
        }
    }

private:
    static constexpr int ShortList = 16;

    // Never iterated: the order of the lists is what counts.
    QHash<Tesmo::Edge*, int> m_table;
};

} // namespace Kovra

#endif // EDGEPOSITIONS_H
