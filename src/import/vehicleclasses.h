#ifndef VEHICLECLASSES_H
#define VEHICLECLASSES_H

#include "tesmolane.h"

#include <QtGlobal>

namespace Kovra {

// The vehicle-class flags of a lane as a plain number; 0 for no lane, so that
// a reference that bad input left null admits nothing.
inline quint32 vehicleClasses(const Tesmo::Lane* lane)
{
    return lane ? quint32(lane->allowed()) : 0u;
}

inline bool admitsTrams(const Tesmo::Lane* lane)
{
    return vehicleClasses(lane) & quint32(Tesmo::Lane::Tram);
}

// A lane closed to through traffic never forms an approach and its movements
// take no share of the flow.
inline bool isClosedLane(const Tesmo::Lane* lane)
{
    return vehicleClasses(lane) == quint32(Tesmo::Lane::Closed);
}

inline bool isTramOnlyLane(const Tesmo::Lane* lane)
{
    return vehicleClasses(lane) == quint32(Tesmo::Lane::Tram);
}

} // namespace Kovra

#endif // VEHICLECLASSES_H
