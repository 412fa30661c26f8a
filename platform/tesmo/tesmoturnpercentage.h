#ifndef TESMOTURNPERCENTAGE_H
#define TESMOTURNPERCENTAGE_H

#include "tesmo_global.h"

#include <QtGlobal>

namespace Tesmo {

// Four unsigned bytes, one percentage per movement direction value:
// 0 U-turn, 1 left, 2 straight ahead, 3 right (direction 0 first).
class TESMO_EXPORT TurnPercentage
{
public:
    constexpr TurnPercentage() : m_values{0, 0, 0, 0} {}
    constexpr TurnPercentage(quint8 uturn, quint8 left, quint8 straight, quint8 right)
        : m_values{uturn, left, straight, right} {}

    // The byte of a direction value; 0 for a value outside 0..3.
    quint8 at(int direction) const { return direction >= 0 && direction < 4 ? m_values[direction] : 0; }
    void set(int direction, quint8 value) { if (direction >= 0 && direction < 4) m_values[direction] = value; }

    bool operator==(const TurnPercentage& o) const
    {
        return m_values[0] == o.m_values[0] && m_values[1] == o.m_values[1]
            && m_values[2] == o.m_values[2] && m_values[3] == o.m_values[3];
    }
    bool operator!=(const TurnPercentage& o) const { return !(*this == o); }

private:
    quint8 m_values[4];
};

} // namespace Tesmo

#endif // TESMOTURNPERCENTAGE_H
