#include "tesmosumooutput.h"

#include "tesmoedge.h"
#include "tesmonetwork.h"
#include "tesmonetworkfile.h"
#include "tesmotrafficstate.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Tesmo {

namespace {

bool writeFile(const QString& fileName, const QByteArray& data, QString* error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("%1: cannot write the file: %2").arg(fileName, file.errorString());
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
    QString reason = file.errorString();
    file.close();
    if (ok && std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(fileName).constData()) != 0) {
        ok = false;
        reason = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!ok) {
        QFile::remove(temporary);
        if (error)
            *error = QStringLiteral("%1: cannot write the file: %2").arg(fileName, reason);
    }
    return ok;
}

bool makeDirectory(const QString& directory, QString* error)
{
    if (QDir().mkpath(directory))
        return true;
    if (error)
        *error = QStringLiteral("%1: cannot create the directory").arg(directory);
    return false;
}

QString typeKeyword(SumoController::Kind kind)
{
    switch (kind) {
    case SumoController::FixedTime:
        return QStringLiteral("fixed");
    case SumoController::Actuated:
        return QStringLiteral("actuated");
    case SumoController::Off:
        break;
    }
    return QStringLiteral("off");
}

} // namespace

QString SumoOutput::controllerFileName(int tlId)
{
    return QStringLiteral("dat%1.json").arg(tlId, 5, 10, QLatin1Char('0'));
}

QByteArray SumoOutput::controllerJson(const SumoController& controller)
{
    // The running program first, so that the import takes it; the phase
    // bodies of all programs are numbered on from one program to the next.
    QJsonArray phases;
    QJsonArray programs;
    QList<SumoController> all = controller.furtherPrograms();
    all.prepend(controller);
    for (const SumoController& program : qAsConst(all)) {
        QJsonArray entries;
        const QList<SumoStage> stages = program.stages();
        for (const SumoStage& stage : stages) {
            const QString id = QString::number(phases.size() + 1);
            QJsonObject phase;
            phase.insert(QStringLiteral("id"), id);
            if (!stage.name().isEmpty())
                phase.insert(QStringLiteral("name"), stage.name());
            phase.insert(QStringLiteral("min"), qMax(0, stage.minLength()));
            QJsonArray green;
            for (int group : stage.greenSignalGroups())
                green.append(group);
            phase.insert(QStringLiteral("green"), green);
            phases.append(phase);

            QJsonObject entry;
            entry.insert(QStringLiteral("phase"), id);
            entry.insert(QStringLiteral("interstage"), qMax(0, stage.interstage()));
            entry.insert(QStringLiteral("length"), qMax(0, stage.fullLength()));
            // An actuated program may shorten a stage down to SUMO's minDur.
            if (program.kind() == SumoController::Actuated && stage.hasMinDuration())
                entry.insert(QStringLiteral("minGreen"), qMax(0, stage.minLength()));
            entries.append(entry);
        }

        QJsonObject object;
        const QString programId = program.programId().isEmpty() ? QStringLiteral("0") : program.programId();
        object.insert(QStringLiteral("id"), programId);
        object.insert(QStringLiteral("type"), typeKeyword(program.kind()));
        object.insert(QStringLiteral("cycle"), qMax(0, program.cycle()));
        object.insert(QStringLiteral("offset"), program.offset());
        object.insert(QStringLiteral("name"), QStringLiteral("%1 program %2").arg(program.sumoId(), programId));
        object.insert(QStringLiteral("phases"), entries);
        programs.append(object);
    }

    QJsonObject root;
    root.insert(QStringLiteral("controller"), controller.tlId());
    root.insert(QStringLiteral("phases"), phases);
    root.insert(QStringLiteral("programs"), programs);
    return QJsonDocument(root).toJson();
}

QByteArray SumoOutput::stateJson(const Network* network, const TrafficState* state)
{
    QJsonObject root;
    if (!network || !state)
        return QJsonDocument(root).toJson();
    const TurnPercentage defaults = state->defaultTurnPercentage();
    QJsonArray defaultArray;
    for (int direction = 0; direction < 4; ++direction)
        defaultArray.append(int(defaults.at(direction)));
    root.insert(QStringLiteral("defaultTurnPercentage"), defaultArray);

    QJsonArray turns;
    QJsonArray flows;
    const QList<Edge*> edges = network->edges();
    for (Edge* edge : edges) {
        const int flow = state->inputFlow(edge);
        if (flow != 0) {
            QJsonObject entry;
            entry.insert(QStringLiteral("edge"), edge->id());
            entry.insert(QStringLiteral("flow"), flow);
            flows.append(entry);
        }
        QList<Edge::Connection*> movements = edge->connections();
        for (Edge::Connection* movement : qAsConst(movements)) {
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
        if (!writeSmallFile(dir.filePath(controllerFileName(controller.tlId())), controllerJson(controller), error))
            return false;
    }
    return true;
}

bool SumoOutput::writeDirectory(const QString& directory, const Network* network, const TrafficState* state,
                                const QList<SumoController>& controllers, QString* error, bool compact)
{
    if (!network) {
        if (error)
            *error = QStringLiteral("%1: no network to write").arg(directory);
        return false;
    }
    if (!makeDirectory(directory, error))
        return false;
    const QDir dir(directory);
    if (!writeFile(dir.filePath(QStringLiteral("network.json")), NetworkFile::write(network, nullptr, compact),
                   error)) {
        return false;
    }
    if (state && !writeFile(dir.filePath(QStringLiteral("state.json")), stateJson(network, state), error))
        return false;
    return writeControllers(controllers, dir.filePath(QStringLiteral("config")), error);
}

} // namespace Tesmo
