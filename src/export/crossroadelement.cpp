// The crossroad element of the graph document (the compound parent of the
// junction's nodes) and the crossroad record of the execution document.

#include "elementenvelope.h"
#include "elementwriters.h"
#include "jsonobjectsink.h"
#include "kovracrossroad.h"
#include "kovracrossroad_p.h"
#include "kovraphase.h"

#include <QLatin1String>

namespace {

// Writes the key as well as the array, so the caller must have an object open and call this at the
// point where "phases" belongs in key order. Both forms of the crossroad use it: the flat record
// directly, the element through writeProgram().
void writePhases(Kovra::JsonSink& sink, const QList<KovraPhase*>& phases)
{
    sink.key(QLatin1String("phases"));
    sink.beginArray();
    for (const KovraPhase* phase : phases) {
        // A null entry is left out here and in the "order" array of writeProgram(), so the two
        // lists keep describing the same phases.
        if (!phase)
            continue;
        sink.beginObject();
        sink.member(QLatin1String("intertact"), phase->intertact);
        sink.member(QLatin1String("length"), phase->length);
        sink.member(QLatin1String("minLength"), phase->minLength);
        sink.member(QLatin1String("tag"), phase->tag);
        sink.endObject();
    }
    sink.endArray();
}

// The crossroad's one program as the graph editor lists programs: with its
// single phase order, "master", running the phases as they are numbered.
void writeProgram(Kovra::JsonSink& sink, const KovraCrossroadPrivate* d)
{
    sink.beginObject();
    // An index into "phasesOrders" below, which has one entry, so 0 is the only value that fits.
    sink.member(QLatin1String("currentOrder"), 0);
    sink.member(QLatin1String("cycleTime"), d->cycleTime);
    sink.member(QLatin1String("name"), d->programName);
    sink.member(QLatin1String("offset"), d->offset);
    writePhases(sink, d->phases);
    sink.key(QLatin1String("phasesOrders"));
    sink.beginArray();
    sink.beginObject();
    sink.member(QLatin1String("name"), QLatin1String("master"));
    sink.key(QLatin1String("order"));
    sink.beginArray();
    // Follows the list, not the sorted numbers: phases numbered 2, 1, 3 in the list give [2, 1,
    // 3].
    for (const KovraPhase* phase : d->phases) {
        if (phase)
            sink.number(phase->number);
    }
    sink.endArray();
    sink.endObject();
    sink.endArray();
    sink.endObject();
}

} // namespace

namespace Kovra {

// Writes a bare array without a key; inside an object the caller has to write the key first.
void writePhaseValues(KovraCrossroad* crossroad, int objectId, bool green, JsonSink& sink)
{
    const KovraCrossroadPrivate* d = KovraCrossroadPrivate::get(crossroad);
    sink.beginArray();
    if (green) {
        for (bool flag : d->greenFlags(objectId))
            sink.boolean(flag);
    } else {
        // The object id plays no part here: three phases give [0, 0, 0], and a crossroad without
        // phases gives [].
        for (int i = 0; i < d->phases.size(); ++i)
            sink.number(0);
    }
    sink.endArray();
}

// Both branches write their members in ascending key order, because a record that breaks it is
// written again by the JSON library from toJson(). A new member has to go in at its sorted place
// in each form.
void writeCrossroad(KovraCrossroad* crossroad, bool flat, JsonSink& sink)
{
    const KovraCrossroadPrivate* d = KovraCrossroadPrivate::get(crossroad);
    const bool hasProgram = !d->phases.isEmpty();

    if (flat) {
        // The program's members stand beside the crossroad's, so its name
        // replaces the crossroad's.
        sink.beginObject();
        sink.member(QLatin1String("cycleTime"), d->cycleTime);
        sink.member(QLatin1String("group"), QLatin1String("nodes"));
        sink.member(QLatin1String("id"), d->id);
        sink.member(QLatin1String("name"), hasProgram ? d->programName : d->name);
        if (hasProgram)
            sink.member(QLatin1String("offset"), d->offset);
        sink.member(QLatin1String("pedestrianSpeed"), d->pedestrianSpeed);
        if (hasProgram)
            writePhases(sink, d->phases);
        sink.key(QLatin1String("position"));
        ElementEnvelope::writePosition(sink, d->position);
        sink.member(QLatin1String("type"), QLatin1String("crossRoad"));
        sink.member(QLatin1String("vehicleSpeed"), d->vehicleSpeed);
        sink.endObject();
        return;
    }

    ElementEnvelope::begin(sink, ElementEnvelope::Crossroad);
    // The index of the one entry in "programs"; both keys are left out together when there are no
    // phases.
    if (hasProgram)
        sink.member(QLatin1String("currentProgram"), 0);
    sink.member(QLatin1String("cycleTime"), d->cycleTime);
    sink.member(QLatin1String("id"), d->id);
    sink.member(QLatin1String("name"), d->name);
    sink.member(QLatin1String("pedestrianSpeed"), d->pedestrianSpeed);
    if (hasProgram) {
        // The element holds the crossroad's one program in a list of
        // programs.
        sink.key(QLatin1String("programs"));
        sink.beginArray();
        writeProgram(sink, d);
        sink.endArray();
    }
    sink.member(QLatin1String("type"), QLatin1String("crossRoad"));
    sink.member(QLatin1String("vehicleSpeed"), d->vehicleSpeed);
    // Closes "data" before writing the position, which in this form stands beside the data keys
    // and not among them.
    ElementEnvelope::end(sink, ElementEnvelope::Crossroad, d->position);
}

} // namespace Kovra

// Runs the same writer as the text documents, so the object and the text get the same members from
// one description.
QJsonObject KovraCrossroad::toJson(bool flat)
{
    Kovra::JsonObjectSink sink;
    Kovra::writeCrossroad(this, flat, sink);
    return sink.object();
}
