/*
 * Searches a parsed network document depth first for the object with a given id and returns its
 * kind and the id as text. The Kind constants describe which members hold further objects, and
 * find() follows them recursively until the first match. A new kind of object in the file needs an
 * entry here to be found.
 */
#include "tesmonetworkidscan_p.h"

namespace Tesmo {

namespace {

// One kind of object and the arrays of objects it holds.
struct Kind
{
    const char* name;
    // Members that hold one object of another kind (a lane's lines).
    std::initializer_list<QPair<const char*, const Kind*>> single;
    // Members that hold arrays of objects.
    std::initializer_list<QPair<const char*, const Kind*>> arrays;
};

// Defined from the innermost kinds outwards, because each entry takes the address of the kinds it
// holds and those must be declared before it.
const Kind connection{"connection", {}, {}};
const Kind crossWalk{"crosswalk", {}, {}};
const Kind signalGroup{"signal group", {}, {}};
const Kind granule{"granule", {}, {{"signalGroups", &signalGroup}}};
const Kind node{"node", {{"granule", &granule}},
                {{"crossWalks", &crossWalk}, {"connections", &connection}}};
const Kind startLine{"start line", {}, {}};
const Kind stopLine{"stop line", {}, {}};
const Kind stop{"stop", {}, {}};
const Kind lane{"lane", {{"startLine", &startLine}, {"stopLine", &stopLine}},
                {{"stops", &stop}}};
const Kind edge{"edge", {}, {{"lanes", &lane}}};
const Kind route{"route", {}, {}};

// Compared as doubles, which hold every int exactly: an id of 10.5 does not pass for 10, and a
// missing or textual id matches nothing.
bool hasId(const JsonObject& o, int id)
{
    const JsonValue value = o.value(QLatin1String("id"));
    return value.isDouble() && value.toDouble() == double(id);
}

// Looks at the object itself, then at its single members, then at its arrays. Values that are not
// objects, such as a null start line, are passed over. The result points to the name in the Kind
// constant, so nobody has to free it.
const char* find(const JsonObject& o, const Kind& kind, int id)
{
    if (hasId(o, id))
        return kind.name;
    for (const auto& member : kind.single) {
        const JsonValue value = o.value(QLatin1String(member.first));
        if (value.isObject()) {
            if (const char* name = find(value.toObject(), *member.second, id))
                return name;
        }
    }
    for (const auto& member : kind.arrays) {
        const JsonArray items = o.value(QLatin1String(member.first)).toArray();
        for (const JsonValue& item : items) {
            if (!item.isObject())
                continue;
            if (const char* name = find(item.toObject(), *member.second, id))
                return name;
        }
    }
    return nullptr;
}

} // namespace

QString NetworkIdScan::holder(const JsonObject& root, int id)
{
    // The document itself carries no id (the reader refuses one).
    static const Kind network{
        "network", {}, {{"nodes", &node}, {"edges", &edge}, {"routes", &route},
                        {"connections", &connection}, {"stops", &stop}}};
    const char* name = find(root, network, id);
    return name ? QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(id) : QString();
}

} // namespace Tesmo
