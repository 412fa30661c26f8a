/*
 * Derives centre line, slope and turn radius from lane records and shapes by plain arithmetic,
 * keeping no state between calls. Input that is too short or degenerate gives an empty line or 0
 * instead of an error, and so does a slope or radius that is not finite.
 */
#include "sumogeometry_p.h"

#include "sumonetdata_p.h"

#include <QLineF>

#include <cmath>

namespace Tesmo {

namespace {

const double pi = 3.14159265358979323846;

// The heading of a segment in radians; the segment must not be degenerate.
double heading(const QPointF& a, const QPointF& b)
{
    return std::atan2(b.y() - a.y(), b.x() - a.x());
}

// The last segment of a polyline that has a length, from the end backwards.
bool lastDirection(const GeoPolyline& line, QPointF* a, QPointF* b)
{
    // Repeated points at the end are stepped over, since they give no heading.
    for (int i = line.size() - 1; i > 0; --i) {
        if (line.at(i) != line.at(i - 1)) {
            *a = line.at(i - 1);
            *b = line.at(i);
            return true;
        }
    }
    return false;
}

bool firstDirection(const GeoPolyline& line, QPointF* a, QPointF* b)
{
    for (int i = 1; i < line.size(); ++i) {
        if (line.at(i) != line.at(i - 1)) {
            *a = line.at(i - 1);
            *b = line.at(i);
            return true;
        }
    }
    return false;
}

} // namespace

GeoPolyline SumoGeometry::carriageway(const QVector<const SumoLaneRecord*>& lanes)
{
    if (lanes.isEmpty())
        return GeoPolyline();
    const GeoPolyline& right = lanes.first()->shape;
    const GeoPolyline& left = lanes.last()->shape;
    if (lanes.size() == 1)
        return right;
    if (right.size() == left.size()) {
        GeoPolyline middle;
        middle.reserve(right.size());
        for (int i = 0; i < right.size(); ++i)
            middle.append((right.at(i) + left.at(i)) / 2.0);
        return middle;
    }
    // An even count takes the lane left of the middle: index 2 of four.
    return lanes.at(lanes.size() / 2)->shape;
}

double SumoGeometry::slope(const SumoLaneRecord& lane)
{
    if (lane.heights.size() < 2 || !(lane.length > 0.0))
        return 0.0;
    const double rise = lane.heights.constLast() - lane.heights.constFirst();
    // A rise of 2 m over 50 m gives 4; a descending lane gives a negative value.
    const double percent = rise / lane.length * 100.0;
    return std::isfinite(percent) ? percent : 0.0;
}

double SumoGeometry::turnRadius(const GeoPolyline& from, const GeoPolyline& to, double pathLength)
{
    QPointF a1;
    QPointF a2;
    QPointF b1;
    QPointF b2;
    if (!lastDirection(from, &a1, &a2) || !firstDirection(to, &b1, &b2))
        return 0.0;
    double change = heading(b1, b2) - heading(a1, a2);
    // Headings of 170 and then -170 degrees differ by -340, which becomes a turn of 20.
    while (change > pi)
        change -= 2.0 * pi;
    while (change <= -pi)
        change += 2.0 * pi;
    const double turn = std::fabs(change);
    if (turn < 5.0 * pi / 180.0)
        return 0.0;
    double radius = 0.0;
    if (pathLength > 0.0) {
        // Arc length is radius times angle: 15.7 m over a quarter turn (1.57) gives 10 m.
        radius = pathLength / turn;
    } else {
        // A chord is 2 * radius * sin(turn / 2), so 14.14 m at 90 degrees gives 10 m. The turn
        // lies between 5 and 180 degrees here, which keeps the sine above 0.
        const double chord = QLineF(a2, b1).length();
        radius = chord / (2.0 * std::sin(turn / 2.0));
    }
    return std::isfinite(radius) ? radius : 0.0;
}

} // namespace Tesmo
