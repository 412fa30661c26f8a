/*
 * Fills a TrafficState from a parsed JSON object: defaults first, then turns, then input flows.
 * The first fault ends the reading with its message in the cursor. Values stored before the fault
 * remain in the state, so a caller that gets false should discard it.
 */
#include "tesmotrafficstatereader_p.h"

#include "tesmoedge.h"
#include "tesmonetwork.h"
#include "tesmotrafficstate.h"

#include <QCoreApplication>

namespace Tesmo {

static QString tr(const char* text)
{
    // The context string is the key for looking up translations, so changing it would lose them.
    return QCoreApplication::translate("Tesmo::NetworkFile", text);
}

using Scope = JsonCursor::Scope;

// The id of a road edge of `network` in member `key`.
static bool edgeId(JsonCursor& cursor, const JsonObject& o, const char* key,
                   const Network* network, int* id)
{
    if (!cursor.integer(o, key, id, true))
        return false;
    // integer() is given the key, but checkEdge() is not; this scope names the member for its
    // errors.
    Scope scope(cursor, key);
    return TrafficStateReader::checkEdge(cursor, network, *id);
}

bool TrafficStateReader::checkEdge(JsonCursor& cursor, const Network* network, int id)
{
    // Without a network no id can be found, so every edge reference fails.
    const NetObject* object = network ? network->findObject(id) : nullptr;
    if (!object)
        return cursor.fail(tr("no object has the id %1").arg(id));
    if (!qobject_cast<const Edge*>(object))
        return cursor.fail(tr("refers to %1, not to an edge").arg(object->printableName()));
    return true;
}

bool TrafficStateReader::checkPercentage(JsonCursor& cursor, int value)
{
    // The range matches the quint8 that read() casts to; 256 would otherwise wrap to 0.
    return (value >= 0 && value <= 255) || cursor.fail(tr("must be an integer from 0 to 255"));
}

bool TrafficStateReader::failNotFourPercentages(JsonCursor& cursor)
{
    return cursor.fail(tr("must be an array of four percentages [uturn, left, straight, right]"));
}

bool TrafficStateReader::read(JsonCursor& cursor, const JsonObject& o, const Network* network,
                              TrafficState* state)
{
    if (!cursor.onlyMembers(o, {"defaultTurnPercentage", "turnPercentages", "inputFlows"}))
        return false;

    const auto defaults = o.constFind(QLatin1String("defaultTurnPercentage"));
    if (defaults != o.constEnd()) {
        Scope scope(cursor, "defaultTurnPercentage");
        const JsonArray bytes = defaults.value().toArray();
        if (!defaults.value().isArray() || bytes.count() != 4)
            return failNotFourPercentages(cursor);
        // Filled aside and stored only when all four items pass, so a bad third item leaves the
        // state's defaults as they were.
        TurnPercentage percentage;
        for (int i = 0; i < 4; ++i) {
            Scope item(cursor, i);
            int value = 0;
            if (!cursor.toInt(bytes.at(i), &value) || !checkPercentage(cursor, value))
                return false;
            percentage.set(i, static_cast<quint8>(value));
        }
        state->setDefaultTurnPercentage(percentage);
    }

    JsonArray turns;
    if (!cursor.array(o, "turnPercentages", &turns))
        return false;
    {
        // The enclosing braces end this scope before inputFlows is read; otherwise errors there
        // would be placed under turnPercentages.
        Scope scope(cursor, "turnPercentages");
        for (int i = 0; i < turns.count(); ++i) {
            Scope item(cursor, i);
            JsonObject turn;
            int from = 0;
            int to = 0;
            int percent = 0;
            // The order of these tests decides which fault is reported when an entry has several.
            if (!cursor.toObject(turns.at(i), &turn) || !cursor.onlyMembers(turn, {"from", "to", "percent"})
                || !edgeId(cursor, turn, "from", network, &from) || !edgeId(cursor, turn, "to", network, &to)
                || !cursor.integer(turn, "percent", &percent, true))
                return false;
            // The last entry for a pair wins: 5 to 8 at 30 and later at 40 leaves 40.
            state->setTurnPercentage(from, to, percent);
        }
    }

    JsonArray flows;
    if (!cursor.array(o, "inputFlows", &flows))
        return false;
    Scope scope(cursor, "inputFlows");
    for (int i = 0; i < flows.count(); ++i) {
        Scope item(cursor, i);
        JsonObject entry;
        int edge = 0;
        int flow = 0;
        if (!cursor.toObject(flows.at(i), &entry) || !cursor.onlyMembers(entry, {"edge", "flow"})
            || !edgeId(cursor, entry, "edge", network, &edge) || !cursor.integer(entry, "flow", &flow, true))
            return false;
        // As with turns, a later entry for the same edge replaces the earlier one; flows are not
        // added up.
        state->setInputFlow(edge, flow);
    }
    return true;
}

} // namespace Tesmo
