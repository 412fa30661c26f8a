#ifndef SUMOGEOMETRY_P_H
#define SUMOGEOMETRY_P_H

#include "tesmogeopolyline.h"

#include <QVector>

namespace Tesmo {

struct SumoLaneRecord;

// Geometry that SUMO does not write out but the road network needs.
class SumoGeometry
{
public:
    // The middle of the carriageway of an edge in driving direction, from
    // the shapes of its lanes (right to left): the point-wise middle of the
    // outer two lanes when their shapes have the same number of points,
    // otherwise the shape of the middle lane.
    static GeoPolyline carriageway(const QVector<const SumoLaneRecord*>& lanes);

    // The slope of a lane in percent from the heights of its shape; 0 for a
    // flat shape.
    static double slope(const SumoLaneRecord& lane);

    // The radius in metres of a turn from the end of `from` into the start
    // of `to` over a path of `pathLength` metres (the internal lanes of the
    // connection; 0 for none, then the straight distance between the two
    // ends counts as the chord of the arc). 0 for a change of heading below
    // 5 degrees, which is driven as straight ahead. Always positive: the
    // radius says how tight the turn is, not to which side it goes.
    static double turnRadius(const GeoPolyline& from, const GeoPolyline& to, double pathLength);
};

} // namespace Tesmo

#endif // SUMOGEOMETRY_P_H
