#ifndef KOVRAEDGE_P_H
#define KOVRAEDGE_P_H

#include "kovraedge.h"
#include "kovraobjectid_p.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <memory>

class KovraNode;

// The edge's record. The factories and insertNode set the fields that have
// no public setter (source, target, speed, distance, tram).
class KovraEdgePrivate
{
public:
    static KovraEdgePrivate* get(KovraEdge* q) { return q ? q->d : nullptr; }

    Kovra::ObjectId id;
    KovraNode* source = nullptr;
    KovraNode* target = nullptr;
    int speed = 0;              // km/h; 0: not set
    int distance = 0;           // metres
    int portion = 0;            // percent of the source's flow
    int lanesCount = 0;
    bool tram = false;

    // Bend points relative to the chord: perpendicular offset in graph units
    // (positive on the right looking along the chord) and position along it
    // as a fraction of its length. The import gives both the same count.
    const double* bendDistances() const { return bends.get(); }
    int bendDistanceCount() const { return distanceCount; }
    const double* bendWeights() const { return bends.get() + distanceCount; }
    int bendWeightCount() const { return weightCount; }
    // Room for `distances` offsets and `weights` fractions, to be filled
    // through the pointers; what was there before is gone.
    void resizeBends(int distances, int weights)
    {
        distanceCount = std::max(distances, 0);
        weightCount = std::max(weights, 0);
        // Two ints: their sum is formed in 64 bits.
        const qsizetype total = qsizetype(distanceCount) + weightCount;
        bends.reset(total > 0 ? new double[std::size_t(total)] : nullptr);
    }
    double* bendDistancesToSet() { return bends.get(); }
    double* bendWeightsToSet() { return bends.get() + distanceCount; }

private:
    // The offsets and then the fractions, in one block: a city has some
    // 60 000 curved edges, and two lists took two blocks with a header each.
    std::unique_ptr<double[]> bends;
    int distanceCount = 0;
    int weightCount = 0;
};

#endif // KOVRAEDGE_P_H
