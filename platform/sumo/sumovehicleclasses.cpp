#include "sumovehicleclasses_p.h"

#include <QVector>

namespace Tesmo {

namespace {

struct ClassName
{
    const char* name;
    quint32 classes; // layer classes that the SUMO class stands for; 0 for none
};

// SUMO's class names, those of newer SUMO versions included so that their
// networks read without complaint; classes without a counterpart here count
// for nothing.
const ClassName classNames[] = {
    {"passenger", Lane::Car},
    {"private", 0},
    {"hov", 0},
    {"evehicle", 0},
    {"vip", 0},
    {"army", 0},
    {"authority", 0},
    {"emergency", Lane::Emergency},
    {"taxi", Lane::Taxi},
    {"bus", Lane::Bus},
    {"coach", Lane::Coach},
    {"delivery", Lane::Delivery},
    {"truck", Lane::Truck},
    {"trailer", Lane::Truck},
    {"motorcycle", Lane::Motorcycle},
    {"moped", Lane::Motorcycle},
    {"bicycle", Lane::Bicycle},
    {"scooter", 0},
    {"pedestrian", Lane::Pedestrian},
    {"wheelchair", 0},
    {"tram", Lane::Tram},
    {"rail_urban", Lane::Rail},
    {"rail", Lane::Rail},
    {"rail_electric", Lane::Rail},
    {"rail_fast", Lane::Rail},
    {"subway", 0},
    {"cable_car", 0},
    {"ship", 0},
    {"container", 0},
    {"aircraft", 0},
    {"drone", 0},
    {"custom1", 0},
    {"custom2", 0},
    {"ignoring", 0},
};

const int classCount = int(sizeof(classNames) / sizeof(classNames[0]));

int classIndex(const QStringRef& name)
{
    for (int i = 0; i < classCount; ++i) {
        if (name == QLatin1String(classNames[i].name))
            return i;
    }
    return -1;
}

// The classes that need tracks.
quint64 railBoundBits()
{
    static const quint64 bits = [] {
        quint64 result = 0;
        for (int i = 0; i < classCount; ++i) {
            const QLatin1String name(classNames[i].name);
            if (name == QLatin1String("tram") || name.startsWith(QLatin1String("rail"))
                || name == QLatin1String("subway") || name == QLatin1String("cable_car")) {
                result |= quint64(1) << i;
            }
        }
        return result;
    }();
    return bits;
}

// The SUMO classes named in a permission text, as one bit per entry of
// classNames; "all" names every class.
quint64 classBits(const QString& text, QStringList* unknown)
{
    quint64 bits = 0;
    const QVector<QStringRef> names = text.splitRef(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QStringRef& name : names) {
        if (name == QLatin1String("all")) {
            bits = ~quint64(0);
            continue;
        }
        const int index = classIndex(name);
        if (index < 0) {
            if (unknown && !unknown->contains(name.toString()))
                unknown->append(name.toString());
            continue;
        }
        bits |= quint64(1) << index;
    }
    return bits;
}

Lane::VehicleClasses layerClasses(quint64 bits)
{
    quint32 classes = 0;
    for (int i = 0; i < classCount; ++i) {
        if (bits & (quint64(1) << i))
            classes |= classNames[i].classes;
    }
    if (classes == 0)
        return Lane::VehicleClasses(Lane::Closed);
    return Lane::VehicleClasses(classes);
}

} // namespace

Lane::VehicleClasses SumoVehicleClasses::fromPermissions(const QString* allow, const QString* disallow,
                                                         QStringList* unknown)
{
    if (allow) {
        const quint64 bits = classBits(*allow, unknown);
        return bits == ~quint64(0) ? all() : layerClasses(bits);
    }
    if (disallow) {
        const quint64 bits = classBits(*disallow, unknown);
        // Only a list that thinks of rail vehicles at all says anything
        // about tracks.
        if (bits & railBoundBits())
            return layerClasses(~bits);
        return layerClasses(~bits & ~railBoundBits());
    }
    return all();
}

Lane::VehicleClasses SumoVehicleClasses::fromVehicleClass(const QString& vClass)
{
    if (vClass.isEmpty())
        return Lane::VehicleClasses(Lane::Car);
    return layerClasses(classBits(vClass, nullptr));
}

Lane::VehicleClasses SumoVehicleClasses::all()
{
    return layerClasses(~railBoundBits());
}

} // namespace Tesmo
