#ifndef SATURATIONFLOW_H
#define SATURATIONFLOW_H

namespace Kovra {

// The saturation-flow model behind stop-line capacities: a base flow from
// the total width of an approach's lanes, reduced for a tight turn or for a
// mix of turning movements, and corrected for the road's slope. Capacities
// are in the unit of the net's default capacity (1800).
class SaturationFlow
{
public:
    // Base flow of an approach whose lanes are `width` metres wide together.
    static int base(double width);

    // An approach with a single turning movement of signed turn radius
    // `radius` metres.
    static int turning(double radius, int laneCount);

    // An approach whose movements share its traffic: `left` is the sum of the
    // U-turn and left-turn portions, `straight` and `right` the portions of
    // those movements.
    static int mixed(double width, double left, double straight, double right);

    // `capacity` on a road of slope `slope` percent (positive uphill).
    static int onSlope(int capacity, double slope);
};

} // namespace Kovra

#endif // SATURATIONFLOW_H
