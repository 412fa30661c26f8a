#ifndef KOVRAPREFETCH_P_H
#define KOVRAPREFETCH_P_H

#include "kovraedge.h"
#include "kovraedge_p.h"
#include "kovranode.h"
#include "kovranode_p.h"
#include "supportprefetch.h"

namespace Kovra {

inline const void* recordOf(KovraNode* node) { return KovraNodePrivate::get(node); }
inline const void* recordOf(KovraEdge* edge) { return KovraEdgePrivate::get(edge); }

// Calls `visit` with every object from `begin` to `end`, in order, while
// the objects a few steps ahead and then their records are loaded. The
// objects of a whole city lie all over hundreds of megabytes and each
// visit waits for memory; with the next ones already on their way, the
// waits overlap. Null objects are passed on like the others.
template<typename Iterator, typename Visit>
void visitPrefetched(Iterator begin, Iterator end, Visit visit)
{
    constexpr int ObjectsAhead = 8;
    constexpr int RecordsAhead = 4;
    Iterator objects = begin;
    for (int i = 0; i < ObjectsAhead && objects != end; ++i)
        ++objects;
    Iterator records = begin;
    for (int i = 0; i < RecordsAhead && records != end; ++i)
        ++records;
    for (Iterator it = begin; it != end; ++it) {
        if (objects != end) {
            if (*objects)
                Support::prefetch(*objects);
            ++objects;
        }
        // The object of this one was asked for some steps ago.
        if (records != end) {
            if (*records)
                Support::prefetch(recordOf(*records));
            ++records;
        }
        visit(*it);
    }
}

} // namespace Kovra

#endif // KOVRAPREFETCH_P_H
