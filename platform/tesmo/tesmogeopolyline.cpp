#include "tesmogeopolyline.h"

#include "tesmogeometry.h"
#include "tesmosegmentoffset_p.h"

#include <QVarLengthArray>
#include <QVector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Tesmo {

GeoPolyline::GeoPolyline(const QVector<QPointF>& points)
    : QVector<QPointF>(points)
{
}

GeoPolyline::GeoPolyline(std::initializer_list<QPointF> points)
    : QVector<QPointF>(points)
{
}

double GeoPolyline::length() const
{
    // flatDistance() written out over the points in place: every
    // connection's length is measured so.
    const QPointF* points = constData();
    double sum = 0.0;
    for (int i = 1; i < count(); ++i)
        sum += std::hypot(points[i].x() - points[i - 1].x(), points[i].y() - points[i - 1].y());
    return sum;
}

QLineF GeoPolyline::firstLine() const
{
    if (isEmpty())
        return QLineF();
    return QLineF(at(0), at(count() > 1 ? 1 : 0));
}

QLineF GeoPolyline::lastLine() const
{
    if (isEmpty())
        return QLineF();
    return QLineF(at(count() > 1 ? count() - 2 : 0), constLast());
}

#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__)
#define TESMO_WIDE_SCAN 1
// squaredOffsets() four points at a time, for processors with AVX2: the
// points from `i` on while four remain before `last`, each lane computing
// what the scalar code computes for its point. Gives where it stopped and
// folds its largest square and finiteness into `*largest` and `*finite`.
__attribute__((target("avx2"))) static int wideSquaredOffsets(
    const QPointF* points, int i, int last, const QPointF& a, double dx, double dy,
    double lengthSquared, double* square, double* largest, bool* finite)
{
    const __m256d ax = _mm256_set1_pd(a.x());
    const __m256d ay = _mm256_set1_pd(a.y());
    const __m256d vdx = _mm256_set1_pd(dx);
    const __m256d vdy = _mm256_set1_pd(dy);
    const __m256d length = _mm256_set1_pd(lengthSquared);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d most = _mm256_set1_pd(std::numeric_limits<double>::max());
    __m256d top = _mm256_set1_pd(-1.0);
    __m256d allFinite = _mm256_castsi256_pd(_mm256_set1_epi32(-1));
    const double* coordinates = reinterpret_cast<const double*>(points);
    for (; i + 3 < last; i += 4) {
        const __m256d p01 = _mm256_loadu_pd(coordinates + 2 * i);
        const __m256d p23 = _mm256_loadu_pd(coordinates + 2 * i + 4);
        // Lanes in the order of points 0, 2, 1, 3.
        const __m256d x = _mm256_unpacklo_pd(p01, p23);
        const __m256d y = _mm256_unpackhi_pd(p01, p23);
        const __m256d px = _mm256_sub_pd(x, ax);
        const __m256d py = _mm256_sub_pd(y, ay);
        __m256d t = _mm256_div_pd(_mm256_add_pd(_mm256_mul_pd(px, vdx), _mm256_mul_pd(py, vdy)), length);
        t = _mm256_max_pd(zero, t);
        t = _mm256_min_pd(one, t);
        const __m256d ox = _mm256_sub_pd(x, _mm256_add_pd(ax, _mm256_mul_pd(t, vdx)));
        const __m256d oy = _mm256_sub_pd(y, _mm256_add_pd(ay, _mm256_mul_pd(t, vdy)));
        const __m256d squared = _mm256_add_pd(_mm256_mul_pd(ox, ox), _mm256_mul_pd(oy, oy));
        // Back into the order of the points.
        _mm256_storeu_pd(square + i, _mm256_permute4x64_pd(squared, 0xD8));
        allFinite = _mm256_and_pd(allFinite, _mm256_cmp_pd(squared, most, _CMP_LE_OQ));
        top = _mm256_max_pd(squared, top);
    }
    double tops[4];
    _mm256_storeu_pd(tops, top);
    for (double value : tops)
        *largest = value > *largest ? value : *largest;
    *finite = *finite && _mm256_movemask_pd(allFinite) == 15;
    return i;
}
#endif

