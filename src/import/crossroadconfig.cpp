// A crossroad from the signalised part of a junction: its identity and the
// stop lines and crosswalks of its signal groups come from the road network,
// its signal program from the controller's configuration file.

#include "kovracrossroad.h"
#include "kovracrossroad_p.h"

#include "kovra.h"
#include "kovraarith_p.h"
#include "kovraid_p.h"
#include "kovraphase.h"

#include "controllerfiles.h"
#include "crossroadconfig.h"

#include "cnfcontroller.h"
#include "cnfnative.h"
#include "cnfphase.h"
#include "cnfphasedef.h"
#include "cnfprogram.h"

#include "tesmoconnection.h"
#include "tesmocrosswalk.h"
#include "tesmogranule.h"
#include "tesmoinputfile.h"
#include "tesmosignalgroup.h"
#include "tesmostopline.h"

#include <QDir>
#include <QVariant>

namespace {

void setError(QString* error, const QString& message)
{
    if (error)
        *error = message;
}

// The "minGreen" of a phase entry when it is a usable minimum green: it
// converts to an int and is above 0. A floating-point value that is not
// finite or lies outside the int range does not convert.
bool minGreenOf(const CnfPhaseDef& entry, int* minGreen)
{
    bool ok = false;
    const int value = Kovra::checkedToInt(entry.property("minGreen"), &ok);
    if (!ok || value <= 0)
        return false;
    *minGreen = value;
    return true;
}

bool isAcceptedType(CnfProgram::Type type)
{
    return type == CnfProgram::FixedTime || type == CnfProgram::CoordinatedFixedTime
        || type == CnfProgram::VehicleActuated;
}

// Copies the program's timing and phases into the crossroad's record. The
// stop lines and crosswalks of every green signal group get the phase in
// greenMap.
void takeProgram(const CnfProgram& program, KovraCrossroadPrivate* d)
{
    d->cycleTime = program.cycle(false);

    // Only vehicle-actuated programs have phases that may not be served and
    // a minimum green of their own.
    const bool actuated = program.type() == CnfProgram::VehicleActuated;
    int number = 1;
    const QList<QSharedPointer<CnfPhaseDef>> entries = program.phases();
    for (const QSharedPointer<CnfPhaseDef>& entry : entries) {
        if (!entry)
            continue;
        // An entry without a phase body still takes its place in the cycle;
        // it has no minimum and no green signal groups of its own.
        const QSharedPointer<CnfPhase> body = entry->phase();
        int minimum = body ? body->minLength() : 0;
        if (actuated) {
            if (entry->property("recall").toString() == QLatin1String("none"))
                continue;
            minGreenOf(*entry, &minimum);
        }

        KovraPhase* phase = new KovraPhase;
        phase->intertact = entry->phaseInterstate();
        // A phase lasts at least its interstage time plus two seconds.
        phase->minLength = qMax(minimum, Kovra::add32(phase->intertact, 2));
        phase->length = entry->fullLength();
        phase->number = number++;
        const QString name = body ? body->name() : QString();
        phase->tag = name.isEmpty() ? QStringLiteral("ph%1").arg(phase->number) : name;
        d->phases.append(phase);

        const QList<int> greens = body ? body->greenSignalGroups() : QList<int>();
        for (int group : greens) {
            d->signalGroupMap.forEachValue(group, [d, phase](int objectId) {
                d->greenMap.insert(objectId, phase->number);
            });
        }
    }

    d->programName = program.name().isEmpty()
        ? QLatin1String("prog") + program.identifier()
        : program.name();
    d->offset = program.cycleOffset(0);
}

// Parses the text of configuration file `fileName` and takes its first
// supported program into `d`, which stays as it is on failure.
bool takeConfig(const QByteArray& data, const QString& fileName, KovraCrossroadPrivate* d,
                QString* error, QString* detail)
{
    const QSharedPointer<CnfNative> native = CnfNative::parseNativeConfig(data, fileName, detail);
    if (!native) {
        setError(error, KovraCrossroad::tr("Cannot parse configuration file %1").arg(fileName));
        return false;
    }
    CnfController controller;
    if (!native->fillController(&controller)) {
        setError(error, KovraCrossroad::tr("Cannot create configuration object from file %1: %2")
                            .arg(fileName, controller.lastError()));
        return false;
    }

    // The first program with a supported algorithm is taken; the name of the
    // last one passed over tells the user what the controller runs instead.
    QString lastTypeName;
    const QList<QSharedPointer<CnfProgram>> programs = controller.programs();
    for (const QSharedPointer<CnfProgram>& program : programs) {
        if (!program)
            continue;
        lastTypeName = CnfProgram::typeName(program->type(), true);
        if (isAcceptedType(program->type())) {
            takeProgram(*program, d);
            return true;
        }
    }

    if (!lastTypeName.isEmpty()) {
        setError(error, KovraCrossroad::tr("Unsupported algorithm '%1' for controller %2")
                            .arg(lastTypeName, controller.property("number").toString()));
    } else {
        setError(error, KovraCrossroad::tr("No valid programs in configuration file %1").arg(fileName));
    }
    return false;
}

} // namespace

