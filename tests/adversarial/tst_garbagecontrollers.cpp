// Controller files of 10 MB that are no controller files: random bytes,
// one endless token, blocks that never end, JSON nested ten million deep.
// Each kind of reader refuses them with a message, and a junction whose
// file is garbage is imported without a crossroad.

#include "importrun.h"

#include "cnfcontroller.h"
#include "cnfnative.h"
#include "kovranet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <random>

class TestGarbageControllers : public QObject
{
    Q_OBJECT

private slots:
    void garbageIsRefused_data();
    void garbageIsRefused();
    void junctionWithGarbageController();
};

namespace {

const int garbageSize = 10 * 1024 * 1024;

enum class Garbage { RandomBytes, RandomText, OneToken, UnendedBlocks, DeepNesting, LongString };

// The same bytes on every run.
QByteArray garbage(Garbage kind)
{
    QByteArray data;
    data.reserve(garbageSize + 64);
    std::mt19937 random(20240611);
    switch (kind) {
    case Garbage::RandomBytes:
        while (data.size() < garbageSize)
            data.append(char(random() & 0xff));
        break;
    case Garbage::RandomText: {
        // Statement names, numbers, quotes and line ends in random order.
        static const char* const words[] = {"controller ", "phase ", "program ", "end\n", "green ",
                                            "min ", "type ", "cycle ", "\"", "\\", "# ", "\n",
                                            "-2147483648 ", "99999999999 ", "{", "[", ":", ","};
        while (data.size() < garbageSize)
            data.append(words[random() % (sizeof(words) / sizeof(words[0]))]);
        break;
    }
    case Garbage::OneToken:
        data = "controller 1\nphase " + QByteArray(garbageSize, 'a');
        break;
    case Garbage::UnendedBlocks:
        data = "controller 1\n";
        while (data.size() < garbageSize)
            data.append("phase p\n  min 1\n  green 1 2 3\n");
        break;
    case Garbage::DeepNesting:
        data = "{\"controller\": 1, \"phases\": " + QByteArray(garbageSize, '[');
        break;
    case Garbage::LongString:
        data = "{\"controller\": 1, \"phases\": [{\"id\": \"" + QByteArray(garbageSize, 'x') + "\"";
        break;
    }
    return data;
}

} // namespace

void TestGarbageControllers::garbageIsRefused_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("fileName");
    const QList<QPair<const char*, Garbage>> kinds{
        {"random bytes", Garbage::RandomBytes}, {"random text", Garbage::RandomText},
        {"one token", Garbage::OneToken},       {"unended blocks", Garbage::UnendedBlocks},
        {"deep nesting", Garbage::DeepNesting}, {"long string", Garbage::LongString}};
    for (const auto& kind : kinds) {
        for (const char* name : {"dat00012.cnf", "dat00012.json"}) {
            QTest::addRow("%s as %s", kind.first, name) << int(kind.second) << QString::fromLatin1(name);
        }
    }
}

void TestGarbageControllers::garbageIsRefused()
{
    QFETCH(int, kind);
    QFETCH(QString, fileName);
    QString error;
    const QSharedPointer<CnfNative> native =
        CnfNative::parseNativeConfig(garbage(Garbage(kind)), fileName, &error);
    if (native) {
        // The shape passed; the content cannot.
        CnfController controller;
        QVERIFY(!native->fillController(&controller));
        error = controller.lastError();
    }
    QVERIFY(!error.isEmpty());
    QVERIFY2(error.size() < 1000, "the message quotes the garbage at length");
}

void TestGarbageControllers::junctionWithGarbageController()
{
    // The example junction's controller 1 reads a file of random bytes: the
    // import warns once and goes on without the crossroad.
    QTemporaryDir configDir;
    QVERIFY(configDir.isValid());
    QFile file(QDir(configDir.path()).filePath(QStringLiteral("dat00001.cnf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(garbage(Garbage::RandomBytes)), qint64(garbageSize));
    file.close();

    ImportRun run;
    QVERIFY2(run.read(ImportRun::readFixture(QStringLiteral("two-lane-groups.json"))),
             qPrintable(run.error()));
    QVERIFY2(run.import(configDir.path()), qPrintable(run.error()));
    QCOMPARE(run.warnings().size(), 1);
    QVERIFY2(run.warnings().first().startsWith(QLatin1String("Cannot parse configuration file")),
             qPrintable(run.warnings().first()));
    QVERIFY(run.net()->toExecJson(1).isEmpty());
    QVERIFY(!run.graphDocument().isEmpty());
}

QTEST_GUILESS_MAIN(TestGarbageControllers)
#include "tst_garbagecontrollers.moc"
