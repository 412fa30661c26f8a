// The crossroad element of the graph document (the compound parent of the
// junction's nodes) and the crossroad record of the execution document.

#include "elementenvelope.h"
#include "kovracrossroad.h"
#include "kovracrossroad_p.h"
#include "kovraphase.h"

#include <QJsonArray>
#include <QLatin1String>

namespace {

QJsonObject phaseObject(const KovraPhase& phase)
{
    QJsonObject object;
    object.insert(QLatin1String("intertact"), phase.intertact);
    object.insert(QLatin1String("minLength"), phase.minLength);
    object.insert(QLatin1String("length"), phase.length);
    object.insert(QLatin1String("tag"), phase.tag);
    return object;
}

} // namespace

QJsonObject KovraCrossroad::toJson(bool flat)
{
    Kovra::ElementEnvelope envelope(Kovra::ElementEnvelope::Crossroad, flat, d->position);
    QJsonObject& data = envelope.data();

    data.insert(QLatin1String("id"), d->id);
    data.insert(QLatin1String("name"), d->name);
    data.insert(QLatin1String("type"), QStringLiteral("crossRoad"));
    data.insert(QLatin1String("pedestrianSpeed"), d->pedestrianSpeed);
    data.insert(QLatin1String("vehicleSpeed"), d->vehicleSpeed);
    data.insert(QLatin1String("cycleTime"), d->cycleTime);

    if (d->phases.isEmpty())
        return envelope.take();

    // The element holds the crossroad's one program in a list of programs;
    // the flat record has the program's members beside the crossroad's, so
    // there the program's name replaces the crossroad's.
    QJsonObject element;
    QJsonObject& program = flat ? data : element;
    program.insert(QLatin1String("name"), d->programName);
    program.insert(QLatin1String("cycleTime"), d->cycleTime);
    program.insert(QLatin1String("offset"), d->offset);

    QJsonArray phases;
    QJsonArray order;
    for (const KovraPhase* phase : qAsConst(d->phases)) {
        if (!phase)
            continue;
        phases.append(phaseObject(*phase));
        order.append(phase->number);
    }
    program.insert(QLatin1String("phases"), phases);

    if (!flat) {
        QJsonObject master;
        master.insert(QLatin1String("name"), QStringLiteral("master"));
        master.insert(QLatin1String("order"), order);
        program.insert(QLatin1String("phasesOrders"), QJsonArray{master});
        program.insert(QLatin1String("currentOrder"), 0);
        data.insert(QLatin1String("programs"), QJsonArray{program});
        data.insert(QLatin1String("currentProgram"), 0);
    }

    return envelope.take();
}