KovraCrossroad* KovraCrossroad::fromGranule(Tesmo::Granule* granule, KovraNet* net,
                                            const QString& configDir, QString* error)
{
    return fromGranule(granule, net, configDir, error, nullptr);
}

KovraCrossroad* KovraCrossroad::fromGranule(Tesmo::Granule* granule, KovraNet* net,
                                            const QString& configDir, QString* error,
                                            QString* detail)
{
    const Kovra::ControllerFiles files(configDir);
    return Kovra::crossroadFromGranule(granule, net, files, error, detail);
}

KovraCrossroad* Kovra::crossroadFromGranule(Tesmo::Granule* granule, KovraNet* net, const ControllerFiles& files,
                                            QString* error, QString* detail)
{
    if (error)
        error->clear();
    if (detail)
        detail->clear();
    if (!granule) {
        setError(error, KovraCrossroad::tr("Granule object cannot be NULL"));
        return nullptr;
    }

    const int tlId = granule->tlId();
    QString path;
    QByteArray data;
    QString reason;
    switch (files.read(tlId, &path, &data, &reason)) {
    case ControllerFiles::Found:
        break;
    case ControllerFiles::Missing:
        setError(error, KovraCrossroad::tr("Configuration file for granule %1 not exists").arg(tlId));
        return nullptr;
    case ControllerFiles::Unreadable:
        setError(error, KovraCrossroad::tr("Cannot read configuration file %1: %2").arg(path, reason));
        return nullptr;
    }

    KovraCrossroad* crossroad = new KovraCrossroad(net);
    KovraCrossroadPrivate* d = KovraCrossroadPrivate::get(crossroad);
    d->id = Kovra::objectId(QLatin1String("cr"), tlId);
    d->position = pt2kovra(granule->position());
    d->name = granule->objectName().isEmpty() ? QStringLiteral("granule %1").arg(tlId)
                                              : granule->objectName();

    const QList<Tesmo::SignalGroup*> groups = granule->findChildren<Tesmo::SignalGroup*>();
    for (const Tesmo::SignalGroup* group : groups) {
        // A connection without a start line controls no stop line.
        for (const Tesmo::Connection* connection : group->connections()) {
            if (connection && connection->from())
                d->signalGroupMap.insert(group->tlId(), connection->from()->id());
        }
        for (const Tesmo::CrossWalk* walk : group->crossWalks()) {
            if (walk)
                d->signalGroupMap.insert(group->tlId(), walk->id());
        }
    }

    if (!takeConfig(data, path, d, error, detail)) {
        delete crossroad;
        return nullptr;
    }
    if (d->phases.isEmpty()) {
        setError(error, KovraCrossroad::tr("Cannot detect stages for granule %1").arg(tlId));
        delete crossroad;
        return nullptr;
    }
    return crossroad;
}

bool KovraCrossroad::setConfig(const QString& fileName, QString* error)
{
    return setConfig(fileName, error, nullptr);
}

bool KovraCrossroad::setConfig(const QString& fileName, QString* error, QString* detail)
{
    if (detail)
        detail->clear();
    // A file that cannot be read says why, apart from one whose text is
    // broken: "Permission denied" is not a syntax error.
    QByteArray data;
    QString reason;
    if (!Tesmo::InputFile::read(fileName, Tesmo::InputFile::ControllerFile, &data, nullptr,
                                &reason)) {
        setError(error, tr("Cannot read configuration file %1: %2").arg(fileName, reason));
        return false;
    }
    return takeConfig(data, fileName, d, error, detail);
}
