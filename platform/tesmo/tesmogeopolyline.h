#ifndef TESMOGEOPOLYLINE_H
#define TESMOGEOPOLYLINE_H

#include "tesmo_global.h"

#include <QLineF>
#include <QPointF>
#include <QVector>

#include <initializer_list>

namespace Tesmo {

// A polyline in plane model coordinates (metres, y axis up). A value type,
// like QPolygonF: the point list itself plus the geometry the import needs.
class TESMO_EXPORT GeoPolyline : public QVector<QPointF>
{
public:
    GeoPolyline() = default;
    GeoPolyline(const QVector<QPointF>& points);
    GeoPolyline(std::initializer_list<QPointF> points);

    // Sum of the segment lengths; 0 for fewer than two points.
    double length() const;

    // The first and the last segment. A one-point polyline gives the
    // degenerate line from its point to itself, an empty one a null line.
    QLineF firstLine() const;
    QLineF lastLine() const;

    // Douglas-Peucker simplification: every removed point lies within
    // `tolerance` metres of the kept polyline; the ends are always kept.
    GeoPolyline simplified(double tolerance) const;
    // The same into `out` (not this polyline), replacing its points and
    // reusing its storage: for callers that simplify many polylines one
    // after the other.
    void simplifiedInto(double tolerance, GeoPolyline* out) const;

    // The segment that holds the point `distance` metres along the polyline
    // from its start, and that point through `point` (when not null).
    // With `clamp` true a distance below 0 or beyond the length gives the
    // first or last point; with `clamp` false the first or last segment is
    // extended. An empty polyline gives a null line and leaves `point` alone.
    QLineF lineAtDistance(double distance, bool clamp, QPointF* point = nullptr) const;

    GeoPolyline reversed() const;

    // True when every coordinate is a finite number.
    bool isFinite() const;
};

} // namespace Tesmo

#endif // TESMOGEOPOLYLINE_H
