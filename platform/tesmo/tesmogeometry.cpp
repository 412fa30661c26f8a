#include "tesmogeometry.h"

#include "tesmosegmentoffset_p.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Tesmo {

double flatDistance(const QPointF& a, const QPointF& b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

QLineF flatParallel(const QLineF& line, double offset, bool rightPositive)
{
    const double dx = line.dx();
    const double dy = line.dy();
    const double length = std::hypot(dx, dy);
    if (!(length > 0.0))
        return line;
    // With the y axis up, the right-hand side of the direction (dx, dy) is
    // (dy, -dx).
    const double shift = (rightPositive ? offset : -offset) / length;
    const QPointF move(dy * shift, -dx * shift);
    return QLineF(line.p1() + move, line.p2() + move);
}

// Points on the curve: one every 0.25 m at most, so that the chords stay
// within millimetres of the curve and simplified(0.25) keeps the bend, and
// never so few that a short curve shows as a straight line.
static int curveSegments(double approximateLength)
{
    const int minimum = 8;
    const int maximum = 1024;
    if (!std::isfinite(approximateLength))
        return minimum;
    const double wanted = std::ceil(approximateLength / 0.25);
    if (wanted <= minimum)
        return minimum;
    return wanted >= maximum ? maximum : static_cast<int>(wanted);
}

// The inner control points of the curve from from.p2() to to.p1(), along
// the two directions, a third of the gap away: the curve leaves along
// `from`, arrives along `to` and bends smoothly. Both lines have a length.
static void innerControlPoints(const QLineF& from, const QLineF& to, double fromLength,
                               double toLength, QPointF* p1, QPointF* p2)
{
    const QPointF p0 = from.p2();
    const QPointF p3 = to.p1();
    const double reach = flatDistance(p0, p3) / 3.0;
    *p1 = p0 + QPointF(from.dx(), from.dy()) * (reach / fromLength);
    *p2 = p3 - QPointF(to.dx(), to.dy()) * (reach / toLength);
}

// The square of the distance of `p` from the segment between `a` and `b`.
static double squaredDistanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF offset = offsetToSegment(p, a, b);
    return offset.x() * offset.x() + offset.y() * offset.y();
}

GeoPolyline flatAestheticJoinLines(const QLineF& from, const QLineF& to, bool withEnds,
                                   double* curveLength)
{
    GeoPolyline curve;
    flatAestheticJoinLinesInto(from, to, withEnds, &curve, curveLength);
    return curve;
}

