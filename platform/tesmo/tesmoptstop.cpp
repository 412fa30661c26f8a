#include "tesmoptstop.h"

namespace Tesmo {

class PtStopPrivate
{
public:
    double distance = 0.0;
};

PtStop::PtStop(int id, QObject* parent, double distance)
    : NetObject(id, parent)
    , d(new PtStopPrivate)
{
    d->distance = distance;
}

PtStop::~PtStop() = default;

QString PtStop::kindName() const
{
    return QStringLiteral("stop");
}

double PtStop::distance() const
{
    return d->distance;
}

void PtStop::setDistance(double distance)
{
    d->distance = distance;
}

} // namespace Tesmo
