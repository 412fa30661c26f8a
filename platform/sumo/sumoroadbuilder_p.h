#ifndef SUMOROADBUILDER_P_H
#define SUMOROADBUILDER_P_H

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVector>

namespace Tesmo {

class SumoBuildContext;
struct SumoConnectionRecord;
struct SumoEdgeRecord;
struct SumoLaneRecord;

// Makes the roads of a SUMO network: junctions become nodes, road edges
// edges with their lanes, start lines and stop lines, connections between
// road edges lane connections, and crossings crosswalks. It also collects the
// signals of every traffic light (SumoBuildContext::links) for the signal
// builder.
class SumoRoadBuilder
{
public:
    explicit SumoRoadBuilder(SumoBuildContext* context);

    // False with the reason in `*error` for a reference that does not
    // resolve (an unknown edge, lane or junction).
    bool build(QString* error);

private:
    bool buildJunctions(QString* error);
    bool buildEdges(QString* error);
    void buildEdge(const SumoEdgeRecord& record);
    bool buildConnections(QString* error);
    bool buildConnection(const SumoConnectionRecord& record, QString* error);
    void addPedestrianLink(const SumoConnectionRecord& record, const SumoEdgeRecord& from,
                           const SumoEdgeRecord& to);
    void buildCrossings();
    // The internal lanes that a connection drives through, first to last.
    QVector<const SumoLaneRecord*> internalPath(const SumoConnectionRecord& record) const;

    SumoBuildContext* m_context;
    // Internal lane id -> the internal lane that follows it within the
    // junction (SUMO splits a turn at internal junctions).
    QHash<QString, QString> m_nextInternal;
    // (edge, lane index) of the lanes with a connection that is no U-turn.
    QSet<QPair<QString, int>> m_leadOn;
};

} // namespace Tesmo

#endif // SUMOROADBUILDER_P_H
