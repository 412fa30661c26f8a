/*
 * Keeps a stop's distance in a PtStopPrivate record that the NetObject base holds.
 */
#include "tesmoptstop.h"

#include "tesmonetobject_p.h"

namespace Tesmo {

class PtStopPrivate : public NetObjectPrivate
{
public:
    double distance = 0.0;
};

PtStopPrivate* PtStop::d() const
{
    // Valid because the constructor hands the base a PtStopPrivate; a different record type there
    // would break this cast.
    return static_cast<PtStopPrivate*>(record());
}

PtStop::PtStop(int id, QObject* parent, double distance)
    : NetObject(*new PtStopPrivate, id, parent)
{
    d()->distance = distance;
}

PtStop::~PtStop() = default;

QString PtStop::kindName() const
{
    return QStringLiteral("stop");
}

double PtStop::distance() const
{
    return d()->distance;
}

void PtStop::setDistance(double distance)
{
    d()->distance = distance;
}

} // namespace Tesmo
