#ifndef TESMOGEOMETRY_H
#define TESMOGEOMETRY_H

#include "tesmo_global.h"
#include "tesmogeopolyline.h"

#include <QLineF>
#include <QPointF>

namespace Tesmo {

// Plane distance between two points, in metres.
TESMO_EXPORT double flatDistance(const QPointF& a, const QPointF& b);

// The line moved sideways by `offset` metres. With `rightPositive` true a
// positive offset moves it to the right-hand side seen along the line (in
// model coordinates, y axis up) and a negative one to the left; with false
// the sides are swapped. A zero-length line is returned unchanged.
TESMO_EXPORT QLineF flatParallel(const QLineF& line, double offset, bool rightPositive);

// A smooth curve from the end of `from` (from.p2()) to the start of `to`
// (to.p1()), leaving along the direction of `from` and arriving along the
// direction of `to` (a cubic Bezier curve, sampled densely enough that
// simplified(0.25) keeps its shape). With `withEnds` true the result starts
// exactly at from.p2() and ends exactly at to.p1(); with false those two
// points are left out. `curveLength`, when not null, receives the length of
// the curve. Lines of zero length join with a straight segment.
TESMO_EXPORT GeoPolyline flatAestheticJoinLines(const QLineF& from, const QLineF& to, bool withEnds,
                                                double* curveLength = nullptr);

// The same curve into `curve`, replacing its points and reusing its
// storage: for callers that join many lines one after the other.
TESMO_EXPORT void flatAestheticJoinLinesInto(const QLineF& from, const QLineF& to, bool withEnds,
                                             GeoPolyline* curve, double* curveLength = nullptr);

// Whether the curve of flatAestheticJoinLines() from `from` to `to` lies so
// clearly within `tolerance` of the straight segment between its ends that
// simplified(tolerance) of it, with its ends, keeps only the two ends. False
// where that cannot be told without the points (lines of zero length,
// coordinates so large that their rounding matters, values that are not
// finite).
TESMO_EXPORT bool flatAestheticJoinIsStraight(const QLineF& from, const QLineF& to, double tolerance);

} // namespace Tesmo

#endif // TESMOGEOMETRY_H
