/*
 * Builds up, inverts and applies plane affine maps. translate() and rotate() change the matrix in
 * place and return it for chaining, while inverted() hands back a new one.
 */
#include "tesmomatrix.h"

#include <cmath>

namespace Tesmo {

Matrix::Matrix()
    : m_11(1.0), m_12(0.0), m_21(0.0), m_22(1.0), m_dx(0.0), m_dy(0.0)
{
}

Matrix::Matrix(double m11, double m12, double m21, double m22, double dx, double dy)
    : m_11(m11), m_12(m12), m_21(m21), m_22(m22), m_dx(dx), m_dy(dy)
{
}

Matrix& Matrix::translate(double dx, double dy)
{
    // The shift passes through the current linear part: after rotate(90), translate(1, 0) adds (0,
    // 1) to the offset.
    m_dx += dx * m_11 + dy * m_21;
    m_dy += dx * m_12 + dy * m_22;
    return *this;
}

Matrix& Matrix::rotate(double degrees)
{
    double sina = 0.0;
    double cosa = 1.0;
    // Quarter turns are exact, as a bend point on an axis must stay on it.
    const double turn = std::fmod(degrees, 360.0);
    // fmod keeps the sign of its input, so both forms are tested: -450 leaves -90, the 270 case.
    if (turn == 90.0 || turn == -270.0) {
        sina = 1.0;
        cosa = 0.0;
    } else if (turn == 180.0 || turn == -180.0) {
        sina = 0.0;
        cosa = -1.0;
    } else if (turn == 270.0 || turn == -90.0) {
        sina = -1.0;
        cosa = 0.0;
    } else if (turn != 0.0) {
        const double radians = degrees * M_PI / 180.0;
        sina = std::sin(radians);
        cosa = std::cos(radians);
    }
    // Each product needs old entries from both rows, so all four are ready before any is
    // overwritten.
    const double t11 = cosa * m_11 + sina * m_21;
    const double t12 = cosa * m_12 + sina * m_22;
    const double t21 = -sina * m_11 + cosa * m_21;
    const double t22 = -sina * m_12 + cosa * m_22;
    m_11 = t11;
    m_12 = t12;
    m_21 = t21;
    m_22 = t22;
    return *this;
}

Matrix Matrix::inverted(bool* invertible) const
{
    const double det = m_11 * m_22 - m_12 * m_21;
    // A NaN determinant fails the first comparison; isfinite() catches it.
    if (std::fabs(det) <= 1e-12 || !std::isfinite(det)) {
        if (invertible)
            *invertible = false;
        return Matrix();
    }
    if (invertible)
        *invertible = true;
    // Scale 2 with dx 6 has determinant 4 and inverts to scale 0.5 with dx -3.
    return Matrix(m_22 / det, -m_12 / det, -m_21 / det, m_11 / det,
                  (m_21 * m_dy - m_22 * m_dx) / det, (m_12 * m_dx - m_11 * m_dy) / det);
}

QPointF Matrix::map(const QPointF& point) const
{
    return QPointF(point.x() * m_11 + point.y() * m_21 + m_dx,
                   point.x() * m_12 + point.y() * m_22 + m_dy);
}

bool Matrix::operator==(const Matrix& other) const
{
    return m_11 == other.m_11 && m_12 == other.m_12 && m_21 == other.m_21
        && m_22 == other.m_22 && m_dx == other.m_dx && m_dy == other.m_dy;
}

} // namespace Tesmo
