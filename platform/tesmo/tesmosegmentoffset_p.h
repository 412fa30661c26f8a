#ifndef TESMOSEGMENTOFFSET_P_H
#define TESMOSEGMENTOFFSET_P_H

#include <QPointF>

namespace Tesmo {

// The offset from p to the nearest point of the segment a-b (not of the
// infinite line), so that a removed point is near the kept polyline itself.
inline QPointF offsetToSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double lengthSquared = dx * dx + dy * dy;
    double t = 0.0;
    if (lengthSquared > 0.0) {
        t = ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / lengthSquared;
        t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    }
    return QPointF(p.x() - (a.x() + t * dx), p.y() - (a.y() + t * dy));
}

} // namespace Tesmo

#endif // TESMOSEGMENTOFFSET_P_H
