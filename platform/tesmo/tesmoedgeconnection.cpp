#include "tesmoedge.h"

#include <QVector>

namespace Tesmo {

class EdgeConnectionPrivate
{
public:
    Edge* from = nullptr;
    Edge* to = nullptr;
    int type = 2;
    int flowPercent = 0;
    QList<Tesmo::Connection*> laneConnections;
};

Edge::Connection::Connection(Edge* from, Edge* to, int type)
    : d(new EdgeConnectionPrivate)
{
    d->from = from;
    d->to = to;
    d->type = type;
}

Edge::Connection::~Connection() = default;

Edge* Edge::Connection::from() const
{
    return d->from;
}

Edge* Edge::Connection::to() const
{
    return d->to;
}

int Edge::Connection::type() const
{
    return d->type;
}

const QList<Tesmo::Connection*>& Edge::Connection::laneConnections() const
{
    return d->laneConnections;
}

void Edge::Connection::addLaneConnection(Tesmo::Connection* connection)
{
    if (connection)
        d->laneConnections.append(connection);
}

int Edge::Connection::flowPercent() const
{
    return d->flowPercent;
}

void Edge::Connection::setFlowPercent(int percent)
{
    d->flowPercent = percent;
}

// Largest-remainder apportionment of 100 percent: each movement weighs the
// default percentage of its direction (0 for a direction outside 0..3), or
// 1 each when all weights are 0. A movement first gets the whole part of
// 100 * weight / total; the points still missing to 100 go, one each, to
// the movements with the largest remainders, the earlier movement first
// among equal remainders.
void Edge::Connection::makeFlow(QList<Connection*>& connections, const TurnPercentage& defaults)
{
    QVector<Connection*> movements;
    movements.reserve(connections.count());
    for (Connection* c : qAsConst(connections)) {
        if (c)
            movements.append(c);
    }
    if (movements.isEmpty())
        return;

    QVector<qint64> weights(movements.count());
    qint64 total = 0;
    for (int i = 0; i < movements.count(); ++i) {
        weights[i] = defaults.at(movements.at(i)->type());
        total += weights.at(i);
    }
    if (total == 0) {
        weights.fill(1);
        total = movements.count();
    }

    QVector<qint64> remainders(movements.count());
    qint64 given = 0;
    for (int i = 0; i < movements.count(); ++i) {
        const qint64 scaled = 100 * weights.at(i);
        movements.at(i)->setFlowPercent(static_cast<int>(scaled / total));
        remainders[i] = scaled % total;
        given += scaled / total;
    }
    for (qint64 missing = 100 - given; missing > 0; --missing) {
        int best = 0;
        for (int i = 1; i < movements.count(); ++i) {
            if (remainders.at(i) > remainders.at(best))
                best = i;
        }
        movements.at(best)->setFlowPercent(movements.at(best)->flowPercent() + 1);
        remainders[best] = -1;
    }
}

} // namespace Tesmo