// The squared offsets of points[first + 1 .. last - 1] from the segment
// that starts at `a` and extends by (dx, dy), of squared length
// `lengthSquared` > 0, into `square`: offsetToSegment() written out. Gives
// the largest and whether all were finite.
static void squaredOffsets(const QPointF* points, int first, int last, const QPointF& a, double dx,
                           double dy, double lengthSquared, double* square, double* largestOut,
                           bool* finiteOut)
{
    double largest = -1.0;
    bool finite = true;
    int i = first + 1;
#if defined(TESMO_WIDE_SCAN)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide)
        i = wideSquaredOffsets(points, i, last, a, dx, dy, lengthSquared, square, &largest, &finite);
#endif
#if defined(__SSE2__)
    // Two points at a time, each lane computing exactly what the scalar
    // code below computes for its point (the same operations in the same
    // order, without fused multiply-adds), so the squares are the same
    // bits. maxpd and minpd take their second operand when either is NaN,
    // as the comparisons below keep t, and the running maximum, then.
    const __m128d ax = _mm_set1_pd(a.x());
    const __m128d ay = _mm_set1_pd(a.y());
    const __m128d vdx = _mm_set1_pd(dx);
    const __m128d vdy = _mm_set1_pd(dy);
    const __m128d length = _mm_set1_pd(lengthSquared);
    const __m128d zero = _mm_setzero_pd();
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d most = _mm_set1_pd(std::numeric_limits<double>::max());
    __m128d top = _mm_set1_pd(-1.0);
    __m128d allFinite = _mm_castsi128_pd(_mm_set1_epi32(-1));
    const double* coordinates = reinterpret_cast<const double*>(points);
    for (; i + 1 < last; i += 2) {
        const __m128d p0 = _mm_loadu_pd(coordinates + 2 * i);
        const __m128d p1 = _mm_loadu_pd(coordinates + 2 * i + 2);
        const __m128d x = _mm_unpacklo_pd(p0, p1);
        const __m128d y = _mm_unpackhi_pd(p0, p1);
        const __m128d px = _mm_sub_pd(x, ax);
        const __m128d py = _mm_sub_pd(y, ay);
        __m128d t = _mm_div_pd(_mm_add_pd(_mm_mul_pd(px, vdx), _mm_mul_pd(py, vdy)), length);
        t = _mm_max_pd(zero, t); // t < 0 ? 0 : t
        t = _mm_min_pd(one, t); // t > 1 ? 1 : t
        const __m128d ox = _mm_sub_pd(x, _mm_add_pd(ax, _mm_mul_pd(t, vdx)));
        const __m128d oy = _mm_sub_pd(y, _mm_add_pd(ay, _mm_mul_pd(t, vdy)));
        const __m128d squared = _mm_add_pd(_mm_mul_pd(ox, ox), _mm_mul_pd(oy, oy));
        _mm_storeu_pd(square + i, squared);
        allFinite = _mm_and_pd(allFinite, _mm_cmple_pd(squared, most));
        top = _mm_max_pd(squared, top); // squared > top ? squared : top
    }
    const double tops[2] = {_mm_cvtsd_f64(top), _mm_cvtsd_f64(_mm_unpackhi_pd(top, top))};
    // The maximum of exact values (no NaN is ever taken) in any order.
    for (double value : tops)
        largest = value > largest ? value : largest;
    finite = finite && _mm_movemask_pd(allFinite) == 3;
#endif
    for (; i < last; ++i) {
        const double px = points[i].x() - a.x();
        const double py = points[i].y() - a.y();
        double t = (px * dx + py * dy) / lengthSquared;
        t = t < 0.0 ? 0.0 : t;
        t = t > 1.0 ? 1.0 : t;
        const double ox = points[i].x() - (a.x() + t * dx);
        const double oy = points[i].y() - (a.y() + t * dy);
        const double squared = ox * ox + oy * oy;
        square[i] = squared;
        // False for infinity and NaN alike.
        finite &= squared <= std::numeric_limits<double>::max();
        largest = squared > largest ? squared : largest;
    }
    *largestOut = largest;
    *finiteOut = finite;
}

// The farthest point of a span from the segment between its ends: the
// first point of largest distance (as std::hypot gives it), when that
// distance exceeds `tolerance`; -1 otherwise.
//
// Squared distances find the largest cheaply, in a scan without branches
// (a running maximum, and a flag for squares that are not finite), four
// or two points at a time where the processor has the vector instructions. Only the points whose square
// comes within a relative margin of the largest, far above the rounding of
// either computation, are measured with hypot, in order, so the choice is
// always hypot's. When some offset does not square to a finite number
// (hypot makes infinity of an infinite component), or all squares are so
// small that they lose precision, every point is measured.
static int farthestPoint(const QPointF* points, int first, int last, double tolerance,
                         QVarLengthArray<double, 256>& squares)
{
    const QPointF a = points[first];
    const QPointF b = points[last];
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double lengthSquared = dx * dx + dy * dy;
    double* square = squares.data();
    double largest = -1.0;
    bool finite = true;
    if (lengthSquared > 0.0) {
        squaredOffsets(points, first, last, a, dx, dy, lengthSquared, square, &largest, &finite);
    } else {
        // A segment of no length (or of no finite one): t is 0, and 0 times
        // an infinite or NaN extent still gives NaN, as offsetToSegment()
        // computes it.
        const double ax = a.x() + 0.0 * dx;
        const double ay = a.y() + 0.0 * dy;
        for (int i = first + 1; i < last; ++i) {
            const double ox = points[i].x() - ax;
            const double oy = points[i].y() - ay;
            const double squared = ox * ox + oy * oy;
            square[i] = squared;
            finite &= squared <= std::numeric_limits<double>::max();
            largest = squared > largest ? squared : largest;
        }
    }
    // Squares of tiny offsets lose their precision below the normal range.
    const bool unusual = !finite || largest < 1e-200;
    // Most spans of a smooth curve (and every span of a straight one) end
    // here: when even the largest square lies clearly below the square of
    // the tolerance, no distance that hypot gives exceeds the tolerance.
    if (!unusual && tolerance >= 0.0 && largest < tolerance * tolerance * (1.0 - 1e-9))
        return -1;
    // Every point is a candidate when the squares cannot be trusted; the
    // threshold then lets all of them through (NaN squares included).
    const double threshold = unusual ? -std::numeric_limits<double>::infinity() : largest * (1.0 - 1e-9);
    int farthest = -1;
    double farthestDistance = tolerance;
    for (int i = first + 1; i < last; ++i) {
        if (square[i] < threshold)
            continue;
        const QPointF offset = offsetToSegment(points[i], a, b);
        const double distance = std::hypot(offset.x(), offset.y());
        if (distance > farthestDistance) {
            farthestDistance = distance;
            farthest = i;
        }
    }
    return farthest;
}

