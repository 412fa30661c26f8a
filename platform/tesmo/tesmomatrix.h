#ifndef TESMOMATRIX_H
#define TESMOMATRIX_H

#include "tesmo_global.h"

#include <QPointF>

namespace Tesmo {

// A 2D affine transform with the conventions of QTransform: a point maps to
// (x * m11 + y * m21 + dx, x * m12 + y * m22 + dy); translate() and rotate()
// act on the coordinate system, so translate() followed by rotate() applies
// the rotation to a point first and the translation second. A rotation by a
// degrees maps (x, y) to (x cos a - y sin a, x sin a + y cos a).
class TESMO_EXPORT Matrix
{
public:
    Matrix(); // identity
    Matrix(double m11, double m12, double m21, double m22, double dx, double dy);

    Matrix& translate(double dx, double dy);
    Matrix& rotate(double degrees);

    // The inverse transform; the identity when the matrix is singular, with
    // `*invertible` (when not null) telling which.
    Matrix inverted(bool* invertible = nullptr) const;

    QPointF map(const QPointF& point) const;

    double m11() const { return m_11; }
    double m12() const { return m_12; }
    double m21() const { return m_21; }
    double m22() const { return m_22; }
    double dx() const { return m_dx; }
    double dy() const { return m_dy; }

    bool operator==(const Matrix& other) const;

private:
    double m_11, m_12, m_21, m_22, m_dx, m_dy;
};

} // namespace Tesmo

#endif // TESMOMATRIX_H
