#include "portions.h"

#include "edgepositions.h"
#include "lanegroup.h"
#include "saturationflow.h"
#include "vehicleclasses.h"

#include "kovraarith_p.h"
#include "kovraedge.h"
#include "kovraregistry_p.h"
#include "kovranode.h"
#include "kovranode_p.h"

#include "tesmoconnection.h"
#include "tesmolane.h"
#include "tesmotrafficstate.h"

#include <QVarLengthArray>

#include <algorithm>

namespace Kovra {

namespace {

using Pair = QPair<KovraEdge*, LaneGroup*>;

// x / y as a signed 32-bit division; the one quotient that does not fit
// (INT_MIN / -1) wraps instead of being undefined.
int divide32(int x, int y)
{
    return wrap32(static_cast<qint64>(x) / y);
}

} // namespace

bool Portions::takesNoShare(const Tesmo::Edge::Connection* movement)
{
    if (!movement)
        return true;
    const QList<Tesmo::Connection*>& laneConnections = movement->laneConnections();
    if (laneConnections.size() == 1 && laneConnections.constFirst()
        && (vehicleClasses(laneConnections.constFirst()->startLane()) & quint32(Tesmo::Lane::Closed)))
        return true;
    const Tesmo::Edge* to = movement->to();
    return to && to->lanesCount() == 1 && isTramOnlyLane(to->lane(0));
}

int Portions::usableLaneCount(const Tesmo::Edge* edge)
{
    int count = 0;
    const QList<Tesmo::Lane*>& lanes = edge->lanes();
    for (const Tesmo::Lane* lane : lanes) {
        const quint32 classes = vehicleClasses(lane);
        if (lane && !(classes & quint32(Tesmo::Lane::Closed)) && !isTramOnlyLane(lane))
            ++count;
    }
    return count;
}

void Portions::assign(KovraNet* net, Tesmo::Edge* edge, const QList<LaneGroup*>& groups,
                      Tesmo::TrafficState* state, const Tesmo::TurnPercentage& defaults)
{
    if (!net || !edge)
        return;
    const Movements all = edge->connections();
    Movements movements = all;
    for (int i = movements.size() - 1; i >= 0; --i) {
        if (takesNoShare(movements.at(i)))
            movements.removeAt(i);
    }
    Tesmo::Edge::Connection::makeFlow(movements, defaults);

    setPortions(movements, groups, state, usableLaneCount(edge));

    const double slope = edge->slope();
    for (LaneGroup* group : groups) {
        int flow = capacity(group, movements);
        flow = SaturationFlow::onSlope(flow, slope);
        if (group->stoplineNode)
            group->stoplineNode->setCapacity(flow);
    }

    setStartNodeCapacity(net, edge, groups.size());
    qDeleteAll(all);
}

void Portions::setPortions(const Movements& movements, const QList<LaneGroup*>& groups,
                           Tesmo::TrafficState* state, int usableLanes)
{
    // Every connection edge of a group belongs to the first movement that
    // leads to its target road edge. The pairs are handled movement by
    // movement in the order of the edge's connection list, and the pairs of
    // one movement in the order of the groups and their targets. An edge
    // has a handful of movements and pairs: all of it lives on the stack.
    using FirstMovement = QPair<Tesmo::Edge*, int>;
    QVarLengthArray<FirstMovement, 16> firstMovementTo;
    EdgePositions firstMovementPositions;
    for (int i = 0; i < movements.size(); ++i) {
        Tesmo::Edge* to = movements.at(i)->to();
        if (firstMovementPositions.find(firstMovementTo, to) < 0) {
            firstMovementTo.append(FirstMovement(to, i));
            firstMovementPositions.appended(firstMovementTo);
        }
    }
    struct Entry
    {
        int movement;
        KovraEdge* edge;
        LaneGroup* group;
    };
    QVarLengthArray<Entry, 32> found;
    QVarLengthArray<int, 16> starts(movements.size() + 1);
    std::fill(starts.begin(), starts.end(), 0);
    for (LaneGroup* group : groups) {
        for (const LaneGroup::TargetEdge& target : qAsConst(group->targetEdges)) {
            const int at = firstMovementPositions.find(firstMovementTo, target.first);
            if (at >= 0 && target.second) {
                const int movement = firstMovementTo.at(at).second;
                found.append(Entry{ movement, target.second, group });
                ++starts[movement + 1];
            }
        }
    }
    // The pairs grouped by movement, each group in the order found.
    for (int i = 0; i < movements.size(); ++i)
        starts[i + 1] += starts[i];
    QVarLengthArray<int, 16> next(starts.constBegin(), starts.constBegin() + movements.size());
    QVarLengthArray<Pair, 32> assigned(found.size());
    for (const Entry& entry : qAsConst(found))
        assigned[next[entry.movement]++] = Pair(entry.edge, entry.group);

    for (int i = 0; i < movements.size(); ++i) {
        const Pair* pairs = assigned.constData() + starts.at(i);
        const int pairCount = starts.at(i + 1) - starts.at(i);
        if (pairCount == 0)
            continue;
        Tesmo::Edge::Connection* movement = movements.at(i);
        int portion = 0;
        if (pairCount == 1) {
            portion = state ? state->turnPercentage(movement) : movement->flowPercent();
        } else {
            // A movement that several approaches serve is shared among those
            // that are not tram approaches; a tram approach takes the same
            // share without diminishing the others'.
            int sharing = 0;
            for (int k = 0; k < pairCount; ++k) {
                if (!pairs[k].second->tram)
                    ++sharing;
            }
            if (sharing == 0)
                continue;
            if (state)
                portion = state->turnPercentage(movement) / sharing;
            else
                portion = usableLanes != 0 ? movement->flowPercent() / sharing : 0;
        }
        for (int k = 0; k < pairCount; ++k) {
            const Pair& pair = pairs[k];
            pair.first->setPortion(portion);
            pair.second->portionSum = add32(pair.second->portionSum, portion);
            // The lane edge into the stop line carries what all of the
            // group's movements carry.
            if (KovraEdge* previous = KovraNodePrivate::firstSourceEdge(pair.first->source()))
                previous->setPortion(add32(previous->portion(), portion));
        }
    }
}

int Portions::capacity(LaneGroup* group, const Movements& movements)
{
    if (group->targetEdges.size() >= 2)
        return mixedCapacity(group, movements);

    // A single movement takes all of the approach's traffic.
    if (!group->targetEdges.isEmpty() && group->targetEdges.constFirst().second)
        group->targetEdges.constFirst().second->setPortion(100);
    Tesmo::Connection* laneConnection =
        group->targets.isEmpty() ? nullptr : group->targets.constFirst().second;
    if (!laneConnection || laneConnection->direction() == Tesmo::Connection::Straight)
        return SaturationFlow::base(group->width);
    return SaturationFlow::turning(laneConnection->turnRadius(), group->laneCount);
}

int Portions::mixedCapacity(LaneGroup* group, const Movements& movements)
{
    double left = 0.0;
    double straight = 0.0;
    double right = 0.0;
    for (const LaneGroup::TargetEdge& target : qAsConst(group->targetEdges)) {
        KovraEdge* edge = target.second;
        if (!edge)
            continue;
        // The portions become shares of what the group's movements carry
        // together. With nothing carried (a portion sum of 0) there is
        // nothing to share out, and the portions stay as they are.
        if (!edge->isTram() && group->portionSum != 0)
            edge->setPortion(divide32(mul32(edge->portion(), 100), group->portionSum));
        // Each direction weighs the portions of all of its targets together:
        // a fork into two straight roads carries both shares straight ahead.
        for (const Tesmo::Edge::Connection* movement : movements) {
            if (movement->to() != target.first)
                continue;
            switch (movement->type()) {
            case Tesmo::Connection::UTurn:
            case Tesmo::Connection::Left:
                left += edge->portion();
                break;
            case Tesmo::Connection::Straight:
                straight += edge->portion();
                break;
            case Tesmo::Connection::Right:
                right += edge->portion();
                break;
            default:
                break;
            }
        }
    }
    return SaturationFlow::mixed(group->width, left, straight, right);
}

void Portions::setStartNodeCapacity(KovraNet* net, Tesmo::Edge* edge, int groupCount)
{
    // The start of the road edge can pass what the nodes it feeds can take.
    if (groupCount == 0)
        return;
    KovraNode* start = KovraRegistry::of(net)->node(edge->id());
    if (!start)
        return;
    int sum = 0;
    const QList<KovraNode*> targets = start->targetNodes();
    for (KovraNode* target : targets)
        sum = add32(sum, target->capacity());
    start->setCapacity(sum);
}

} // namespace Kovra
