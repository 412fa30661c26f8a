#include "saturationflow.h"

#include "kovraarith_p.h"

#include <cmath>

namespace Kovra {

int SaturationFlow::base(double width)
{
    if (width <= 3.0)
        return 1850;
    if (width < 3.5)
        return 1920;
    if (width < 3.75)
        return 1970;
    if (width < 4.2)
        return 2075;
    if (width < 4.8)
        return 2475;
    if (width < 5.4)
        return 2700;
    // Wide approaches grow with their width (and a width that is not a
    // number gives 0 rather than an undefined conversion).
    return truncToInt(525.0 * width);
}

int SaturationFlow::turning(double radius, int laneCount)
{
    // A radius of 0 means none is known; a radius of -1.525 m makes the
    // reduction factor 0. Neither allows the formula, and both get the
    // capacity of an approach without known geometry.
    if (std::fabs(radius) <= 1e-12)
        return 1800;
    const double factor = 1.525 / radius + 1.0;
    if (factor == 0.0)
        return 1800;
    return truncToInt((laneCount > 1 ? 3000.0 : 1800.0) / factor);
}

int SaturationFlow::mixed(double width, double left, double straight, double right)
{
    // Left turns weigh 1.75 times a straight or right-turning vehicle. When
    // no movement carries a portion there is nothing to weigh, and the
    // approach keeps its base flow without reduction.
    const double weighted = 1.75 * left + straight + right;
    const int flow = base(width);
    if (weighted == 0.0)
        return flow;
    return truncToInt(flow * 100.0 / weighted);
}

int SaturationFlow::onSlope(int capacity, double slope)
{
    // C + (C * s * 3) / 100: the product is formed in double, as the slope
    // is a fractional percentage, truncated toward zero and then divided by
    // 100 as an integer. Truncating the product first and the quotient
    // afterwards gives the same value as truncating the exact quotient
    // (1920 at -2 %: -11520 / 100 = -115, so 1805).
    if (slope == 0.0)
        return capacity;
    return add32(capacity, truncToInt(capacity * slope * 3.0) / 100);
}

} // namespace Kovra
