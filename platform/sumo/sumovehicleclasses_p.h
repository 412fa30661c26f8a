#ifndef SUMOVEHICLECLASSES_P_H
#define SUMOVEHICLECLASSES_P_H

#include "tesmolane.h"

#include <QString>
#include <QStringList>

namespace Tesmo {

// SUMO's vehicle classes ("passenger", "bus", "tram", ...) as the vehicle
// classes of the road-network layer. A layer class is allowed when any of
// the SUMO classes that stand for it is allowed (see docs/sumo-import.md).
// SUMO lets every class drive on a lane without permissions, trams and
// trains included; here such a lane is a road: tram and rail count only
// where the permissions name a rail-bound class ("allow=\"tram\"", or a
// "disallow" list that names some rail classes but not "tram"). A lane that
// allows none of the classes that the layer knows is closed.
class SumoVehicleClasses
{
public:
    // The classes of a lane or an edge from its "allow" and "disallow"
    // attributes (SUMO reads "allow" when both are given). Class names that
    // SUMO does not define are appended to `unknown` and otherwise ignored.
    static Lane::VehicleClasses fromPermissions(const QString* allow, const QString* disallow,
                                                QStringList* unknown);

    // The class of a vehicle type's "vClass" ("passenger" when empty).
    static Lane::VehicleClasses fromVehicleClass(const QString& vClass);

    // Every class that a lane without permissions allows: all but the
    // rail-bound ones.
    static Lane::VehicleClasses all();
};

} // namespace Tesmo

#endif // SUMOVEHICLECLASSES_P_H
