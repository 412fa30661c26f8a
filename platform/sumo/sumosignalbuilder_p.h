#ifndef SUMOSIGNALBUILDER_P_H
#define SUMOSIGNALBUILDER_P_H

#include "tesmosumocontroller.h"

#include <QList>
#include <QString>

namespace Tesmo {

class SumoBuildContext;
struct SumoTlLogicRecord;

// Makes the signalised part of a SUMO network: a traffic-light id for every
// traffic light, a granule on every junction that a traffic light controls,
// signal groups from the link indexes, and the controller description of
// each traffic light's first program.
//
// Signal groups: the link indexes of one traffic light that show the same
// state in every phase of its program form one signal group ("G" and "g"
// count as the same green); the groups are numbered from 1 in the order of
// their lowest link index.
class SumoSignalBuilder
{
public:
    explicit SumoSignalBuilder(SumoBuildContext* context);

    // False with "FILE:LINE: reason" in `*error` for a link that names an
    // unknown traffic light or a link index beyond its program's states.
    bool build(QList<SumoController>* controllers, QString* error);

private:
    bool buildTrafficLight(int tlId, const SumoTlLogicRecord& logic, QList<SumoController>* controllers,
                           QString* error);

    SumoBuildContext* m_context;
};

} // namespace Tesmo

#endif // SUMOSIGNALBUILDER_P_H
