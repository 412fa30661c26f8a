// Controller files of 10 MB that are no controller files: random bytes,
// one endless token, blocks that never end, JSON nested ten million deep.
// Each kind of reader refuses them with a message, and a junction whose
// file is garbage, too large, not a file or not readable is imported
// without a crossroad, with a warning that says which of these it is.

#include "../nobodyprocess.h"
#include "importrun.h"

#include "cnfcontroller.h"
#include "cnfnative.h"
#include "kovranet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <random>

#include <sys/stat.h>
#include <unistd.h>

class TestGarbageControllers : public QObject
{
    Q_OBJECT

private slots:
    void garbageIsRefused_data();
    void garbageIsRefused();
    void junctionWithBadControllerFile_data();
    void junctionWithBadControllerFile();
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

// Controller files that the import cannot use, each for its own reason.
enum class BadFile {
    RandomBytes,
    Typo,
    UnknownPhase,
    TooLarge,
    Fifo,
    DevZero,
    Directory,
    UnreadableFile,
    UnsearchableDirectory,
};

// The import of `run` with the controllers of `configDir`, as lines: whether
// it succeeded, its one warning, that warning's detail, and whether
// crossroad 1 was left out. The superuser reads every file, so that no
// permission can be refused to him: for `permissions` tried by root the
// import runs in a child process that has become the user "nobody".
QStringList importAs(ImportRun* run, const QString& configDir, bool permissions)
{
    const auto outcome = [run, &configDir] {
        const bool imported = run->import(configDir);
        return QStringList{imported ? QStringLiteral("imported") : run->error(),
                           run->warnings().join(QLatin1Char('|')),
                           run->details().join(QLatin1Char('|')),
                           run->net()->toExecJson(1).isEmpty() ? QStringLiteral("no crossroad 1")
                                                               : QStringLiteral("crossroad 1")};
    };
    if (!permissions || ::geteuid() != 0)
        return outcome();
    QByteArray text;
    const int status = runAsNobody(
        [&outcome] {
            const QByteArray lines = outcome().join(QLatin1Char('\n')).toUtf8();
            return ::write(STDOUT_FILENO, lines.constData(), size_t(lines.size())) == lines.size()
                ? 0 : 3;
        },
        &text);
    if (status != 0)
        return {QStringLiteral("the child process failed")};
    return QString::fromUtf8(text).split(QLatin1Char('\n'));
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

void TestGarbageControllers::junctionWithBadControllerFile_data()
{
    QTest::addColumn<int>("file");
    // %1 is the controller file's path.
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("detail");

    QTest::newRow("random bytes") << int(BadFile::RandomBytes)
                                  << "Cannot parse configuration file %1"
                                  << "%1:1: the line is not valid UTF-8";
    QTest::newRow("misspelt statement")
        << int(BadFile::Typo) << "Cannot parse configuration file %1"
        << "%1:9: unknown statement 'cylce' in program '1'";
    QTest::newRow("unknown phase") << int(BadFile::UnknownPhase)
                                   << "Cannot create configuration object from file %1: "
                                      "line 10: unknown phase 'mian'"
                                   << "";
    QTest::newRow("over the size limit")
        << int(BadFile::TooLarge)
        << "Cannot read configuration file %1: the file exceeds the limit of 256 KiB for a "
           "controller file (10485760 bytes)"
        << "";
    QTest::newRow("FIFO") << int(BadFile::Fifo)
                          << "Cannot read configuration file %1: not a regular file (a FIFO)"
                          << "";
    QTest::newRow("link to /dev/zero")
        << int(BadFile::DevZero)
        << "Cannot read configuration file %1: not a regular file (a character device)" << "";
    QTest::newRow("directory") << int(BadFile::Directory)
                               << "Cannot read configuration file %1: not a regular file (a "
                                  "directory)"
                               << "";
    QTest::newRow("file not readable")
        << int(BadFile::UnreadableFile) << "Cannot read configuration file %1: Permission denied"
        << "";
    QTest::newRow("directory not searchable")
        << int(BadFile::UnsearchableDirectory)
        << "Cannot read configuration file %1: Permission denied" << "";
}

void TestGarbageControllers::junctionWithBadControllerFile()
{
    // The example junction's controller 1 reads a bad file: the import warns
    // once, saying what is wrong with the file, and goes on without the
    // crossroad.
    QFETCH(int, file);
    QFETCH(QString, warning);
    QFETCH(QString, detail);

    QTemporaryDir configDir;
    QVERIFY(configDir.isValid());
    const QString path = QDir(configDir.path()).filePath(QStringLiteral("dat00001.cnf"));
    const QByteArray encoded = QFile::encodeName(path);
    const auto write = [&path](const QByteArray& data) {
        QFile out(path);
        return out.open(QIODevice::WriteOnly) && out.write(data) == data.size();
    };
    const QByteArray program = "controller 1\nphase main\n  min 10\n  green 1\nend\n\n"
                               "program 1\n  type fixed\n";
    switch (BadFile(file)) {
    case BadFile::RandomBytes:
        QVERIFY(write(garbage(Garbage::RandomBytes).left(128 * 1024)));
        break;
    case BadFile::Typo:
        QVERIFY(write(program + "  cylce 60\n  phase main interstage 5 length 55\nend\n"));
        break;
    case BadFile::UnknownPhase:
        QVERIFY(write(program + "  cycle 60\n  phase mian interstage 5 length 55\nend\n"));
        break;
    case BadFile::TooLarge:
        QVERIFY(write(garbage(Garbage::RandomBytes)));
        break;
    case BadFile::Fifo:
        QCOMPARE(::mkfifo(encoded.constData(), 0600), 0);
        break;
    case BadFile::DevZero:
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        break;
    case BadFile::Directory:
        QVERIFY(QDir().mkdir(path));
        break;
    case BadFile::UnreadableFile:
        // The directory may be searched by anyone, the file read by no one.
        QVERIFY(write(program));
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        QVERIFY(QFile::setPermissions(configDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                            | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                                            | QFileDevice::ExeOther));
        break;
    case BadFile::UnsearchableDirectory:
        QVERIFY(write(program));
        QVERIFY(QFile::setPermissions(configDir.path(), QFileDevice::WriteOwner));
        break;
    }

    ImportRun run;
    QVERIFY2(run.read(ImportRun::readFixture(QStringLiteral("two-lane-groups.json"))),
             qPrintable(run.error()));
    const bool permissions =
        BadFile(file) == BadFile::UnreadableFile || BadFile(file) == BadFile::UnsearchableDirectory;
    const QStringList outcome = importAs(&run, configDir.path(), permissions);
    QFile::setPermissions(configDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ExeOwner);
    const QStringList expected{QStringLiteral("imported"), warning.replace(QLatin1String("%1"), path),
                               detail.replace(QLatin1String("%1"), path),
                               QStringLiteral("no crossroad 1")};
    QCOMPARE(outcome, expected);
}

QTEST_GUILESS_MAIN(TestGarbageControllers)
#include "tst_garbagecontrollers.moc"
