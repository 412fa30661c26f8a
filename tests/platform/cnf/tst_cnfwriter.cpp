/*
 * Checks that what CnfWriter writes can be read back through CnfNative as the same controller, and
 * that controllers a file cannot hold are refused with an exact message. The round trips start
 * from ready-made files or from a controller built here with awkward content, and both go through
 * one helper that writes, reads, compares and writes again. The refusals are table rows that carry
 * a function, which fills a fresh controller just before the write. File names are checked on
 * their own.
 */
#include <QtTest>

#include "cnfcontroller.h"
#include "cnfdump.h"
#include "cnfnative.h"
#include "cnfphase.h"
#include "cnfphasedef.h"
#include "cnfprogram.h"
#include "cnfwriter.h"

#include <functional>

// Lets the format travel in a test table, whose cells are stored by meta type. The macro has to
// stand at global scope, so it cannot move into the namespace below.
Q_DECLARE_METATYPE(CnfWriter::Format)

namespace {

QString fixture(const QString& name)
{
    // The macro must expand to a string literal, because it is joined with "/cnf/" at compile
    // time.
    return QStringLiteral(KOVRA_TEST_DATA "/cnf/") + name;
}

QString suffix(CnfWriter::Format format)
{
    return format == CnfWriter::Text ? QStringLiteral(".cnf") : QStringLiteral(".json");
}

bool read(const QByteArray& data, CnfWriter::Format format, CnfController* controller, QString* error)
{
    // The format reaches the parser only through the suffix of this made-up file name; no file is
    // opened under it.
    const QSharedPointer<CnfNative> native = CnfNative::parseNativeConfig(data, "c" + suffix(format), error);
    if (!native)
        return false;
    // Parsing reports through the error argument, but filling reports through the controller, so
    // its message is copied to give callers one place to look.
    if (!native->fillController(controller)) {
        *error = controller->lastError();
        return false;
    }
    return true;
}

// Which entries run the same phase body: for each entry, the index of its
// body in the order the bodies first appear.
QList<int> sharing(const CnfController& controller)
{
    // Bodies are told apart by address, not by identifier, so two equal copies count as two. For
    // the controller from fillAwkward the result is 0, 1, 0, 2, 0: its first body runs in three
    // entries across two programs.
    QList<const CnfPhase*> bodies;
    QList<int> result;
    const QList<QSharedPointer<CnfProgram>> programs = controller.programs();
    for (const QSharedPointer<CnfProgram>& program : programs) {
        const QList<QSharedPointer<CnfPhaseDef>> entries = program->phases();
        for (const QSharedPointer<CnfPhaseDef>& entry : entries) {
            if (!bodies.contains(entry->phase().data()))
                bodies.append(entry->phase().data());
            result.append(bodies.indexOf(entry->phase().data()));
        }
    }
    return result;
}

// Writes the controller, reads the file back and compares: the same
// programs, entries and fields, the same phase bodies shared, and the same
// file when what was read is written again.
void readsBackTheSame(const CnfController& original, CnfWriter::Format format)
{
    QString error;
    const QByteArray written = CnfWriter::write(original, format, &error);
    // A failed check returns from this helper only, not from the test that called it, so callers
    // should do nothing after the call that relies on success.
    QVERIFY2(!written.isEmpty(), qPrintable(error));
    CnfController back;
    QVERIFY2(read(written, format, &back, &error), qPrintable(error + "\n" + written));
    QCOMPARE(dump(back), dump(original));
    // Sharing is compared separately, so a reader that made a new body for each entry would fail
    // here even if all fields matched.
    QCOMPARE(sharing(back), sharing(original));
    // Compares bytes, so the writer's output must depend only on what survives reading.
    QCOMPARE(CnfWriter::write(back, format), written);
}

QSharedPointer<CnfProgram> program(const QString& id, CnfProgram::Type type, int cycleTenths)
{
    const QSharedPointer<CnfProgram> result = QSharedPointer<CnfProgram>::create();
    result->setIdentifier(id);
    result->setType(type);
    // The cycle is given in tenths, so 600 means 60 s.
    result->setCycle(cycleTenths, true);
    return result;
}

// Texts and numbers that a file must quote, escape or spell out to read
// back the same.
void fillAwkward(CnfController* controller)
{
    controller->setNumber(123456);
    // The space, quotes, backslash and # would each end or change an unquoted text. Several
    // entries below use this one body, which tests sharing within a program and between programs.
    const QSharedPointer<CnfPhase> spaced = CnfPhase::create("main road", "say \"hi\" \\ # not a comment", 0, {0, 7});
    // An identifier that starts with #, no name and an empty list of signal groups.
    const QSharedPointer<CnfPhase> dark = CnfPhase::create("#2", QString(), 3, {});
    // The tab must survive in both formats, although a newline is refused in a .cnf file.
    const QSharedPointer<CnfPhase> utf8 = CnfPhase::create(QStringLiteral("stra\u00DFe"), QStringLiteral("tab\there"), 1, {2});

    // Type 7 is not a known type, so no keyword stands for it. The cycle of 120.5 s would lose its
    // half second if written in whole seconds.
    const QSharedPointer<CnfProgram> odd = program("p 1", CnfProgram::Type(7), 1205);
    // The smallest int, written as a subtraction because 2147483648 does not fit an int before the
    // minus is applied.
    odd->setOffset(-2147483647 - 1);
    odd->setName(QStringLiteral("\u00C9v\u00E9nement"));
    odd->addPhase(CnfPhaseDef::create(spaced, 0, 60));
    odd->addPhase(CnfPhaseDef::create(dark, 2147483647, 0));
    odd->addPhase(CnfPhaseDef::create(spaced, 5, 60));
    controller->addProgram(odd);

    const QSharedPointer<CnfProgram> actuated = program("2", CnfProgram::VehicleActuated, 2147483647);
    const QSharedPointer<CnfPhaseDef> notServed = CnfPhaseDef::create(utf8, 4, 20);
    notServed->setProperty("recall", QStringLiteral("none"));
    // Zero is the lowest value allowed; the table of refusals below has -4 turned down.
    notServed->setProperty("minGreen", 0);
    actuated->addPhase(notServed);
    const QSharedPointer<CnfPhaseDef> spelled = CnfPhaseDef::create(spaced, 4, 20);
    // A value with a space, on an entry that leaves minGreen unset, unlike the one before.
    spelled->setProperty("recall", QStringLiteral("on demand"));
    actuated->addPhase(spelled);
    controller->addProgram(actuated);

    // A program without entries and with no cycle must still be written and read back.
    controller->addProgram(program("night", CnfProgram::Flashing, 0));
}

using Build = std::function<void(CnfController*)>;

} // namespace

