#ifndef KOVRAEDGE_H
#define KOVRAEDGE_H

#include "kovra_export.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

namespace Tesmo {
class Connection;
class CrossWalk;
class GeoPolyline;
class Lane;
} // namespace Tesmo

class KovraNet;
class KovraNode;
class KovraEdgePrivate;

// A directed edge from a source node to a target node: a lane, a lane
// connection through a junction, a crosswalk or a lane piece between tram
// stops. It carries the share of its source's flow (portion, percent),
// speed, length, lane count, a tram flag and bend points for drawing.
class KOVRA_EXPORT KovraEdge : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(KovraEdge)
public:
    explicit KovraEdge(KovraNet* net = nullptr);
    ~KovraEdge() override;

    // Factories: construct the edge between the nodes already registered in
    // `net` and attach it to both; null when an end has no node.
    static KovraEdge* fromConnection(Tesmo::Connection* connection, KovraNet* net);
    static KovraEdge* fromLane(Tesmo::Lane* lane, KovraNet* net);
    static KovraEdge* fromCrosswalk(Tesmo::CrossWalk* walk, KovraNet* net);

    void setId(const QString& id);

    KovraNode* source();
    KovraNode* target();
    int speed();
    int distance();

    int portion();
    // Stores the portion as given; a value above 100 is reported through
    // Qt's message handler.
    void setPortion(int portion);

    int lanesCount();
    void setLanesCount(int count);

    bool isTram();

    // Replaces the bend points with the inner points of `skeleton`, expressed
    // relative to the chord between its first and last point.
    void setSkeleton(const Tesmo::GeoPolyline& skeleton);

    // Splits the edge at `node`: this edge then ends at `node` and the
    // returned new edge runs from `node` to the old target. Null when nothing
    // was split.
    KovraEdge* insertNode(KovraNode* node);
    // Splits like insertNode(node), but gives this edge the distance
    // `before` and the new piece the distance `after` instead of measuring
    // them between the nodes' positions: for a node at a known distance
    // along a lane, whose pieces then add up to the lane's length.
    KovraEdge* insertNode(KovraNode* node, int before, int after);

    // The edges that continue from this edge's target.
    QList<KovraEdge*> nexEdges();
    // The edges that lead into this edge's source.
    QList<KovraEdge*> previousEdges();

    // The edge element (flat false) or the flat record (flat true).
    QJsonObject toJson(bool flat);

private:
    friend class KovraEdgePrivate;
    KovraEdgePrivate* d;
};

#endif // KOVRAEDGE_H
