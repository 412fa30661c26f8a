#ifndef TESMOTRAFFICSTATE_H
#define TESMOTRAFFICSTATE_H

#include "tesmoedge.h"
#include "tesmoturnpercentage.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QScopedPointer>

namespace Tesmo {

class TrafficStatePrivate;

// The traffic on a network at one time: default turn percentages, turn
// percentages of single movements (from one road edge into another) and the
// input flows that enter the network on road edges.
class TESMO_EXPORT TrafficState : public QObject
{
    Q_OBJECT
public:
    explicit TrafficState(QObject* parent = nullptr);
    ~TrafficState() override;

    // 1, 9, 70, 20 (U-turn, left, straight, right) unless set.
    TurnPercentage defaultTurnPercentage() const;
    void setDefaultTurnPercentage(const TurnPercentage& percentage);

    // The percentage given for the movement from its from() edge into its
    // to() edge; without one, the movement's flowPercent().
    int turnPercentage(Edge::Connection* connection) const;
    void setTurnPercentage(int fromEdgeId, int toEdgeId, int percent);
    bool hasTurnPercentage(int fromEdgeId, int toEdgeId) const;

    // The flow entering the network on the road edge; 0 when none is given.
    int inputFlow(Edge* edge) const;
    void setInputFlow(int edgeId, int flow);

    // Everything set, in ascending order of the edge ids (for writers).
    struct TurnEntry
    {
        int fromEdgeId;
        int toEdgeId;
        int percent;
    };
    QList<TurnEntry> turnPercentages() const;
    QList<QPair<int, int>> inputFlows() const; // (edge id, flow)

private:
    QScopedPointer<TrafficStatePrivate> d;
};

} // namespace Tesmo

#endif // TESMOTRAFFICSTATE_H
