/*
 * Writes controllers, traffic states and whole output directories with SumoOutput and checks most
 * of them by reading them back through the program's own parsers, not by comparing raw text.
 * Controller JSON goes through load() into a CnfController, while network and state JSON goes back
 * through NetworkFile. The controller tests build their input with stage() and controller(); the
 * state and directory tests convert the tram fixture with SumoNetworkReader. The failure tests
 * compare the exact error text and, for a blocked controller file, make sure that no file is left
 * behind.
 */
#include "sumofixtures.h"

#include "cnfcontroller.h"
#include "cnfnative.h"
#include "cnfphase.h"
#include "cnfphasedef.h"
#include "cnfprogram.h"
#include "tesmoedge.h"
#include "tesmonetwork.h"
#include "tesmonetworkfile.h"
#include "tesmosumooutput.h"
#include "tesmosumoreader.h"
#include "tesmotrafficstate.h"

#include <QDir>
#include <QFile>
#include <QScopedPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace Tesmo;

namespace {

using SumoFixtures::tramAdditional;
using SumoFixtures::tramNet;

// The minimum length and the flag are separate because a stage can carry a length that its source
// never gave as a minimum. The second stage of controller() has length 40 with the flag false, and
// no minimum green may come out of that.
SumoStage stage(const QList<int>& greens, int green, int interstage, int minLength, bool minGiven,
                const QString& name = QString())
{
    SumoStage result;
    result.setGreenSignalGroups(greens);
    result.setGreenTime(green);
    result.setInterstage(interstage);
    result.setMinLength(minLength);
    result.setHasMinDuration(minGiven);
    result.setName(name);
    return result;
}

// The stages fill the cycle: 2 x (40 green + 5 interstage) = 90. Number 7 leads to the file name
// dat00007.json, and the negative offset checks that the sign survives the round trip.
SumoController controller(SumoController::Kind kind)
{
    SumoController result;
    result.setTlId(7);
    result.setSumoId(QStringLiteral("J7"));
    result.setProgramId(QStringLiteral("0"));
    result.setKind(kind);
    result.setCycle(90);
    result.setOffset(-20);
    result.setStages({stage({1, 2}, 40, 5, 10, true, QStringLiteral("main")), stage({3}, 40, 5, 40, false)});
    return result;
}

// The controller file as the controller-configuration layer reads it.
bool load(const QByteArray& json, CnfController* filled, QString* error)
{
    const QSharedPointer<CnfNative> native =
        CnfNative::parseNativeConfig(json, QStringLiteral("dat00007.json"), error);
    if (!native)
        return false;
    // The two steps report in different places: parsing writes straight to *error, filling leaves
    // its message in the controller, from where it is copied. The caller must therefore pass a
    // non-null error.
    if (!native->fillController(filled)) {
        *error = filled->lastError();
        return false;
    }
    return true;
}

} // namespace

class tst_TesmoSumoOutput : public QObject
{
    Q_OBJECT

private slots:
    void controllerFileReadsBack_data();
    void controllerFileReadsBack();
    void controllerWithoutStages();
    void stateFileReadsBack();
    void directoryLayout();
    void unwritableDirectory();
};

void tst_TesmoSumoOutput::controllerFileReadsBack_data()
{
    // The enum values travel as int, which QtTest can store in a column without registering a
    // metatype; the test casts the kind back.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type");
    QTest::newRow("static") << int(SumoController::FixedTime) << int(CnfProgram::FixedTime);
    QTest::newRow("actuated") << int(SumoController::Actuated) << int(CnfProgram::VehicleActuated);
    QTest::newRow("off") << int(SumoController::Off) << int(CnfProgram::Off);
}