void flatAestheticJoinLinesInto(const QLineF& from, const QLineF& to, bool withEnds, GeoPolyline* out,
                                double* curveLength)
{
    const QPointF p0 = from.p2();
    const QPointF p3 = to.p1();
    GeoPolyline& curve = *out;
    const double fromLength = from.length();
    const double toLength = to.length();
    if (!(fromLength > 0.0) || !(toLength > 0.0)) {
        curve.clear();
        if (withEnds)
            curve << p0 << p3;
        if (curveLength)
            *curveLength = flatDistance(p0, p3);
        return;
    }
    QPointF p1;
    QPointF p2;
    innerControlPoints(from, to, fromLength, toLength, &p1, &p2);
    const int segments = curveSegments(flatDistance(p0, p1) + flatDistance(p1, p2)
                                       + flatDistance(p2, p3));
    // The points are written in place; the storage and the points of an
    // earlier curve are kept when the caller reuses the polyline, so that
    // only the points beyond its length are made before they are written.
    curve.resize(withEnds ? segments + 1 : segments - 1);
    QPointF* const inner = curve.data() + (withEnds ? 1 : 0);
    QPointF* next = inner;
    int i = 1;
#if defined(__SSE2__)
    // Two points at a time, one in each lane, by the operations of the
    // plain code below in its order (no fused multiply-adds), so that every
    // coordinate comes out the same bits.
    const __m128d count = _mm_set1_pd(static_cast<double>(segments));
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d three = _mm_set1_pd(3.0);
    const __m128d two = _mm_set1_pd(2.0);
    const __m128d x0 = _mm_set1_pd(p0.x());
    const __m128d y0 = _mm_set1_pd(p0.y());
    const __m128d x1 = _mm_set1_pd(p1.x());
    const __m128d y1 = _mm_set1_pd(p1.y());
    const __m128d x2 = _mm_set1_pd(p2.x());
    const __m128d y2 = _mm_set1_pd(p2.y());
    const __m128d x3 = _mm_set1_pd(p3.x());
    const __m128d y3 = _mm_set1_pd(p3.y());
    // i and i + 1 as doubles, exact for every count of segments.
    __m128d index = _mm_set_pd(2.0, 1.0);
    for (; i + 1 < segments; i += 2) {
        const __m128d t = _mm_div_pd(index, count);
        const __m128d u = _mm_sub_pd(one, t);
        const __m128d w0 = _mm_mul_pd(_mm_mul_pd(u, u), u);
        const __m128d u3 = _mm_mul_pd(three, u);
        const __m128d w1 = _mm_mul_pd(_mm_mul_pd(u3, u), t);
        const __m128d w2 = _mm_mul_pd(_mm_mul_pd(u3, t), t);
        const __m128d w3 = _mm_mul_pd(_mm_mul_pd(t, t), t);
        const __m128d x = _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(x0, w0), _mm_mul_pd(x1, w1)),
                                                _mm_mul_pd(x2, w2)),
                                     _mm_mul_pd(x3, w3));
        const __m128d y = _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(y0, w0), _mm_mul_pd(y1, w1)),
                                                _mm_mul_pd(y2, w2)),
                                     _mm_mul_pd(y3, w3));
        double* out = reinterpret_cast<double*>(next);
        _mm_storeu_pd(out, _mm_unpacklo_pd(x, y));
        _mm_storeu_pd(out + 2, _mm_unpackhi_pd(x, y));
        next += 2;
        index = _mm_add_pd(index, two);
    }
#endif
    for (; i < segments; ++i) {
        const double t = static_cast<double>(i) / segments;
        const double u = 1.0 - t;
        *next++ = p0 * (u * u * u) + p1 * (3.0 * u * u * t) + p2 * (3.0 * u * t * t) + p3 * (t * t * t);
    }
    if (withEnds) {
        curve.first() = p0;
        *next = p3;
    }
    // Only a caller that asks for the length pays for it: the chords from
    // p0 through the inner points to p3, added in order.
    if (curveLength) {
        double length = 0.0;
        QPointF previous = p0;
        for (const QPointF* point = inner; point != next; ++point) {
            length += flatDistance(previous, *point);
            previous = *point;
        }
        *curveLength = length + flatDistance(previous, p3);
    }
}

bool flatAestheticJoinIsStraight(const QLineF& from, const QLineF& to, double tolerance)
{
    const double fromLength = from.length();
    const double toLength = to.length();
    if (!(fromLength > 0.0) || !(toLength > 0.0) || !(tolerance >= 0.0))
        return false;
    const QPointF p0 = from.p2();
    const QPointF p3 = to.p1();
    QPointF p1;
    QPointF p2;
    innerControlPoints(from, to, fromLength, toLength, &p1, &p2);
    // The curve is a weighted mean of its four control points, so it lies
    // no farther from the segment p0-p3 than the farther of p1 and p2 (the
    // distance from a segment is convex). The points on the curve and the
    // distances that simplifying measures are computed with rounding errors
    // of some 1e-14 of the coordinates; the margin lies far above those.
    double largest = 1.0;
    for (const QPointF& point : {p0, p1, p2, p3}) {
        if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
            return false;
        largest = std::max(largest, std::max(std::abs(point.x()), std::abs(point.y())));
    }
    const double within = tolerance - 1e-9 * largest;
    if (!(within > 0.0))
        return false;
    return std::max(squaredDistanceToSegment(p1, p0, p3), squaredDistanceToSegment(p2, p0, p3))
        < within * within;
}

} // namespace Tesmo