// Table cells can then hold a function. The alias lives in the unnamed namespace, but the macro
// must be outside it.
Q_DECLARE_METATYPE(Build)

class TestCnfWriter : public QObject
{
    Q_OBJECT

private slots:
    void fixturesReadBack_data();
    void fixturesReadBack();
    void awkwardContentReadsBack_data();
    void awkwardContentReadsBack();
    void unwritableControllers_data();
    void unwritableControllers();
    void fileNames();
};

void TestCnfWriter::fixturesReadBack_data()
{
    QTest::addColumn<QString>("fixtureName");
    QTest::addColumn<CnfWriter::Format>("format");
    // Every file is written in both formats whatever its own kind, so the rows also cover going
    // from .cnf to .json and back.
    for (const char* name : {"three-programs-shared-phases.cnf", "three-programs-shared-phases.json",
                             "two-phase-fixed-time.json", "actuated-recall-none.cnf",
                             "no-programs.cnf", "flashing-only.cnf"}) {
        QTest::addRow("%s as cnf", name) << name << CnfWriter::Text;
        QTest::addRow("%s as json", name) << name << CnfWriter::Json;
    }
}

// Each ready-made file, written again in either kind, reads back as the
// same controller with the same phase bodies shared.
void TestCnfWriter::fixturesReadBack()
{
    QFETCH(QString, fixtureName);
    QFETCH(CnfWriter::Format, format);

    QString error;
    const QSharedPointer<CnfNative> native = CnfNative::loadNativeConfig(fixture(fixtureName), &error);
    QVERIFY2(native, qPrintable(error));
    CnfController original;
    // The fill error is kept in the controller, not in the error string passed to the loader.
    QVERIFY2(native->fillController(&original), qPrintable(original.lastError()));

    readsBackTheSame(original, format);
}

