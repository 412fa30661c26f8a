#ifndef KOVRAARITH_P_H
#define KOVRAARITH_P_H

// Integer arithmetic of the graph: signed 32-bit values whose sums and
// products are formed without undefined behaviour. Every operation computes
// in 64 bits and then wraps to 32 bits (two's complement), which is what
// the same arithmetic on plain 32-bit ints gives on every machine Kovra runs
// on; the double conversions clamp to the int range and map NaN to 0, and
// checkedToInt refuses a floating-point QVariant outside the int range.

#include <QVariant>
#include <QtGlobal>
#include <cmath>
#include <limits>

namespace Kovra {

// Wraps a 64-bit value to 32 bits, modulo 2^32.
inline int wrap32(qint64 value)
{
    return static_cast<int>(static_cast<quint32>(static_cast<quint64>(value)));
}

inline int add32(int a, int b)
{
    return wrap32(static_cast<qint64>(a) + b);
}

inline int mul32(int a, int b)
{
    return wrap32(static_cast<qint64>(a) * b);
}

// The share x * portion / 100 of a flow: the 32-bit product, divided by 100
// with the quotient truncated toward zero.
inline int share32(int value, int portion)
{
    return mul32(value, portion) / 100;
}

// Truncates toward zero; values beyond the int range clamp to its ends and
// NaN gives 0, so that no input can make the conversion undefined.
inline int truncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Rounds to the nearest integer with halves rounded up (floor of x + 0.5),
// clamped like truncToInt (NaN stays NaN through floor and gives 0).
inline int roundHalfUpToInt(double value)
{
    return truncToInt(std::floor(value + 0.5));
}

// QVariant::toInt for a value read from a file or a property, except that
// a floating-point value that is not finite or lies outside the int range
// does not convert (0, `*ok` false): QVariant would round it into an
// undefined conversion. Every other value converts exactly as toInt does.
inline int checkedToInt(const QVariant& value, bool* ok = nullptr)
{
    if (value.userType() == QMetaType::Double || value.userType() == QMetaType::Float) {
        const double number = value.toDouble();
        if (!std::isfinite(number) || number <= -2147483648.5 || number >= 2147483647.5) {
            if (ok)
                *ok = false;
            return 0;
        }
    }
    return value.toInt(ok);
}

} // namespace Kovra

#endif // KOVRAARITH_P_H
