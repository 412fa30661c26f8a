/*
 * Holds traffic settings by edge id, not by pointer, so entries do not depend on the life of an
 * edge. Setting a value again for the same key replaces the old one. The default percentages are
 * only stored and returned here; no lookup falls back on them.
 */
#include "tesmotrafficstate.h"

#include <QMap>
#include <QPair>

namespace Tesmo {

class TrafficStatePrivate
{
public:
    TurnPercentage defaults{1, 9, 70, 20};
    // Keyed by (from, to) and sorted by from first, so (3, 9) comes before (4, 1). The direction
    // matters: a value for 5 to 8 says nothing about 8 to 5.
    QMap<QPair<int, int>, int> turnPercentages;
    QMap<int, int> inputFlows;
};

TrafficState::TrafficState(QObject* parent)
    : QObject(parent)
    , d(new TrafficStatePrivate)
{
}

TrafficState::~TrafficState() = default;

TurnPercentage TrafficState::defaultTurnPercentage() const
{
    return d->defaults;
}

void TrafficState::setDefaultTurnPercentage(const TurnPercentage& percentage)
{
    d->defaults = percentage;
}

int TrafficState::turnPercentage(Edge::Connection* connection) const
{
    if (!connection)
        return 0;
    if (connection->from() && connection->to()) {
        const auto it = d->turnPercentages.constFind(qMakePair(connection->from()->id(),
                                                               connection->to()->id()));
        // Tests for the entry, not its value, so a stored 0 still overrides flowPercent().
        if (it != d->turnPercentages.constEnd())
            return it.value();
    }
    return connection->flowPercent();
}

void TrafficState::setTurnPercentage(int fromEdgeId, int toEdgeId, int percent)
{
    d->turnPercentages.insert(qMakePair(fromEdgeId, toEdgeId), percent);
}

bool TrafficState::hasTurnPercentage(int fromEdgeId, int toEdgeId) const
{
    return d->turnPercentages.contains(qMakePair(fromEdgeId, toEdgeId));
}

int TrafficState::inputFlow(Edge* edge) const
{
    // A result of 0 can also mean a null edge or no entry; inputFlows() lists the flows actually
    // set.
    return edge ? d->inputFlows.value(edge->id(), 0) : 0;
}

void TrafficState::setInputFlow(int edgeId, int flow)
{
    d->inputFlows.insert(edgeId, flow);
}

QList<TrafficState::TurnEntry> TrafficState::turnPercentages() const
{
    QList<TurnEntry> result;
    for (auto it = d->turnPercentages.cbegin(); it != d->turnPercentages.cend(); ++it)
        result.append({it.key().first, it.key().second, it.value()});
    return result;
}

QList<QPair<int, int>> TrafficState::inputFlows() const
{
    QList<QPair<int, int>> result;
    for (auto it = d->inputFlows.cbegin(); it != d->inputFlows.cend(); ++it)
        result.append(qMakePair(it.key(), it.value()));
    return result;
}

} // namespace Tesmo
