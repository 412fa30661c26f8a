/*
 * Translates between the words of the network file and the values of the program. Vehicle classes
 * carry their flag in the table, while node types and directions use the position in their array
 * as the value. Reading compares the words one after the other, and writing picks a word by its
 * index.
 */
#include "tesmonetworknames_p.h"

#include <cstring>

namespace Tesmo {
namespace NetworkNames {

// Whether `value`, a text of `size` characters (value.stringSize()), is
// `name`: most names are told apart by their length alone.
static bool is(const JsonValue& value, int size, const char* name)
{
    const int length = int(std::strlen(name));
    return length == size && value.stringEquals(name, length);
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
    // Measured once for all the comparisons below. Length alone cannot tell "car" from "bus", so
    // is() still compares the text when the lengths agree.
    const int size = name.stringSize();
    if (is(name, size, roadVehicles))
        return Lane::RoadVehicles;
    for (const VehicleClassName& entry : vehicleClasses) {
        if (is(name, size, entry.name))
            return entry.flag;
    }
    return 0;
}

// The index is the value: "straight" at position 2 stands for direction 2. Reordering the words
// changes their meaning, and an added word needs the bounds 3 and 4 in the functions below raised
// too.
static const char* const nodeTypes[] = {"plain", "priority", "traffic_light"};
static const char* const directions[] = {"uturn", "left", "straight", "right"};

// Leaves *type untouched when the name is unknown.
bool nodeType(const JsonValue& name, Node::Type* type)
{
    const int size = name.stringSize();
    for (int i = 0; i < 3; ++i) {
        if (is(name, size, nodeTypes[i])) {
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
    const int size = name.stringSize();
    for (int i = 0; i < 4; ++i) {
        if (is(name, size, directions[i])) {
            *direction = i;
            return true;
        }
    }
    return false;
}

// A value outside 0 to 3 gives an empty text, which NetworkObjects::connection() takes as the sign
// to write the number.
QString directionName(int direction)
{
    return direction >= 0 && direction < 4 ? QString::fromLatin1(directions[direction]) : QString();
}

} // namespace NetworkNames
} // namespace Tesmo
