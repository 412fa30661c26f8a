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

// What a visit reads beyond the record, once the record is loaded: a
// node's tag text; an edge's two nodes, and then their records, whose ids
// the edge names.
inline void prefetchLinks(KovraNode* node)
{
    Support::prefetch(KovraNodePrivate::get(node)->tag.data_ptr());
}
inline void prefetchLinks(KovraEdge* edge)
{
    const KovraEdgePrivate* d = KovraEdgePrivate::get(edge);
    Support::prefetch(d->source);
    Support::prefetch(d->target);
}
inline void prefetchLinkRecords(KovraNode*) {}
inline void prefetchLinkRecords(KovraEdge* edge)
{
    const KovraEdgePrivate* d = KovraEdgePrivate::get(edge);
    if (d->source)
        Support::prefetch(recordOf(d->source));
    if (d->target)
        Support::prefetch(recordOf(d->target));
}

// Calls `visit` with every object from `begin` to `end`, in order, while
// the objects some steps ahead are loaded, then their records, then what
// the records point to. The objects of a whole city lie all over hundreds
// of megabytes and each visit waits for memory; with the next ones already
// on their way, the waits overlap. Each stage reads only what an earlier
// one asked for. Null objects are passed on like the others.
template<typename Iterator, typename Visit>
void visitPrefetched(Iterator begin, Iterator end, Visit visit)
{
    constexpr int ObjectsAhead = 12;
    constexpr int RecordsAhead = 8;
    constexpr int LinksAhead = 5;
    constexpr int LinkRecordsAhead = 2;
    auto ahead = [begin, end](int steps) {
        Iterator it = begin;
        for (int i = 0; i < steps && it != end; ++i)
            ++it;
        return it;
    };
    Iterator objects = ahead(ObjectsAhead);
    Iterator records = ahead(RecordsAhead);
    Iterator links = ahead(LinksAhead);
    Iterator linkRecords = ahead(LinkRecordsAhead);
    for (Iterator it = begin; it != end; ++it) {
        if (objects != end) {
            if (*objects)
                Support::prefetch(*objects);
            ++objects;
        }
        if (records != end) {
            if (*records)
                Support::prefetch(recordOf(*records));
            ++records;
        }
        if (links != end) {
            if (*links)
                prefetchLinks(*links);
            ++links;
        }
        if (linkRecords != end) {
            if (*linkRecords)
                prefetchLinkRecords(*linkRecords);
            ++linkRecords;
        }
        visit(*it);
    }
}

} // namespace Kovra

#endif // KOVRAPREFETCH_P_H