void tst_TesmoSumoOutput::controllerFileReadsBack()
{
    QFETCH(int, kind);
    QFETCH(int, type);
    const SumoController source = controller(SumoController::Kind(kind));
    QCOMPARE(SumoOutput::controllerFileName(source.tlId()), QStringLiteral("dat00007.json"));

    CnfController filled;
    QString error;
    QVERIFY2(load(SumoOutput::controllerJson(source), &filled, &error), qPrintable(error));
    QCOMPARE(filled.number(), 7);
    QCOMPARE(filled.programs().size(), 1);
    const QSharedPointer<CnfProgram> program = filled.programs().first();
    QCOMPARE(int(program->type()), type);
    QCOMPARE(program->identifier(), QStringLiteral("0"));
    QCOMPARE(program->name(), QStringLiteral("J7 program 0"));
    QCOMPARE(program->cycle(false), 90);
    QCOMPARE(program->offset(), -20);

    // One phase per stage; a phase entry lasts the interstage before it
    // plus its green, so the entries fill the cycle.
    const QList<QSharedPointer<CnfPhaseDef>> entries = program->phases();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0)->phaseInterstate(), 5);
    // 5 of interstage and 40 of green make 45, and two such entries make the cycle of 90.
    QCOMPARE(entries.at(0)->fullLength(), 45);
    QCOMPARE(entries.at(0)->phase()->name(), QStringLiteral("main"));
    QCOMPARE(entries.at(0)->phase()->minLength(), 10);
    QCOMPARE(entries.at(0)->phase()->greenSignalGroups(), QList<int>({1, 2}));
    // A stage without a name stays nameless; the writer puts no generated name in its place.
    QCOMPARE(entries.at(1)->phase()->name(), QString());
    QCOMPARE(entries.at(1)->phase()->greenSignalGroups(), QList<int>({3}));
    // SUMO's minDur becomes the minimum green of an actuated program only.
    const bool actuated = kind == SumoController::Actuated;
    QCOMPARE(entries.at(0)->property("minGreen").isValid(), actuated);
    if (actuated)
        QCOMPARE(entries.at(0)->property("minGreen").toInt(), 10);
    // The second stage has a minimum length of 40 but was built with the flag false, so the
    // property is absent even for the actuated kind.
    QVERIFY(!entries.at(1)->property("minGreen").isValid());
    QVERIFY(!entries.at(0)->property("recall").isValid());
}

void tst_TesmoSumoOutput::controllerWithoutStages()
{
    // Neither stages, cycle nor program id are set here, and the result must still load as a
    // controller with one program and an empty phase list.
    SumoController dark;
    dark.setTlId(3);
    dark.setSumoId(QStringLiteral("x"));
    dark.setKind(SumoController::Off);
    CnfController filled;
    QString error;
    QVERIFY2(load(SumoOutput::controllerJson(dark), &filled, &error), qPrintable(error));
    QCOMPARE(filled.number(), 3);
    // SUMO programs may have an empty programID; the file needs one.
    QCOMPARE(filled.programs().first()->identifier(), QStringLiteral("0"));
    QVERIFY(filled.programs().first()->phases().isEmpty());

    // Nor may it share one: a program without an id beside one named "0"
    // takes the next free number.
    SumoController night = dark;
    // The copy was made before the other program got its id and its further program, so both carry
    // number 3 and only this one lacks an id. With "0" taken, it must come out as "1".
    night.setProgramId(QString());
    dark.setProgramId(QStringLiteral("0"));
    dark.setFurtherPrograms({night});
    CnfController both;
    QVERIFY2(load(SumoOutput::controllerJson(dark), &both, &error), qPrintable(error));
    QCOMPARE(both.programs().size(), 2);
    QCOMPARE(both.programs().at(0)->identifier(), QStringLiteral("0"));
    QCOMPARE(both.programs().at(1)->identifier(), QStringLiteral("1"));
}

void tst_TesmoSumoOutput::stateFileReadsBack()
{
    SumoNetworkReader reader;
    QScopedPointer<Network> network(reader.read(tramNet, {tramAdditional}, nullptr));
    QVERIFY(network);
    // The state comes from the read just made, so it has to be fetched after read() has succeeded.
    QScopedPointer<TrafficState> state(reader.takeTrafficState());
    QVERIFY(state);

    QString error;
    // Parsing against the network that the state was written for lets the loops below ask both
    // states about the same edges and ids.
    QScopedPointer<TrafficState> back(NetworkFile::parseState(SumoOutput::stateJson(network.data(), state.data()),
                                                              QStringLiteral("state.json"), network.data(), &error));
    QVERIFY2(back, qPrintable(error));
    QCOMPARE(back->defaultTurnPercentage(), state->defaultTurnPercentage());
    const QList<Edge*> edges = network->edges();
    for (Edge* edge : edges) {
        QCOMPARE(back->inputFlow(edge), state->inputFlow(edge));
        const QList<Edge::Connection*> movements = edge->connections();
        for (Edge::Connection* movement : movements) {
            // Presence and value are compared separately, because a movement with a share of 0 is
            // not the same as a movement without an entry.
            QCOMPARE(back->hasTurnPercentage(edge->id(), movement->to()->id()),
                     state->hasTurnPercentage(edge->id(), movement->to()->id()));
            QCOMPARE(back->turnPercentage(movement), state->turnPercentage(movement));
        }
        // The list holds objects that the caller has to delete, so they go once the last
        // comparison has used them.
        qDeleteAll(movements);
    }
}

