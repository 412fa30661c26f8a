/*
 * Turns a converted network, its traffic state and its controllers into JSON files.
 * writeDirectory() runs the whole sequence: network file, state file if there is a state, then the
 * controllers in a subdirectory; the first failure ends it, and files already finished stay. Each
 * file is written under a temporary name and then renamed, with QSaveFile for the large ones and
 * writeSmallFile() for controllers. controllerFile() makes the controller text both for the files
 * and for controllerJson().
 */
#include "tesmosumooutput.h"

#include "cnfcontroller.h"
#include "cnfphase.h"
#include "cnfphasedef.h"
#include "cnfprogram.h"
#include "cnfwriter.h"
#include "sumotext_p.h"
#include "tesmoedge.h"
#include "tesmonetwork.h"
#include "tesmonetworkfile.h"
#include "tesmotrafficstate.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Tesmo {

namespace {

bool writeFile(const QString& fileName, const QByteArray& data, QString* error)
{
    QSaveFile file(fileName);
    // The order matters: commit() puts the new file in place only after all bytes were accepted.
    // Without it QSaveFile throws its temporary file away and an existing target stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = SumoText::tr("%1: cannot write the file: %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}

// The network file's text goes to the file as it is made, so that it never
// has to be held whole.
bool writeNetworkFile(const QString& fileName, const Network* network, QString* error)
{
    QSaveFile file(fileName);
    QString reason;
    if (!file.open(QIODevice::WriteOnly) || !NetworkFile::write(network, nullptr, &file, &reason)
        || !file.commit()) {
        // The network writer's own reason comes first; the device's error fills in when the writer
        // gave none, as after a failed open or commit.
        if (reason.isEmpty())
            reason = file.errorString();
        if (error)
            *error = SumoText::tr("%1: cannot write the file: %2").arg(fileName, reason);
        return false;
    }
    return true;
}

// The same for the many small controller files of a city, without the
// flush to disk that QSaveFile makes for each: written beside the target
// and renamed over it, so that a reader never sees half a file.
bool writeSmallFile(const QString& fileName, const QByteArray& data, QString* error)
{
    const QString temporary = fileName + QStringLiteral(".part");
    QFile file(temporary);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
    // Taken before close(), which resets the file's error; it is used only when ok is false.
    QString reason = file.errorString();
    file.close();
    // QFile::rename() refuses to replace an existing file, which std::rename() does on POSIX
    // systems. errno has to be read right after the call, before anything else changes it.
    if (ok && std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(fileName).constData()) != 0) {
        ok = false;
        reason = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!ok) {
        QFile::remove(temporary);
        if (error)
            *error = SumoText::tr("%1: cannot write the file: %2").arg(fileName, reason);
    }
    return ok;
}

bool makeDirectory(const QString& directory, QString* error)
{
    if (QDir().mkpath(directory))
        return true;
    if (error)
        *error = SumoText::tr("%1: cannot create the directory").arg(directory);
    return false;
}

CnfProgram::Type programType(SumoController::Kind kind)
{
    // Without a default label a compiler can warn about a new kind that has no case; until it gets
    // one, such a kind is written as Off.
    switch (kind) {
    case SumoController::FixedTime:
        return CnfProgram::FixedTime;
    case SumoController::Actuated:
        return CnfProgram::VehicleActuated;
    case SumoController::Off:
        break;
    }
    return CnfProgram::Off;
}

// The controller file of a traffic light: the running program first, so
// that the import takes it, and the phase bodies of all programs numbered
// on from one program to the next. Empty, with the reason, when the
// controller cannot be written.
QByteArray controllerFile(const SumoController& controller, QString* error)
{
    CnfController cnf;
    cnf.setNumber(controller.tlId());
    int bodies = 0;
    QList<SumoController> all = controller.furtherPrograms();
    all.prepend(controller);
    // A file needs an identifier for each program, and no two may share
    // one: a program without one gets the first number that no program of
    // the traffic light has.
    QSet<QString> taken;
    // All given identifiers are gathered before any number is handed out, so that a program
    // without one does not get the "0" that a later program already has.
    for (const SumoController& source : qAsConst(all))
        taken.insert(source.programId());
    for (const SumoController& source : qAsConst(all)) {
        const QSharedPointer<CnfProgram> program = QSharedPointer<CnfProgram>::create();
        QString programId = source.programId();
        // With the identifiers "", "0" and "", the first program finds 0 taken and gets "1"; that
        // is then added to the set, so the third gets "2".
        for (int number = 0; programId.isEmpty(); ++number) {
            if (!taken.contains(QString::number(number)))
                programId = QString::number(number);
        }
        taken.insert(programId);
        program->setIdentifier(programId);
        program->setType(programType(source.kind()));
        // A negative cycle is raised to 0, while the offset goes through with its sign.
        program->setCycle(qMax(0, source.cycle()), false);
        program->setOffset(source.offset());
        program->setName(QStringLiteral("%1 program %2").arg(source.sumoId(), programId));
        const QList<SumoStage> stages = source.stages();
        for (const SumoStage& stage : stages) {
            // bodies is not reset between programs: three stages in the first and two in the
            // second give the bodies 1 to 3 and 4 to 5. The body carries the minimum length, the
            // entry in the program the full length.
            const QSharedPointer<CnfPhaseDef> entry = CnfPhaseDef::create(
                CnfPhase::create(QString::number(++bodies), stage.name(), qMax(0, stage.minLength()),
                                 stage.greenSignalGroups()),
                qMax(0, stage.interstage()), qMax(0, stage.fullLength()));
            // An actuated program may shorten a stage down to SUMO's minDur.
            if (source.kind() == SumoController::Actuated && stage.hasMinDuration())
                entry->setProperty("minGreen", qMax(0, stage.minLength()));
            program->addPhase(entry);
        }
        cnf.addProgram(program);
    }
    return CnfWriter::write(cnf, CnfWriter::Json, error);
}

} // namespace