void TestCnfWriter::awkwardContentReadsBack_data()
{
    QTest::addColumn<CnfWriter::Format>("format");
    QTest::newRow("cnf") << CnfWriter::Text;
    QTest::newRow("json") << CnfWriter::Json;
}

void TestCnfWriter::awkwardContentReadsBack()
{
    QFETCH(CnfWriter::Format, format);
    CnfController original;
    fillAwkward(&original);
    readsBackTheSame(original, format);
}

void TestCnfWriter::unwritableControllers_data()
{
    // Rows hold a function instead of a finished controller, so each test run fills its own.
    QTest::addColumn<Build>("build");
    QTest::addColumn<CnfWriter::Format>("format");
    QTest::addColumn<QString>("expected");

    // One program "1" that runs the body `phase`.
    auto running = [](const QSharedPointer<CnfPhase>& phase) {
        // Captures the shared pointer by value: the function runs after this _data slot has
        // returned, and the copy keeps the body alive until then.
        return Build([phase](CnfController* controller) {
            // Rows built through this helper therefore expect "controller 4" in the message, while
            // those that set no number expect "controller 0".
            controller->setNumber(4);
            const QSharedPointer<CnfProgram> fixed = program("1", CnfProgram::FixedTime, 600);
            fixed->addPhase(CnfPhaseDef::create(phase, 3, 60));
            controller->addProgram(fixed);
        });
    };

    QTest::newRow("negative controller number")
        << Build([](CnfController* controller) { controller->setNumber(-1); }) << CnfWriter::Json
        << "controller -1: the controller number must not be negative";
    QTest::newRow("negative minimum length")
        << running(CnfPhase::create("a", QString(), -1, {1})) << CnfWriter::Text
        << "controller 4, phase 'a': the minimum length must not be negative";
    QTest::newRow("signal group twice")
        << running(CnfPhase::create("a", QString(), 5, {1, 2, 1})) << CnfWriter::Json
        << "controller 4, phase 'a': signal group 1 is listed twice";
    QTest::newRow("negative signal group")
        << running(CnfPhase::create("a", QString(), 5, {-2})) << CnfWriter::Json
        << "controller 4, phase 'a': signal group -2 is negative";
    // With no identifier to quote, the message can name only the controller.
    QTest::newRow("phase without identifier")
        << running(CnfPhase::create(QString(), QString(), 5, {1})) << CnfWriter::Text
        << "controller 4: a phase has no identifier";
    QTest::newRow("newline in a name, cnf")
        << running(CnfPhase::create("a", "two\nlines", 5, {1})) << CnfWriter::Text
        << "controller 4, phase 'a': a text with a control character cannot be written in a .cnf file";
    QTest::newRow("two bodies with one identifier")
        << Build([](CnfController* controller) {
               const QSharedPointer<CnfProgram> fixed = program("1", CnfProgram::FixedTime, 600);
               // Two separate bodies that differ in their signal groups but are both called "a".
               // Entries refer to a body by sharing it, so one name for two bodies could not be
               // read back as written.
               fixed->addPhase(CnfPhaseDef::create(CnfPhase::create("a", QString(), 5, {1}), 3, 30));
               fixed->addPhase(CnfPhaseDef::create(CnfPhase::create("a", QString(), 5, {2}), 3, 30));
               controller->addProgram(fixed);
           })
        << CnfWriter::Json << "controller 0, phase 'a': two phase bodies have this identifier";
    QTest::newRow("two programs with one identifier")
        << Build([](CnfController* controller) {
               controller->addProgram(program("1", CnfProgram::Off, 0));
               controller->addProgram(program("1", CnfProgram::Flashing, 0));
           })
        << CnfWriter::Text << "controller 0, program '1': two programs have this identifier";
    QTest::newRow("entry without phase")
        << Build([](CnfController* controller) {
               const QSharedPointer<CnfProgram> fixed = program("1", CnfProgram::FixedTime, 600);
               // The message counts entries from 1, so this first one is "entry 1".
               fixed->addPhase(CnfPhaseDef::create(QSharedPointer<CnfPhase>(), 3, 30));
               controller->addProgram(fixed);
           })
        << CnfWriter::Json << "controller 0, program '1', entry 1: the entry has no phase";
    QTest::newRow("more programs than a file holds")
        << Build([](CnfController* controller) {
               // Runs from 0 to 1000, which makes 1001 programs, one over the limit. The
               // identifiers differ, so the check for duplicates cannot fire instead.
               for (int i = 0; i <= 1000; ++i)
                   controller->addProgram(program(QString::number(i), CnfProgram::Off, 0));
           })
        << CnfWriter::Json << "controller 0: a controller file holds at most 1000 programs";
    QTest::newRow("more entries than a program holds")
        << Build([](CnfController* controller) {
               const QSharedPointer<CnfProgram> fixed = program("1", CnfProgram::FixedTime, 600);
               // One body serves all 1001 entries; a new "a" for each would run into the rule
               // against two bodies with one identifier.
               const QSharedPointer<CnfPhase> body = CnfPhase::create("a", QString(), 5, {1});
               for (int i = 0; i <= 1000; ++i)
                   fixed->addPhase(CnfPhaseDef::create(body, 3, 30));
               controller->addProgram(fixed);
           })
        << CnfWriter::Text
        << "controller 0, program '1': a program holds at most 1000 phase entries";
    QTest::newRow("negative minGreen")
        << Build([](CnfController* controller) {
               const QSharedPointer<CnfProgram> actuated = program("1", CnfProgram::VehicleActuated, 600);
               const QSharedPointer<CnfPhaseDef> first = CnfPhaseDef::create(CnfPhase::create("a", QString(), 5, {1}), 3, 30);
               first->setProperty("minGreen", -4);
               actuated->addPhase(first);
               controller->addProgram(actuated);
           })
        << CnfWriter::Text
        << "controller 0, program '1', entry 1: 'minGreen' must be a whole number of seconds, not negative";
}

// What a file cannot hold, or what would not read back as written, is
// refused with the place and the reason, and nothing is written.
void TestCnfWriter::unwritableControllers()
{
    QFETCH(Build, build);
    QFETCH(CnfWriter::Format, format);
    QFETCH(QString, expected);

    CnfController controller;
    build(&controller);
    QString error;
    // An empty result is how the writer signals failure; the reason comes only through the error
    // string.
    QCOMPARE(CnfWriter::write(controller, format, &error), QByteArray());
    // The whole text is compared, so rewording a message in the writer means changing its row in
    // the table too.
    QCOMPARE(error, expected);
}

void TestCnfWriter::fileNames()
{
    // The number is padded with zeros to five digits; a longer one, as in the next check, is kept
    // whole.
    QCOMPARE(CnfWriter::fileName(12, CnfWriter::Text), QStringLiteral("dat00012.cnf"));
    QCOMPARE(CnfWriter::fileName(123456, CnfWriter::Json), QStringLiteral("dat123456.json"));
}

// Runs the tests without a GUI application. The moc file has to be included after it because the
// Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestCnfWriter)
#include "tst_cnfwriter.moc"
