#ifndef TESMONETWORKNAMES_P_H
#define TESMONETWORKNAMES_P_H

// The words of the network file for enumerated values: vehicle classes,
// junction types and movement directions. Shared by reader and writer so
// that both speak the same names.

#include "tesmojsonvalue_p.h"
#include "tesmolane.h"
#include "tesmonode.h"

#include <QString>

namespace Tesmo {
namespace NetworkNames {

struct VehicleClassName
{
    const char* name;
    quint32 flag;
};

// In the order the writer lists them.
extern const VehicleClassName vehicleClasses[];
extern const int vehicleClassCount;

// "road": all road vehicles, car to coach, as one name.
extern const char* const roadVehicles;

// The readers take the name as the file's string value and compare it in
// place, without a copy.

// The flag (or flags, for "road") of a vehicle-class name, or 0 for an
// unknown name.
quint32 vehicleClass(const JsonValue& name);

// "plain", "priority", "traffic_light"; false for an unknown name.
bool nodeType(const JsonValue& name, Node::Type* type);
// The name of a type, or an empty text for a value without one.
QString nodeTypeName(int type);

// "uturn", "left", "straight", "right" for the direction values 0 to 3.
bool direction(const JsonValue& name, int* direction);
QString directionName(int direction);

} // namespace NetworkNames
} // namespace Tesmo

#endif // TESMONETWORKNAMES_P_H