void tst_TesmoSumoOutput::directoryLayout()
{
    SumoNetworkReader reader;
    QScopedPointer<Network> network(reader.read(tramNet, {tramAdditional}, nullptr));
    QVERIFY(network);
    QScopedPointer<TrafficState> state(reader.takeTrafficState());
    QTemporaryDir temp;
    // Neither "converted" nor "net" exists yet, so writeDirectory() has to create both levels.
    const QString out = temp.filePath(QStringLiteral("converted/net"));
    QString error;
    QVERIFY2(SumoOutput::writeDirectory(out, network.data(), state.data(), reader.controllers(), &error),
             qPrintable(error));

    QDir dir(out);
    // QDir::Files leaves out directories, which is why config does not appear, and the default
    // sorting by name fixes the order of the list.
    QCOMPARE(dir.entryList(QDir::Files), QStringList({"network.json", "state.json"}));
    QCOMPARE(QDir(dir.filePath(QStringLiteral("config"))).entryList(QDir::Files),
             QStringList({"dat00001.json", "dat00002.json"}));

    // The network file reads back into the same network.
    QScopedPointer<Network> back(NetworkFile::read(dir.filePath(QStringLiteral("network.json")), nullptr, &error));
    QVERIFY2(back, qPrintable(error));
    // Both sides are written without a state, so equal text speaks for the network alone.
    QCOMPARE(NetworkFile::write(back.data(), nullptr), NetworkFile::write(network.data(), nullptr));

    // Converting again replaces the files.
    QVERIFY2(SumoOutput::writeDirectory(out, network.data(), state.data(), reader.controllers(), &error),
             qPrintable(error));
    QCOMPARE(QDir(dir.filePath(QStringLiteral("config"))).entryList(QDir::Files),
             QStringList({"dat00001.json", "dat00002.json"}));

    // Without a state there is no state file; compact output is smaller.
    const QString bare = temp.filePath(QStringLiteral("bare"));
    // A null state is accepted, and the last argument asks for compact output. The sizes can be
    // compared because both directories hold the same network.
    QVERIFY(SumoOutput::writeDirectory(bare, network.data(), nullptr, reader.controllers(), &error, true));
    QVERIFY(!QFile::exists(QDir(bare).filePath(QStringLiteral("state.json"))));
    QVERIFY(QFileInfo(QDir(bare).filePath(QStringLiteral("network.json"))).size()
            < QFileInfo(dir.filePath(QStringLiteral("network.json"))).size());
}

void tst_TesmoSumoOutput::unwritableDirectory()
{
    QTemporaryDir temp;
    // A file stands where the directory should be.
    const QString blocked = temp.filePath(QStringLiteral("blocked"));
    QFile file(blocked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    Network network;
    QString error;
    QVERIFY(!SumoOutput::writeDirectory(blocked, &network, nullptr, {}, &error));
    QCOMPARE(error, blocked + QStringLiteral(": cannot create the directory"));
    // This directory exists, so the null network is the one reason left to fail.
    QVERIFY(!SumoOutput::writeDirectory(temp.path(), nullptr, nullptr, {}, &error));
    QCOMPARE(error, temp.path() + QStringLiteral(": no network to write"));

    // A directory where a controller file should go.
    const QString config = temp.filePath(QStringLiteral("config"));
    // A directory under the controller file's own name makes opening it for writing fail, and the
    // system's reason ends the message.
    QVERIFY(QDir().mkpath(config + QStringLiteral("/dat00007.json")));
    QVERIFY(!SumoOutput::writeControllers({controller(SumoController::FixedTime)}, config, &error));
    QCOMPARE(error, config + QStringLiteral("/dat00007.json: cannot write the file: Is a directory"));
    // The blocking directory is not listed by QDir::Files, so the empty list means that the failed
    // write left no partial or temporary file.
    QCOMPARE(QDir(config).entryList(QDir::Files), QStringList());

    // A controller that no file can hold is refused, not written for the
    // import to reject later.
    SumoController twice = controller(SumoController::FixedTime);
    // This stage has no name, so the expected message calls it by its position, counted from one:
    // phase '1'.
    twice.setStages({stage({1, 1}, 40, 5, 10, false)});
    QVERIFY(!SumoOutput::writeControllers({twice}, temp.path(), &error));
    QCOMPARE(error, temp.filePath(QStringLiteral("dat00007.json"))
                 + QStringLiteral(": cannot write the controller: controller 7, phase '1': signal group 1 is listed twice"));
}

// The test class is defined in this source file, so the moc output for its Q_OBJECT has to be
// included after it.
QTEST_GUILESS_MAIN(tst_TesmoSumoOutput)
#include "tst_tesmosumooutput.moc"