QString SumoOutput::controllerFileName(int tlId)
{
    return CnfWriter::fileName(tlId, CnfWriter::Json);
}

QByteArray SumoOutput::controllerJson(const SumoController& controller)
{
    // The reason is dropped here, so an empty result is the only sign of a failure.
    return controllerFile(controller, nullptr);
}

QByteArray SumoOutput::stateJson(const Network* network, const TrafficState* state)
{
    QJsonObject root;
    // Without a network or a state the result is an empty JSON object, not empty text.
    if (!network || !state)
        return QJsonDocument(root).toJson();
    const TurnPercentage defaults = state->defaultTurnPercentage();
    QJsonArray defaultArray;
    // The position in the array is the direction's index, 0 to 3.
    for (int direction = 0; direction < 4; ++direction)
        defaultArray.append(int(defaults.at(direction)));
    root.insert(QStringLiteral("defaultTurnPercentage"), defaultArray);

    QJsonArray turns;
    QJsonArray flows;
    const QList<Edge*> edges = network->edges();
    for (Edge* edge : edges) {
        const int flow = state->inputFlow(edge);
        // Flows of 0 are left out, so an edge without an entry has no input flow.
        if (flow != 0) {
            QJsonObject entry;
            entry.insert(QStringLiteral("edge"), edge->id());
            entry.insert(QStringLiteral("flow"), flow);
            flows.append(entry);
        }
        // The connections in this list belong to the caller and are deleted at the end of each
        // round, so what the file needs is copied into JSON values before that.
        QList<Edge::Connection*> movements = edge->connections();
        for (Edge::Connection* movement : qAsConst(movements)) {
            // A movement without a target edge has no id to write, and one without a percentage of
            // its own gets no entry.
            if (movement->to() && state->hasTurnPercentage(edge->id(), movement->to()->id())) {
                QJsonObject entry;
                entry.insert(QStringLiteral("from"), edge->id());
                entry.insert(QStringLiteral("to"), movement->to()->id());
                entry.insert(QStringLiteral("percent"), state->turnPercentage(movement));
                turns.append(entry);
            }
        }
        qDeleteAll(movements);
    }
    root.insert(QStringLiteral("turnPercentages"), turns);
    root.insert(QStringLiteral("inputFlows"), flows);
    return QJsonDocument(root).toJson();
}

bool SumoOutput::writeControllers(const QList<SumoController>& controllers, const QString& directory,
                                  QString* error)
{
    if (!makeDirectory(directory, error))
        return false;
    const QDir dir(directory);
    for (const SumoController& controller : controllers) {
        // The name depends on tlId alone, so the controllers in one list need different ids; with
        // equal ones the later file replaces the earlier.
        const QString fileName = dir.filePath(controllerFileName(controller.tlId()));
        // A local reason, because `error` may be null and the message still has to get the file
        // name in front.
        QString reason;
        const QByteArray contents = controllerFile(controller, &reason);
        if (contents.isEmpty()) {
            if (error)
                *error = QStringLiteral("%1: cannot write the controller: %2").arg(fileName, reason);
            return false;
        }
        if (!writeSmallFile(fileName, contents, error))
            return false;
    }
    return true;
}

bool SumoOutput::writeDirectory(const QString& directory, const Network* network, const TrafficState* state,
                                const QList<SumoController>& controllers, QString* error, bool compact)
{
    // Tested before the directory is made, so that a call without a network leaves nothing behind.
    if (!network) {
        if (error)
            *error = SumoText::tr("%1: no network to write").arg(directory);
        return false;
    }
    if (!makeDirectory(directory, error))
        return false;
    const QDir dir(directory);
    const QString networkFile = dir.filePath(QStringLiteral("network.json"));
    // The compact text is built whole in memory and then written; the indented one is streamed
    // into the file.
    if (compact ? !writeFile(networkFile, NetworkFile::write(network, nullptr, true), error)
                : !writeNetworkFile(networkFile, network, error)) {
        return false;
    }
    // A null state is no failure: the step is passed over and the controllers are still written.
    if (state && !writeFile(dir.filePath(QStringLiteral("state.json")), stateJson(network, state), error))
        return false;
    return writeControllers(controllers, dir.filePath(QStringLiteral("config")), error);
}

} // namespace Tesmo
