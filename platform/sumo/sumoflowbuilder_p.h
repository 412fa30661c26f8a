#ifndef SUMOFLOWBUILDER_P_H
#define SUMOFLOWBUILDER_P_H

#include <QString>

namespace Tesmo {

class SumoBuildContext;
class TrafficState;
struct SumoAdditionalData;

// Makes the traffic state from the flows of SUMO route files: a flow's rate
// (vehicles per hour) enters the network on the first edge of its route,
// and every step of a route from one road edge into the next counts for the
// turn percentages of that movement.
class SumoFlowBuilder
{
public:
    SumoFlowBuilder(SumoBuildContext* context, const SumoAdditionalData& data);

    // The state (the caller owns it), or null when no flow gave a rate; null
    // with "FILE:LINE: reason" in `*error` for a flow on an unknown route or
    // edge.
    TrafficState* build(QString* error);

private:
    SumoBuildContext* m_context;
    const SumoAdditionalData& m_data;
};

} // namespace Tesmo

#endif // SUMOFLOWBUILDER_P_H
