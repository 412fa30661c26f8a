#include "tesmonetworknames_p.h"

#include <cstring>

namespace Tesmo {
namespace NetworkNames {

// Whether `value` is the text `name`.
static bool is(const JsonValue& value, const char* name)
{
    return value.stringEquals(name, int(std::strlen(name)));
}

const VehicleClassName vehicleClasses[] = {
    {"car", Lane::Car},
    {"bus", Lane::Bus},
    {"truck", Lane::Truck},
    {"motorcycle", Lane::Motorcycle},
    {"taxi", Lane::Taxi},
    {"emergency", Lane::Emergency},
    {"delivery", Lane::Delivery},
    {"coach", Lane::Coach},
    {"bicycle", Lane::Bicycle},
    {"pedestrian", Lane::Pedestrian},
    {"rail", Lane::Rail},
    {"tram", Lane::Tram},
    {"closed", Lane::Closed},
};
const int vehicleClassCount = int(sizeof(vehicleClasses) / sizeof(vehicleClasses[0]));
const char* const roadVehicles = "road";

quint32 vehicleClass(const JsonValue& name)
{
    if (is(name, roadVehicles))
        return Lane::RoadVehicles;
    for (const VehicleClassName& entry : vehicleClasses) {
        if (is(name, entry.name))
            return entry.flag;
    }
    return 0;
}

static const char* const nodeTypes[] = {"plain", "priority", "traffic_light"};
static const char* const directions[] = {"uturn", "left", "straight", "right"};

bool nodeType(const JsonValue& name, Node::Type* type)
{
    for (int i = 0; i < 3; ++i) {
        if (is(name, nodeTypes[i])) {
            *type = static_cast<Node::Type>(i);
            return true;
        }
    }
    return false;
}

QString nodeTypeName(int type)
{
    return type >= 0 && type < 3 ? QString::fromLatin1(nodeTypes[type]) : QString();
}

bool direction(const JsonValue& name, int* direction)
{
    for (int i = 0; i < 4; ++i) {
        if (is(name, directions[i])) {
            *direction = i;
            return true;
        }
    }
    return false;
}

QString directionName(int direction)
{
    return direction >= 0 && direction < 4 ? QString::fromLatin1(directions[direction]) : QString();
}

} // namespace NetworkNames
} // namespace Tesmo
