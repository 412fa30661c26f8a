#ifndef KOVRANODE_H
#define KOVRANODE_H

#include "kovra_export.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>

namespace Tesmo {
class CrossWalk;
class Edge;
class PtStop;
class Stopline;
} // namespace Tesmo

class KovraCrossroad;
class KovraEdge;
class KovraNet;
class KovraNodePrivate;

// A vertex of the graph: a signalised stop line ("stopline"), a bottleneck
// ("bottleneck"), a tram stop ("tramstop") or one end of a pedestrian
// crossing ("pedestrian"). It knows the edges that touch it, may belong to
// one crossroad and carries capacity, intensity and tram route data.
class KOVRA_EXPORT KovraNode : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(KovraNode)
public:
    // What a node stands for; each kind has its own type text and icon.
    enum Kind {
        Stopline,   // "stopline", icon "Q": a signalised stop line
        Bottleneck, // "bottleneck", icon "v"
        TramStop,   // "tramstop", icon U+F22D of the editor's icon font
        Pedestrian, // "pedestrian", icon "d": one end of a crossing
    };
    Q_ENUM(Kind)

    explicit KovraNode(KovraNet* net = nullptr);
    ~KovraNode() override;

    // Factories: construct a node from one road-network object with the net
    // as parent; they neither register it nor attach edges.
    static KovraNode* fromStopline(Tesmo::Stopline* stopline, KovraNet* net);
    static KovraNode* fromEdgeStart(Tesmo::Edge* edge, KovraNet* net);
    static KovraNode* fromPtStop(Tesmo::PtStop* stop, KovraNet* net);
    static QList<KovraNode*> fromCrosswalk(Tesmo::CrossWalk* walk, KovraNet* net);

    QString id();
    void setId(const QString& id);
    QString type();
    // Sets the type text alone; setKind() sets it with its icon.
    void setType(const QString& type);
    QString icon();
    // Gives the node the type text and the icon of `kind`.
    void setKind(Kind kind);
    // Makes the node a bottleneck: what a stop line that no crossroad
    // controls is.
    void becomeBottleneck();
    int tesmoid();

    const QPointF& modelPos();
    // Sets the model position and the graph position derived from it.
    void setPos(const QPointF& pos);

    // 0 when not set; setCapacity() stores at most 8000.
    int capacity();
    void setCapacity(int capacity);

    // With `to` null the node's average intensity; otherwise the share of it
    // that the first edge into `to` carries (the whole value when none does).
    int avgIntensity(KovraNode* to = nullptr);
    void setAvgIntensity(int intensity);

    bool isTram();

    KovraCrossroad* crossroad();
    void setCrossRoad(KovraCrossroad* crossroad);

    // Every edge that starts or ends here, in the order of attachment.
    const QList<KovraEdge*>& edges();
    void addEdge(KovraEdge* edge);
    void removeEdge(KovraEdge* edge);

    QList<KovraEdge*> sourceEdges();
    QList<KovraEdge*> targetEdges();
    QList<KovraNode*> sourceNodes();
    QList<KovraNode*> targetNodes();

    // Tram routes passing the node: road-network route ids and public numbers.
    const QList<int>& tramRoutesId();
    void addRoute(int routeId, int number);
    // The next node along route `number`: the first successor on the same
    // kind of track that carries the route; null when there is none.
    KovraNode* nextRouteNode(int number);
    void setTramSchedule(int number, int interval);

    // The node element (flat false) or the flat record (flat true). Writing
    // a "stopline" node without a crossroad turns it into a "bottleneck".
    QJsonObject toJson(bool flat);

private:
    friend class KovraNodePrivate;
    KovraNodePrivate* d;
};

#endif // KOVRANODE_H
