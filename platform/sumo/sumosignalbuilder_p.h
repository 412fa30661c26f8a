#ifndef SUMOSIGNALBUILDER_P_H
#define SUMOSIGNALBUILDER_P_H

#include "tesmosumocontroller.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVector>

namespace Tesmo {

class Connection;
class SumoBuildContext;
struct SumoLink;
struct SumoTlLogicRecord;

// Makes the signalised part of a SUMO network: a traffic-light id for every
// traffic light, a granule on every junction that a traffic light controls,
// signal groups from the link indexes, and the controller description of
// each traffic light's programs.
//
// Programs: the network's <tlLogic>s, then those of the additional files, in
// the order given. A program with the id and programID of an earlier one
// replaces it; the program loaded last is the one that runs, as in SUMO.
//
// Signal groups: the link indexes of one traffic light that show the same
// state in every phase of all its programs form one signal group ("G" and
// "g" count as the same green); the groups are numbered from 1 in the order
// of their lowest link index. A link that no program ever gives green is
// not controlled: its movement gets no signal group.
class SumoSignalBuilder
{
public:
    SumoSignalBuilder(SumoBuildContext* context, const QVector<SumoTlLogicRecord>& additionalPrograms);

    // False with "FILE:LINE: reason" in `*error` for a program that cannot
    // be read or a link index beyond its program's states.
    bool build(QList<SumoController>* controllers, QString* error);

private:
    bool buildTrafficLight(int tlId, const QList<const SumoTlLogicRecord*>& programs,
                           QList<SumoController>* controllers, QString* error);
    // The normalised states of every phase of `logic` (see
    // SumoSignalPlan::normalised()).
    bool phaseStates(const SumoTlLogicRecord& logic, QVector<QString>* states, QString* error) const;
    // Stop lines at signalised junctions whose movements are all without a
    // signal group hold no signalised traffic, so they are not marked.
    void unmarkUncontrolledStopLines() const;
    // Traffic-light junctions without a granule still count as signalised.
    void countJunctionsWithoutGranule() const;

    SumoBuildContext* m_context;
    const QVector<SumoTlLogicRecord>& m_additionalPrograms;
    QSet<QString> m_granuleJunctions;            // look-up only
    QSet<const Connection*> m_signalledMovements; // look-up only
};

} // namespace Tesmo

#endif // SUMOSIGNALBUILDER_P_H
