/*
 * Turns flows into input volumes and turn percentages in two passes. The first splits the rate of
 * each flow over its routes and sums it per first edge and per step between edges. The second
 * writes the sums to a new TrafficState, going through the edges in the order first met, so that
 * the result does not depend on hash order. The context's tables of edges and movements must be
 * filled before build() runs.
 */
#include "sumoflowbuilder_p.h"

#include "sumoadditionaldata_p.h"
#include "sumobuildcontext_p.h"
#include "sumotext_p.h"
#include "tesmoedge.h"
#include "tesmotrafficstate.h"

#include <QHash>
#include <QScopedPointer>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace Tesmo {

namespace {

// Whole percentages of `counts` that add up to 100: each share rounded
// down, the rest given one by one to the largest remainders (the earlier
// entry first among equal ones).
QVector<int> percentages(const QVector<double>& counts)
{
    double total = 0.0;
    for (double count : counts)
        total += count;
    QVector<int> result(counts.size(), 0);
    // The negated test also catches a NaN total. All shares then stay 0, and the division below is
    // never by zero.
    if (!(total > 0.0))
        return result;
    QVector<double> remainders(counts.size());
    int given = 0;
    for (int i = 0; i < counts.size(); ++i) {
        const double exact = counts.at(i) * 100.0 / total;
        result[i] = int(std::floor(exact));
        remainders[i] = exact - result.at(i);
        given += result.at(i);
    }
    QVector<int> order(counts.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    // Counts of 1, 1, 1 give 33 each, 99 in total. The stable sort keeps equal remainders in entry
    // order, so the missing 1 goes to the first: 34, 33, 33.
    std::stable_sort(order.begin(), order.end(),
                     [&remainders](int a, int b) { return remainders.at(a) > remainders.at(b); });
    for (int i = 0; given < 100 && i < order.size(); ++i, ++given)
        ++result[order.at(i)];
    return result;
}

} // namespace

SumoFlowBuilder::SumoFlowBuilder(SumoBuildContext* context, const SumoAdditionalData& data)
    : m_context(context)
    , m_data(data)
{
}

TrafficState* SumoFlowBuilder::build(QString* error)
{
    SumoBuildContext& c = *m_context;
    // Edges in the order first met, with their input flow and the flow of
    // each movement out of them.
    QStringList edgeOrder;
    QHash<QString, double> input;
    QHash<QString, QHash<QString, double>> turns;
    int used = 0;
    for (const SumoFlowRecord& flow : m_data.flows) {
        // Negated so that a NaN rate is skipped too, along with 0 and the -1 that stands for no
        // rate.
        if (!(flow.rate > 0.0)) {
            c.report->skip(SumoText::tr("flows"), SumoText::tr("they give no rate"));
            continue;
        }
        // A flow on a route distribution splits its rate over the routes
        // by their probabilities.
        QVector<QPair<QStringList, double>> routes;
        if (!flow.edges.isEmpty() || !flow.routeId.isEmpty() || !flow.routeChoices.isEmpty()) {
            QString missing;
            routes = m_data.routeShares(flow.routeId, flow.edges, flow.routeChoices, &missing);
            // Only an empty result with a name in `missing` is an error; without a name the flow
            // can still fall back on `from`.
            if (routes.isEmpty() && !missing.isEmpty()) {
                *error = c.errorAt(flow.source, SumoText::tr("<flow id=\"%1\">: unknown route '%2'")
                                                    .arg(flow.id, missing));
                return nullptr;
            }
        }
        // The whole rate enters at `from` and counts for no turn, as a single edge has no steps.
        if (routes.isEmpty() && !flow.from.isEmpty())
            routes.append(qMakePair(QStringList{flow.from}, 1.0));
        if (routes.isEmpty()) {
            c.report->skip(SumoText::tr("flows"), SumoText::tr("they have no route"));
            continue;
        }
        // All edges are checked before a sum changes. The second pass relies on this when it uses
        // the pointers from c.edges without a null test.
        for (const auto& route : qAsConst(routes)) {
            for (const QString& edge : route.first) {
                if (!c.edges.contains(edge)) {
                    *error = c.errorAt(flow.source, SumoText::tr("<flow id=\"%1\">: unknown road edge '%2'")
                                                        .arg(flow.id, edge));
                    return nullptr;
                }
            }
        }
        const auto meet = [&edgeOrder, &input](const QString& edge) {
            if (!input.contains(edge)) {
                input.insert(edge, 0.0);
                edgeOrder.append(edge);
            }
        };
        for (const auto& route : qAsConst(routes)) {
            const QStringList& edges = route.first;
            // A rate of 600 on a route with the share 0.25 adds 150 to the first edge and to each
            // connected step.
            const double rate = flow.rate * route.second;
            if (edges.isEmpty())
                continue;
            meet(edges.first());
            input[edges.first()] += rate;
            for (int i = 1; i < edges.size(); ++i) {
                const QString& from = edges.at(i - 1);
                const QString& to = edges.at(i);
                // Only this step is dropped; the later steps of the route still count.
                if (!c.movements.value(from).contains(to)) {
                    c.report->skip(SumoText::tr("route steps"), SumoText::tr("no lane connection leads that way"));
                    continue;
                }
                // An edge reached in mid-route joins the order with an input of 0, so that its
                // turns get written.
                meet(from);
                turns[from][to] += rate;
            }
        }
        c.report->add(SumoReport::Flows);
        ++used;
    }
    // Null with `*error` untouched: having no usable flow is not a failure.
    if (used == 0)
        return nullptr;

    QScopedPointer<TrafficState> state(new TrafficState);
    for (const QString& id : qAsConst(edgeOrder)) {
        Edge* edge = c.edges.value(id);
        // The cap keeps the value within int. Adding 0.5 before floor() rounds halves up: 12.5
        // becomes 13, while 0.4 becomes 0 and is not set.
        const int flow = int(std::floor(std::min(input.value(id), 1e9) + 0.5));
        if (flow > 0)
            state->setInputFlow(edge->id(), flow);
        if (!turns.contains(id))
            continue;
        // Every movement out of the edge gets its share, the ones that no
        // flow takes 0.
        const QStringList targets = c.movements.value(id);
        const QHash<QString, double>& counts = turns[id];
        QVector<double> values;
        for (const QString& target : targets)
            values.append(counts.value(target));
        const QVector<int> shares = percentages(values);
        // `shares` has the order of `targets`. Each target must be in c.edges, as its pointer is
        // used unchecked.
        for (int i = 0; i < targets.size(); ++i)
            state->setTurnPercentage(edge->id(), c.edges.value(targets.at(i))->id(), shares.at(i));
    }
    return state.take();
}

} // namespace Tesmo
