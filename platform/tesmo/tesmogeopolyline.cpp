#include "tesmogeopolyline.h"

#include <QVector>

#include <cmath>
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

static double segmentLength(const QPointF& a, const QPointF& b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

double GeoPolyline::length() const
{
    double sum = 0.0;
    for (int i = 1; i < count(); ++i)
        sum += segmentLength(at(i - 1), at(i));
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

// Distance from p to the segment a-b (not to the infinite line), so that
// a removed point is near the kept polyline itself.
static double distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double lengthSquared = dx * dx + dy * dy;
    double t = 0.0;
    if (lengthSquared > 0.0) {
        t = ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / lengthSquared;
        t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    }
    return std::hypot(p.x() - (a.x() + t * dx), p.y() - (a.y() + t * dy));
}

GeoPolyline GeoPolyline::simplified(double tolerance) const
{
    if (count() < 3)
        return *this;
    QVector<bool> keep(count(), false);
    keep[0] = true;
    keep[count() - 1] = true;
    // An explicit stack instead of recursion: long polylines must not run
    // out of call stack.
    QVector<std::pair<int, int>> spans;
    spans.append({0, count() - 1});
    while (!spans.isEmpty()) {
        const std::pair<int, int> span = spans.takeLast();
        int farthest = -1;
        double farthestDistance = tolerance;
        for (int i = span.first + 1; i < span.second; ++i) {
            const double distance = distanceToSegment(at(i), at(span.first), at(span.second));
            if (distance > farthestDistance) {
                farthestDistance = distance;
                farthest = i;
            }
        }
        if (farthest < 0)
            continue;
        keep[farthest] = true;
        spans.append({span.first, farthest});
        spans.append({farthest, span.second});
    }
    GeoPolyline result;
    for (int i = 0; i < count(); ++i) {
        if (keep.at(i))
            result.append(at(i));
    }
    return result;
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
        const double segment = segmentLength(at(i - 1), at(i));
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
