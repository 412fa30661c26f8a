#ifndef TESMOPTSTOP_H
#define TESMOPTSTOP_H

#include "tesmonetobject.h"

namespace Tesmo {

class PtStopPrivate;

// A public-transport stop, normally a child of the lane it serves, at a
// distance along that lane's fullSkeleton(). Dynamic properties
// "timeStop" and "tramDeviation" (seconds).
class TESMO_EXPORT PtStop : public NetObject
{
    Q_OBJECT
public:
    PtStop(int id, QObject* parent, double distance = 0.0);
    ~PtStop() override;

    QString kindName() const override;

    double distance() const; // metres from the lane's start
    void setDistance(double distance);

private:
    PtStopPrivate* d() const;
};

} // namespace Tesmo

#endif // TESMOPTSTOP_H