// The indices of the points that simplifying `n` > 2 points keeps between
// the two ends, in ascending order.
static void keptInnerPoints(const QPointF* points, int n, double tolerance, QVarLengthArray<int, 64>* inner)
{
    QVarLengthArray<double, 256> squares(n);
    // A smooth curve of a hundred samples keeps a handful, so they are
    // sorted at the end instead of marking every sample and walking all of
    // them again.
    // An explicit stack instead of recursion: long polylines must not run
    // out of call stack.
    QVarLengthArray<std::pair<int, int>, 64> spans;
    spans.append({0, n - 1});
    while (!spans.isEmpty()) {
        const std::pair<int, int> span = spans.last();
        spans.removeLast();
        const int farthest = farthestPoint(points, span.first, span.second, tolerance, squares);
        if (farthest < 0)
            continue;
        inner->append(farthest);
        spans.append({span.first, farthest});
        spans.append({farthest, span.second});
    }
    std::sort(inner->begin(), inner->end());
}

// The ends of the `n` points and the inner points kept, into `out`.
static void putKeptPoints(const QPointF* points, int n, const QVarLengthArray<int, 64>& inner, QPointF* out)
{
    *out++ = points[0];
    for (const int index : inner)
        *out++ = points[index];
    *out = points[n - 1];
}

GeoPolyline GeoPolyline::simplified(double tolerance) const
{
    const int n = count();
    if (n < 3)
        return *this;
    QVarLengthArray<int, 64> inner;
    keptInnerPoints(constData(), n, tolerance, &inner);
    GeoPolyline result;
    // Exactly as large as it needs to be: a caller may keep it.
    result.reserve(inner.size() + 2);
    result.resize(inner.size() + 2);
    putKeptPoints(constData(), n, inner, result.data());
    return result;
}

void GeoPolyline::simplifiedInto(double tolerance, GeoPolyline* out) const
{
    const int n = count();
    if (n < 3) {
        // Copied rather than shared, so that neither polyline has to copy
        // its points when it is written next.
        out->resize(n);
        std::copy(constBegin(), constEnd(), out->begin());
        return;
    }
    QVarLengthArray<int, 64> inner;
    keptInnerPoints(constData(), n, tolerance, &inner);
    out->resize(inner.size() + 2);
    putKeptPoints(constData(), n, inner, out->data());
}

static QPointF pointAlong(const QPointF& a, const QPointF& b, double fromA, double segment)
{
    if (!(segment > 0.0))
        return a;
    const double t = fromA / segment;
    return QPointF(a.x() + t * (b.x() - a.x()), a.y() + t * (b.y() - a.y()));
}

QLineF GeoPolyline::lineAtDistance(double distance, bool clamp, QPointF* point) const
{
    if (isEmpty())
        return QLineF();
    if (count() == 1) {
        if (point)
            *point = at(0);
        return QLineF(at(0), at(0));
    }
    if (std::isnan(distance))
        distance = 0.0;

    if (distance < 0.0) {
        const QLineF first = firstLine();
        if (point)
            *point = clamp ? at(0) : pointAlong(first.p1(), first.p2(), distance, first.length());
        return first;
    }
    double walked = 0.0;
    for (int i = 1; i < count(); ++i) {
        const double segment = flatDistance(at(i - 1), at(i));
        if (distance <= walked + segment) {
            if (point)
                *point = pointAlong(at(i - 1), at(i), distance - walked, segment);
            return QLineF(at(i - 1), at(i));
        }
        walked += segment;
    }
    const QLineF last = lastLine();
    if (point) {
        *point = clamp ? constLast()
                       : pointAlong(last.p2(), last.p1(), walked - distance, last.length());
    }
    return last;
}

GeoPolyline GeoPolyline::reversed() const
{
    GeoPolyline result;
    result.reserve(count());
    for (int i = count() - 1; i >= 0; --i)
        result.append(at(i));
    return result;
}

bool GeoPolyline::isFinite() const
{
    for (const QPointF& p : *this) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return false;
    }
    return true;
}

} // namespace Tesmo
