#ifndef SUMOTRANSITBUILDER_P_H
#define SUMOTRANSITBUILDER_P_H

#include <QString>
#include <QStringList>

namespace Tesmo {

class Lane;
class SumoBuildContext;
struct SumoAdditionalData;
struct SumoLineRecord;

// Makes the tram service of a SUMO network from its additional files: stops
// on tram lanes become public-transport stops, tram lines become routes
// attached to the road edges they use.
class SumoTransitBuilder
{
public:
    SumoTransitBuilder(SumoBuildContext* context, const SumoAdditionalData& data);

    // False with "FILE:LINE: reason" in `*error` for a stop on an unknown
    // lane, a line on an unknown route or a route over an unknown edge.
    bool build(QString* error);

private:
    bool buildStops(QString* error);
    bool buildLine(const SumoLineRecord& line, QString* error);
    bool isTram(const SumoLineRecord& line) const;
    // The tram lane a stop on the SUMO lane `laneId` is on: the lane
    // itself, or for a stop on a sidewalk the edge's first tram lane; null
    // when there is none.
    Lane* stopLane(const QString& laneId) const;
    // The road edges of a line's route; false for an unknown route or edge.
    bool lineEdges(const SumoLineRecord& line, QStringList* edges, QString* error) const;
    // Why the graph can have no route for a converted line, or empty: the
    // graph's tram routes begin on tram track that no other tram track
    // leads into, and start at a signalised stop line.
    QString whyNoRoute(const QStringList& edges) const;

    SumoBuildContext* m_context;
    const SumoAdditionalData& m_data;
};

} // namespace Tesmo

#endif // SUMOTRANSITBUILDER_P_H
