#include "tesmonetworknames_p.h"

namespace Tesmo {
namespace NetworkNames {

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

quint32 vehicleClass(const QString& name)
{
    if (name == QLatin1String(roadVehicles))
        return Lane::RoadVehicles;
    for (const VehicleClassName& entry : vehicleClasses) {
        if (name == QLatin1String(entry.name))
            return entry.flag;
    }
    return 0;
}

static const char* const nodeTypes[] = {"plain", "priority", "traffic_light"};
static const char* const directions[] = {"uturn", "left", "straight", "right"};

bool nodeType(const QString& name, Node::Type* type)
{
    for (int i = 0; i < 3; ++i) {
        if (name == QLatin1String(nodeTypes[i])) {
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

bool direction(const QString& name, int* direction)
{
    for (int i = 0; i < 4; ++i) {
        if (name == QLatin1String(directions[i])) {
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
