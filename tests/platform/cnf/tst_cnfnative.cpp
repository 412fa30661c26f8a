/*
 * Exercises the reader of controller files in both of its forms, the ".cnf" statement text and
 * ".json", through CnfNative. Each test hands bytes or a path to a load that looks only at the
 * shape of the file, then lets the loaded object fill a CnfController, which checks the meaning,
 * and compares the result with a text dump or the failure with an exact message. Load messages
 * begin with the file name, fill messages with a line number or a JSON path where there is a place
 * to point to, and the tables of broken input keep the two apart. The tests share no state: every
 * row builds its own input and its own controller.
 */
#include <QtTest>

#include "cnfcontroller.h"
#include "cnfdump.h"
#include "cnfnative.h"
#include "cnfphase.h"
#include "cnfphasedef.h"
#include "cnfprogram.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

// KOVRA_TEST_DATA must be a macro that expands to a string literal, because the compiler joins it
// with "/cnf/" before QStringLiteral sees it. A variable or an unquoted path would not compile
// here.
QString fixture(const QString& name)
{
    return QStringLiteral(KOVRA_TEST_DATA "/cnf/") + name;
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name with "_data" first
// to build its rows. Both must be declared under "private slots", and a renamed test needs its
// "_data" slot renamed with it, or it runs without rows and QFETCH fails.
class TestCnfNative : public QObject
{
    Q_OBJECT

private slots:
    void bothKindsGiveTheSameController_data();
    void bothKindsGiveTheSameController();
    void entriesShareTheirPhaseBody_data();
    void entriesShareTheirPhaseBody();
    void entriesOfACnfFile();
    void bodiesFoundAmongMany();
    void programAndEntryLimits_data();
    void programAndEntryLimits();
    void windowsLineEndingsAndByteOrderMark();
    void cnfTexts_data();
    void cnfTexts();
    void typeKeywordsAndCodes_data();
    void typeKeywordsAndCodes();
    void brokenFiles_data();
    void brokenFiles();
    // Uses the same rows as brokenFiles, so a case added there is also checked through a file on
    // disk. Column names and types must therefore suit both tests.
    void checkingAFile_data() { brokenFiles_data(); }
    void checkingAFile();
    void unreadableFiles();
    void garbageIsRejectedCleanly_data();
    void garbageIsRejectedCleanly();
};

// The expected lines are in the format of dump(): one for the controller, one for each program and
// an indented one for each phase entry. A dash marks a field that the file leaves out, which
// differs from a given value such as "recall none".
void TestCnfNative::bothKindsGiveTheSameController_data()
{
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<QStringList>("expected");

    // Cycles are dumped in tenths of a second, offsets and lengths in whole seconds. In program 1
    // the lengths 45 + 30 + 15 make 90 seconds, which is cycle 900. In program 2 the offset -20
    // with a cycle of 120.5 seconds is expected as cycleOffset 100, which is -20 + 120.5 without
    // its half second.
    QTest::newRow("three programs, shared phases")
        << "three-programs-shared-phases"
        << QStringList{
               "controller 12",
               "program 1 type 3 cycle 900 offset 15 cycleOffset 15 name 'Weekday'",
               "  main 'Main Street' min 10 green 1,2,5 | interstage 5 length 45 recall - minGreen -",
               "  side 'Station Road' min 6 green 3,4 | interstage 4 length 30 recall - minGreen -",
               "  turn '' min 4 green 2,6 | interstage 3 length 15 recall - minGreen -",
               "program 2 type 4 cycle 1205 offset -20 cycleOffset 100 name ''",
               "  main 'Main Street' min 10 green 1,2,5 | interstage 5 length 40 recall - minGreen -",
               "  side 'Station Road' min 6 green 3,4 | interstage 4 length 30 recall - minGreen -",
               "  main 'Main Street' min 10 green 1,2,5 | interstage 3 length 30 recall - minGreen -",
               "  turn '' min 4 green 2,6 | interstage 3 length 20 recall - minGreen -",
               "program 3 type 10 cycle 800 offset 0 cycleOffset 0 name 'Night'",
               "  main 'Main Street' min 10 green 1,2,5 | interstage 5 length 40 recall - minGreen 12",
               "  side 'Station Road' min 6 green 3,4 | interstage 4 length 25 recall min minGreen -",
               "  turn '' min 4 green 2,6 | interstage 3 length 15 recall none minGreen -",
           };
    QTest::newRow("two-phase fixed time")
        << "two-phase-fixed-time"
        << QStringList{
               "controller 7",
               "program 1 type 3 cycle 600 offset 10 cycleOffset 10 name 'All day'",
               "  1 'Main road' min 10 green 1,2 | interstage 5 length 35 recall - minGreen -",
               "  2 'Side road' min 5 green 3,4 | interstage 5 length 25 recall - minGreen -",
           };
    QTest::newRow("actuated with recall none")
        << "actuated-recall-none"
        << QStringList{
               "controller 21",
               "program 1 type 10 cycle 700 offset 0 cycleOffset 0 name ''",
               "  a '' min 8 green 1,2 | interstage 4 length 30 recall - minGreen -",
               "  walk 'Pedestrians' min 6 green 11,12 | interstage 3 length 15 recall none minGreen -",
               "  b '' min 5 green 3 | interstage 4 length 25 recall max minGreen 9",
           };
    // A controller without programs is a valid file, so the dump is just its first line.
    QTest::newRow("no programs") << "no-programs" << QStringList{"controller 30"};
}

void TestCnfNative::bothKindsGiveTheSameController()
{
    QFETCH(QString, baseName);
    QFETCH(QStringList, expected);

    // Each fixture exists twice under one base name. Comparing both with the same expected list
    // keeps the two formats equal in meaning, so a change to one fixture needs the same change in
    // the other.
    for (const char* suffix : {".cnf", ".json"}) {
        const QString fileName = fixture(baseName + suffix);
        // Starting from a non-empty text proves that a successful load clears the caller's error
        // and does not merely leave it alone.
        QString error = QStringLiteral("stale");
        const QSharedPointer<CnfNative> config = CnfNative::loadNativeConfig(fileName, &error);
        QVERIFY2(config, qPrintable(error));
        QVERIFY(error.isEmpty());
        QCOMPARE(config->fileName(), fileName);

        CnfController controller;
        // The same check for the fill: a reason left from an earlier use must be gone after a
        // success.
        controller.setLastError(QStringLiteral("stale"));
        QVERIFY2(config->fillController(&controller), qPrintable(controller.lastError()));
        QVERIFY(controller.lastError().isEmpty());
        QCOMPARE(dump(controller), expected);

        // The whole check of the file finds nothing and gives the same
        // controller.
        CnfController checked;
        // An empty result means that the check found nothing. The controller passed here is a new
        // one, so its dump can only come from checkConfig itself.
        QCOMPARE(CnfNative::checkConfig(fileName, &checked), QString());
        QCOMPARE(dump(checked), expected);
    }
}

void TestCnfNative::entriesShareTheirPhaseBody_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("cnf") << ".cnf";
    QTest::newRow("json") << ".json";
}

// A phase that several entries run must be one shared object, in one program and across programs.
// QCOMPARE on shared pointers compares addresses, so two equal copies of the body would fail.
void TestCnfNative::entriesShareTheirPhaseBody()
{
    QFETCH(QString, suffix);

    // The load is called without an error pointer here, which it must allow.
    const QSharedPointer<CnfNative> config =
        CnfNative::loadNativeConfig(fixture("three-programs-shared-phases" + suffix));
    QVERIFY(config);
    CnfController controller;
    QVERIFY(config->fillController(&controller));
    const QList<QSharedPointer<CnfProgram>> programs = controller.programs();
    QCOMPARE(programs.size(), 3);

    // "main" runs twice in program 2 and once in programs 1 and 3: one body.
    const QSharedPointer<CnfPhase> main = programs.at(1)->phases().at(0)->phase();
    QCOMPARE(programs.at(1)->phases().at(2)->phase(), main);
    QCOMPARE(programs.at(0)->phases().at(0)->phase(), main);
    QCOMPARE(programs.at(2)->phases().at(0)->phase(), main);
    // Guards against the opposite mistake, where every entry would get the same body whatever
    // identifier it names.
    QVERIFY(programs.at(1)->phases().at(1)->phase() != main);
    // The entries themselves are distinct: each has its own lengths.
    QVERIFY(programs.at(1)->phases().at(0) != programs.at(1)->phases().at(2));
}

// The text is built so that a reader that resolves phases while it goes through the file would
// fail: "late" is run on the first lines but defined on the last ones. The fields of an entry also
// come in different orders, which the format allows.
void TestCnfNative::entriesOfACnfFile()
{
    // Phases defined before and after the programs that run them; the
    // optional fields given, missing, and given as 0.
    const QByteArray data = "controller 3\n"
                            "phase early\n  name E\n  min 2\nend\n"
                            "program 1\n  type actuated\n  cycle 60\n"
                            "  phase late interstage 1 length 20 recall none\n"
                            "  phase early interstage 2 length 20 minGreen 7\n"
                            "  phase late interstage 3 length 20\n"
                            "end\n"
                            "program 2\n  type fixed\n  cycle 60\n"
                            "  phase late minGreen 0 recall \"x y\" interstage 4 length 60\n"
                            "end\n"
                            "phase late\n  min 5\n  green 3 1\nend\n";
    QString error;
    const QSharedPointer<CnfNative> config = CnfNative::parseNativeConfig(data, "c.cnf", &error);
    QVERIFY2(config, qPrintable(error));
    CnfController controller;
    QVERIFY2(config->fillController(&controller), qPrintable(controller.lastError()));
    // "cycle 60" turns into 600 tenths, and "green 3 1" stays 3,1 because groups are not sorted.
    // Phase "early" has no green statement and gives an empty list. The quoted recall "x y" shows
    // that a recall is kept as any non-empty text.
    QCOMPARE(dump(controller),
             QStringList({
                 "controller 3",
                 "program 1 type 10 cycle 600 offset 0 cycleOffset 0 name ''",
                 "  late '' min 5 green 3,1 | interstage 1 length 20 recall none minGreen -",
                 "  early 'E' min 2 green  | interstage 2 length 20 recall - minGreen 7",
                 "  late '' min 5 green 3,1 | interstage 3 length 20 recall - minGreen -",
                 "program 2 type 3 cycle 600 offset 0 cycleOffset 0 name ''",
                 "  late '' min 5 green 3,1 | interstage 4 length 60 recall x y minGreen 0",
             }));

    const QList<QSharedPointer<CnfProgram>> programs = controller.programs();
    const QList<QSharedPointer<CnfPhaseDef>> first = programs.at(0)->phases();
    const QList<QSharedPointer<CnfPhaseDef>> second = programs.at(1)->phases();
    // One body for every entry that runs it, in every program.
    QCOMPARE(first.at(2)->phase(), first.at(0)->phase());
    QCOMPARE(second.at(0)->phase(), first.at(0)->phase());
    QVERIFY(first.at(1)->phase() != first.at(0)->phase());
    // An optional field that is missing must leave an invalid property, so that callers can tell
    // it from a value that was given.
    QVERIFY(!first.at(2)->property("recall").isValid());
    // "minGreen 0" is a given value: it must be stored as an int property and not be dropped as if
    // 0 meant unset.
    QCOMPARE(second.at(0)->property("minGreen").userType(), int(QMetaType::Int));

    // The entries are the same objects on every call: what a caller sets
    // on one stays, and an entry it adds comes after the file's.
    first.at(2)->setProperty("recall", QStringLiteral("max"));
    // The lists compare by pointer, so this fails if phases() builds new entries on each call,
    // even entries with equal contents. The recall set just above would then be lost.
    QCOMPARE(programs.at(0)->phases(), first);
    QCOMPARE(programs.at(0)->phases().at(2)->property("recall").toString(), QStringLiteral("max"));
    // The new entry takes the body of "early", with interstage 9 and length 30. Entries added by
    // code may therefore share a body that came from the file.
    const QSharedPointer<CnfPhaseDef> added = CnfPhaseDef::create(first.at(1)->phase(), 9, 30);
    programs.at(1)->addPhase(added);
    QCOMPARE(programs.at(1)->phases(), QList<QSharedPointer<CnfPhaseDef>>({second.at(0), added}));
}

// The lengths add up to far more than the cycle of 60 seconds, and the fill is still expected to
// succeed. The sum of the lengths is not one of the things it checks.
void TestCnfNative::bodiesFoundAmongMany()
{
    // Enough phases that the table of identifiers grows several times,
    // identifiers short and long, quoted and bare, run in another order
    // than they are defined.
    const int count = 300;
    // Each seventh identifier is a long text with spaces, the others are short words: 7 gives
    // "phase number 7 of a long list...", 8 gives "p8". The long ones can only be written quoted,
    // so the texts below quote them all.
    auto id = [](int i) {
        return i % 7 == 0 ? QStringLiteral("phase number %1 of a long list of phases, all of "
                                           "them run by one program")
                                .arg(i)
                          : QStringLiteral("p%1").arg(i);
    };
    QByteArray data = "controller 1\nprogram 1\n  type fixed\n  cycle 60\n";
    // The entries run from phase 300 down to phase 1, while the definitions below go up from 1. A
    // lookup that relied on equal order would pair the wrong bodies.
    for (int i = count; i >= 1; --i) {
        // The length is the number of the phase, so that an entry can be checked on its own
        // against the body it got.
        data += "  phase \"" + id(i).toUtf8() + "\" interstage 1 length " + QByteArray::number(i)
              + "\n";
    }
    data += "end\n";
    for (int i = 1; i <= count; ++i) {
        data += "phase \"" + id(i).toUtf8() + "\"\n  min " + QByteArray::number(i) + "\n  green "
              + QByteArray::number(i) + "\nend\n";
    }
    QString error;
    const QSharedPointer<CnfNative> config = CnfNative::parseNativeConfig(data, "c.cnf", &error);
    QVERIFY2(config, qPrintable(error));
    CnfController controller;
    QVERIFY2(config->fillController(&controller), qPrintable(controller.lastError()));
    const QList<QSharedPointer<CnfPhaseDef>> entries = controller.programs().first()->phases();
    QCOMPARE(entries.size(), count);
    for (int i = 0; i < count; ++i) {
        // Undoes the reversed order: entry 0 must run phase 300 and entry 299 must run phase 1.
        const int number = count - i;
        const QSharedPointer<CnfPhase> body = entries.at(i)->phase();
        QCOMPARE(body->id(), id(number));
        QCOMPARE(body->minLength(), number);
        QCOMPARE(body->greenSignalGroups(), QList<int>({number}));
        QCOMPARE(entries.at(i)->fullLength(), number);
    }

    // A body defined twice is found among them too.
    data += "phase p151\n  min 1\nend\n";
    const QSharedPointer<CnfNative> twice = CnfNative::parseNativeConfig(data, "c.cnf", &error);
    // A repeated definition is a fault of meaning and not of shape, so the load still succeeds and
    // only the fill refuses.
    QVERIFY2(twice, qPrintable(error));
    QVERIFY(!twice->fillController(&controller));
    QCOMPARE(controller.lastError(), QStringLiteral("line %1: phase 'p151' is defined twice")
                                         .arg(data.count('\n') - 2));
}

// Each limit is tested from both sides: 1000 must pass and 1001 must fail, so a comparison that is
// off by one shows up in one of the rows.
void TestCnfNative::programAndEntryLimits_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("programs");
    QTest::addColumn<int>("entries"); // of each program
    QTest::addColumn<QString>("fillError");

    // The .cnf file: 4 lines of a phase, then each program's 3 lines, its
    // entries and its "end".
    QTest::newRow("cnf: 1000 entries") << "c.cnf" << 1 << 1000 << QString();
    QTest::newRow("cnf: 1001 entries")
        << "c.cnf" << 1 << 1001
        << "line 1008: program '1' exceeds the limit of 1000 phase entries per program";
    QTest::newRow("cnf: 1000 programs") << "c.cnf" << 1000 << 1 << QString();
    QTest::newRow("cnf: 1001 programs")
        << "c.cnf" << 1001 << 1
        << "line 5005: program '1001' exceeds the limit of 1000 programs per controller";
    QTest::newRow("json: 1000 entries") << "c.json" << 1 << 1000 << QString();
    // In JSON too many entries are reported at the array as a whole, while in a ".cnf" file the
    // message names the line of the first entry too many.
    QTest::newRow("json: 1001 entries")
        << "c.json" << 1 << 1001
        << "programs[0].phases: program '1' exceeds the limit of 1000 phase entries per program";
    QTest::newRow("json: 1000 programs") << "c.json" << 1000 << 1 << QString();
    // Indexes in a JSON path count from 0, so the program with identifier 1001 is programs[1000].
    QTest::newRow("json: 1001 programs")
        << "c.json" << 1001 << 1
        << "programs[1000].id: program '1001' exceeds the limit of 1000 programs per controller";
}

void TestCnfNative::programAndEntryLimits()
{
    QFETCH(QString, fileName);
    QFETCH(int, programs);
    QFETCH(int, entries);
    QFETCH(QString, fillError);

    const bool json = fileName.endsWith(".json");
    // Both texts begin with one controller and one phase "a" that all entries run. The JSON text
    // stays open inside its "programs" array and is closed after the loop.
    QByteArray data = json ? R"({"controller": 1, "phases": [{"id": "a", "min": 1}], "programs": [)"
                           : "controller 1\nphase a\n  min 1\nend\n";
    for (int p = 1; p <= programs; ++p) {
        const QByteArray id = QByteArray::number(p);
        // JSON needs commas between elements but refuses one after the last, so each program
        // except the first puts one in front of itself. The entries below do the same.
        if (json && p > 1)
            data += ',';
        data += json ? R"({"id": ")" + id + R"(", "type": "fixed", "cycle": 60, "phases": [)"
                     : "program " + id + "\n  type fixed\n  cycle 60\n";
        for (int i = 0; i < entries; ++i) {
            if (json && i > 0)
                data += ',';
            data += json ? R"({"phase": "a", "interstage": 1, "length": 2})"
                         : "  phase a interstage 1 length 2\n";
        }
        data += json ? "]}" : "end\n";
    }
    if (json)
        data += "]}";
    QString error;
    // The limits belong to the fill, so the load must accept even the files that exceed them.
    const QSharedPointer<CnfNative> config = CnfNative::parseNativeConfig(data, fileName, &error);
    QVERIFY2(config, qPrintable(error));
    CnfController controller;
    const bool filled = config->fillController(&controller);
    // The message is compared before the result, so that a failing row shows the wrong text and
    // not just a wrong true or false. A success must leave it empty.
    QCOMPARE(controller.lastError(), fillError);
    QCOMPARE(filled, fillError.isEmpty());
    if (!filled)
        return;
    QCOMPARE(controller.programs().size(), programs);
    const QList<QSharedPointer<CnfPhaseDef>> last = controller.programs().last()->phases();
    QCOMPARE(last.size(), entries);
    // Even at the limit the entries share one body. With a single entry the two are the same entry
    // and this holds by itself.
    QCOMPARE(last.last()->phase(), last.first()->phase());
}

void TestCnfNative::windowsLineEndingsAndByteOrderMark()
{
    // Opened without the text flag, so the bytes arrive as stored and no platform translates the
    // line ends. The fixture has to be stored with LF alone, otherwise the replacement below would
    // turn CR LF into CR CR LF.
    QFile file(fixture("three-programs-shared-phases.cnf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray lf = file.readAll();
    QByteArray crlf = lf;
    // The three bytes are the UTF-8 form of the byte-order mark U+FEFF. It goes in front after the
    // replacement and must not become part of the first statement.
    crlf.replace("\n", "\r\n").prepend("\xEF\xBB\xBF");

    QStringList dumps;
    for (const QByteArray& data : {lf, crlf}) {
        QString error;
        const QSharedPointer<CnfNative> config = CnfNative::parseNativeConfig(data, "c.cnf", &error);
        QVERIFY2(config, qPrintable(error));
        CnfController controller;
        QVERIFY2(config->fillController(&controller), qPrintable(controller.lastError()));
        dumps << dump(controller).join(QLatin1Char('\n'));
    }
    QCOMPARE(dumps.at(1), dumps.at(0));
}

// Each row gives a whole "name" statement as raw bytes and the text that must come out of it.
// Bytes are used so that the encoding is part of the test.
void TestCnfNative::cnfTexts_data()
{
    QTest::addColumn<QByteArray>("nameStatement");
    QTest::addColumn<QString>("expected");

    QTest::newRow("bare word") << QByteArray("name Main") << "Main";
    QTest::newRow("bare word with punctuation")
        << QByteArray("name A-1/north:2.5_x+") << "A-1/north:2.5_x+";
    // The literal is split before the "e" because a hex escape takes as many hex digits as follow,
    // and "\x9Fe" would be read as one number.
    QTest::newRow("letters beyond ASCII")
        << QByteArray("name Hauptstra\xC3\x9F" "e") << QStringLiteral("Hauptstra\u00DFe");
    QTest::newRow("quoted with spaces") << QByteArray("name \"Main Street\"") << "Main Street";
    QTest::newRow("escapes") << QByteArray(R"(name "say \"hi\" \\ ok")") << R"(say "hi" \ ok)";
    // A hash starts a comment only outside quotes. The first one here belongs to the text, the
    // second ends the statement.
    QTest::newRow("hash inside quotes, comment after")
        << QByteArray("name \"No. #3\"   # the third") << "No. #3";
    QTest::newRow("empty text") << QByteArray("name \"\"") << "";
    // The two backslashes are one escaped backslash, so the quote after them closes the text. A
    // reader that only looks at the character before the quote would take it for an escaped one
    // and run on into the comment.
    QTest::newRow("escaped backslash before the closing quote")
        << QByteArray(R"(name "ends in \\" # "not" this)") << R"(ends in \)";
    QTest::newRow("comment right after a word") << QByteArray("name Main#c") << "Main";
    QTest::newRow("tabs around the value") << QByteArray("name\t\tMain\t") << "Main";
    // A byte-order mark is dropped only at the start of the file. Inside a text it is a character
    // like any other and must be kept.
    QTest::newRow("byte-order mark inside a quoted text")
        << QByteArray("name \"\xEF\xBB\xBFx\\\\\"") << QStringLiteral("\uFEFFx\\");
    // 3000 escaped quotes shrink from 6000 characters to 3000, which tests that the unescaping
    // holds up when nearly every character is part of an escape.
    QTest::newRow("long text of escapes")
        << QByteArray("name \"" + QByteArray("\\\"").repeated(3000) + "x\"")
        << QString(3000, QLatin1Char('"')) + QLatin1Char('x');

    // Texts of characters that part, quote or escape tokens, and of those
    // that take several bytes or two UTF-16 units, in random order.
    const QStringList pieces = {"a", " ", "\t", "#", "\"", "\\", QStringLiteral("\u00DF"),
                                QStringLiteral("\u4E2D"), QStringLiteral("\U0001F600"),
                                QStringLiteral("\uFEFF"), QStringLiteral("\uFFFD")};
    // The fixed seed gives the same 40 texts on each run, so a failing row can be run again by its
    // name.
    QRandomGenerator random(7);
    for (int row = 0; row < 40; ++row) {
        QString text;
        // The bound is exclusive, so a text has 0 to 11 pieces, and the empty text can occur too.
        const int length = int(random.bounded(12));
        for (int i = 0; i < length; ++i)
            text += pieces.at(int(random.bounded(pieces.size())));
        QString quoted = text;
        quoted.replace('\\', "\\\\").replace('"', "\\\"");
        QTest::newRow(qPrintable(QStringLiteral("random text %1").arg(row)))
            << ("name \"" + quoted + '"').toUtf8() << text;
    }
}

void TestCnfNative::cnfTexts()
{
    QFETCH(QByteArray, nameStatement);
    QFETCH(QString, expected);

    // The statement sits on a line of its own inside phase "a", so a comment at its end cannot
    // swallow the "end" below. The program exists only to make the phase reachable, since a
    // controller gives out phases through its entries.
    const QByteArray data = "controller 1\nphase a\n\tmin 1\n\t" + nameStatement + "\nend\n"
                            "program 1\ntype 3\ncycle 10\nphase a interstage 1 length 10\nend\n";
    QString error;
    const QSharedPointer<CnfNative> config = CnfNative::parseNativeConfig(data, "c.cnf", &error);
    QVERIFY2(config, qPrintable(error));
    CnfController controller;
    QVERIFY2(config->fillController(&controller), qPrintable(controller.lastError()));
    QCOMPARE(controller.programs().first()->phases().first()->phase()->name(), expected);
}

void TestCnfNative::typeKeywordsAndCodes_data()
{
    QTest::addColumn<QString>("cnfType");
    QTest::addColumn<QString>("jsonType");
    QTest::addColumn<int>("expected");

    // The rows come from knownTypes(), so a type added there is tested without a change here. The
    // keyword doubles as the row name and must be unique.
    for (CnfProgram::Type type : CnfProgram::knownTypes()) {
        const QString keyword = CnfProgram::typeName(type, false);
        QTest::newRow(qPrintable(keyword)) << keyword << '"' + keyword + '"' << int(type);
    }
    // As JSON the code is a bare number, unlike the keywords above, which carry their own quotes.
    QTest::newRow("code 10") << "10" << "10" << 10;
    // A numeric code that has no keyword is accepted and kept as it is, while an unknown keyword
    // is an error, as the "unknown type keyword" rows below show.
    QTest::newRow("unlisted code 7 is kept") << "7" << "7" << 7;
}

void TestCnfNative::typeKeywordsAndCodes()
{
    QFETCH(QString, cnfType);
    QFETCH(QString, jsonType);
    QFETCH(int, expected);

    // The program has no cycle, and the fill accepts that because it has no entries. A cycle
    // becomes required once a program runs a phase, as the "entries without cycle" rows show.
    const QByteArray cnf = "controller 1\nprogram p\ntype " + cnfType.toUtf8() + "\nend\n";
    const QByteArray json =
        R"({"controller": 1, "programs": [{"id": "p", "type": )" + jsonType.toUtf8() + "}]}";
    for (const auto& file : {qMakePair(cnf, QStringLiteral("t.cnf")),
                             qMakePair(json, QStringLiteral("t.json"))}) {
        QString error;
        const QSharedPointer<CnfNative> config =
            CnfNative::parseNativeConfig(file.first, file.second, &error);
        QVERIFY2(config, qPrintable(error));
        CnfController controller;
        QVERIFY2(config->fillController(&controller), qPrintable(controller.lastError()));
        QCOMPARE(controller.programs().size(), 1);
        QCOMPARE(int(controller.programs().first()->type()), expected);
    }
}

void TestCnfNative::brokenFiles_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    // Exactly one of the two is set: the reason the load gives, or the
    // reason the fill gives.
    QTest::addColumn<QString>("loadError");
    QTest::addColumn<QString>("fillError");

    // The kind serves both as prefix of the row name and as suffix of the file name: "cnf" gives
    // "cnf: unknown statement" and "c.cnf". The messages are decoded as UTF-8 because some of them
    // quote letters beyond ASCII.
    auto row = [](const char* kind, const char* name, const QByteArray& content,
                  const char* loadError, const char* fillError) {
        QTest::newRow(QByteArray(kind).append(": ").append(name).constData())
            << QStringLiteral("c.") + kind << content << QString::fromUtf8(loadError)
            << QString::fromUtf8(fillError);
    };
    // The four helpers below fix the kind of file and the stage that must fail. Moving a check
    // from the load to the fill therefore means changing the helper of its row as well as the
    // message, since the two stages name the place differently.
    auto syntax = [&](const char* name, const QByteArray& content, const char* error) {
        row("cnf", name, content, error, "");
    };
    auto content = [&](const char* name, const QByteArray& content, const char* error) {
        row("cnf", name, content, "", error);
    };
    auto jsonSyntax = [&](const char* name, const QByteArray& content, const char* error) {
        row("json", name, content, error, "");
    };
    auto jsonContent = [&](const char* name, const QByteArray& content, const char* error) {
        row("json", name, content, "", error);
    };

    // A ".cnf" file whose shape is broken does not load.
    syntax("unknown statement", "controller 1\ncolour red\n", "c.cnf:2: unknown statement 'colour'");
    syntax("statement of another block", "phase a\n  cycle 90\nend\n",
           "c.cnf:2: unknown statement 'cycle' in phase 'a'");
    syntax("block statement at top level", "controller 1\nmin 5\n",
           "c.cnf:2: unknown statement 'min'");
    // Blocks do not nest, so a "program" inside a program is just a statement that is not known
    // there.
    syntax("nested block", "program 1\nprogram 2\nend\n",
           "c.cnf:2: unknown statement 'program' in program '1'");
    syntax("block without end", "controller 1\n\nprogram 1\n  type fixed\n",
           "c.cnf:3: program '1' has no 'end'");
    syntax("end without block", "controller 1\nend\n", "c.cnf:2: 'end' without an open block");
    syntax("end with more", "phase a\nmin 1\nend a\n", "c.cnf:3: 'end' takes nothing after it");
    syntax("block without identifier", "phase\n", "c.cnf:1: 'phase' needs one identifier");
    syntax("block with two identifiers", "program 1 2\n", "c.cnf:1: 'program' needs one identifier");
    syntax("quoted statement name", "\"controller\" 1\n",
           "c.cnf:1: a statement must start with its name, not with a quoted text");
    syntax("unterminated text", "phase a\nname \"Main\nend\n", "c.cnf:2: unterminated quoted text");
    syntax("unknown escape", "phase a\nname \"a\\tb\"\nend\n",
           "c.cnf:2: unknown escape in a quoted text (only \\\" and \\\\ are known)");
    syntax("stray character", "controller 1;\n", "c.cnf:1: unexpected character ';'");
    // Two values need a space between them. A comment is the exception and may touch a word, as
    // the "name Main#c" row shows.
    syntax("tokens run together", "controller 1\"x\"\n", "c.cnf:1: unexpected character '\"'");
    // A character that cannot be shown is named by its code, so that the message stays readable.
    syntax("control character", QByteArray("controller 1\n\x01\n"),
           "c.cnf:2: unexpected character U+0001");
    // The length is given because the text has a NUL in it: 12 characters of "controller 1" and
    // the NUL make 13. Without it QByteArray would stop before the NUL and the file would be
    // valid.
    syntax("NUL byte", QByteArray("controller 1\0", 13), "c.cnf:1: unexpected character U+0000");
    // The lone byte stands inside a comment, which shows that comments must be valid UTF-8 as
    // well.
    syntax("not UTF-8", "# caf\xe9\n", "c.cnf:1: the line is not valid UTF-8");
    // A message repeats only the start of a long word and adds dots, so the input cannot make it
    // grow without bound.
    syntax("long word is cut short", "controller 1\n" + QByteArray(100, 'x') + "\n",
           "c.cnf:2: unknown statement 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...'");
    syntax("statement beyond ASCII", "controller 1\ngr\xc3\xbcn 1\n",
           "c.cnf:2: unknown statement 'gr\xc3\xbcn'");
    syntax("phase beyond ASCII in a message", "phase stra\xc3\x9f" "e\n  cycle 90\nend\n",
           "c.cnf:2: unknown statement 'cycle' in phase 'stra\xc3\x9f" "e'");
    // An empty quoted text counts as no identifier at all and gives the same message as a missing
    // one.
    syntax("quoted empty identifier", "controller 1\nphase \"\"\nend\n",
           "c.cnf:2: 'phase' needs one identifier");
    // The message shows the identifier as it reads after unescaping, with its inner quotes but
    // without the backslashes.
    syntax("quoted identifier in a message", "program \"a \\\"b\\\"\"\n  green 1\nend\n",
           "c.cnf:2: unknown statement 'green' in program 'a \"b\"'");
    syntax("quoted identifier of a block without end", "phase \"x y\"\n  min 1\n",
           "c.cnf:1: phase 'x y' has no 'end'");

    // A ".cnf" file that loads but says something wrong does not fill.
    content("empty file", "", "no 'controller' statement");
    content("controller twice", "controller 1\ncontroller 2\n", "line 2: 'controller' is given twice");
    content("controller without number", "controller\n", "line 1: 'controller' takes one value");
    content("negative controller", "controller -3\n", "line 1: 'controller' must not be negative");
    content("phase without min", "controller 1\nphase a\n  green 1\nend\n",
            "line 2: phase 'a' has no 'min'");
    content("min is a word", "controller 1\nphase a\n  min ten\nend\n",
            "line 3: 'min' needs a whole number");
    // Quotes make a value a text, so "10" is not accepted as a number although its characters are
    // digits.
    content("min is quoted", "controller 1\nphase a\n  min \"10\"\nend\n",
            "line 3: 'min' needs a whole number");
    content("min has a decimal", "controller 1\nphase a\n  min 1.5\nend\n",
            "line 3: 'min' needs a whole number");
    content("min negative", "controller 1\nphase a\n  min -1\nend\n",
            "line 3: 'min' must not be negative");
    // 2147483648 is one more than the largest 32-bit int.
    content("min above the int range", "controller 1\nphase a\n  min 2147483648\nend\n",
            "line 3: 'min' is out of range");
    // One below the smallest 32-bit int. Negative offsets as such are allowed, so the range is
    // what fails here.
    content("offset below the int range",
            "controller 1\nprogram 1\n  type off\n  offset -2147483649\nend\n",
            "line 4: 'offset' is out of range");
    // A number too long even for 64 bits must still be called out of range and not be mistaken for
    // a word that is no number.
    content("number beyond 64 bits",
            "controller 1\nphase a\n  min 99999999999999999999999999999\nend\n",
            "line 3: 'min' is out of range");
    content("min twice", "controller 1\nphase a\n  min 1\n  min 2\nend\n",
            "line 4: 'min' is given twice");
    content("name of two words", "controller 1\nphase a\n  name Main Street\n  min 1\nend\n",
            "line 3: 'name' takes one value (quote a text that has spaces)");
    content("green without groups", "controller 1\nphase a\n  min 1\n  green\nend\n",
            "line 4: 'green' needs at least one signal group number");
    content("green group twice", "controller 1\nphase a\n  min 1\n  green 1 2 1\nend\n",
            "line 4: signal group 1 is listed twice");
    // Thousands of groups, runs and multiples of a large power of two among
    // them, before one that was listed early comes again.
    QByteArray manyGroups;
    // Gives the pairs 0 65536, 1 131072, 2 196608 and so on up to 2999 196608000, 6000 different
    // values that all fit an int. The second of each pair has 16 zero bits at its low end, which
    // would crowd into few slots in a table that picks a slot by the low bits.
    for (int i = 0; i < 3000; ++i)
        manyGroups += ' ' + QByteArray::number(i) + ' ' + QByteArray::number(i * 65536 + 65536);
    // All three numbers at the end are repeats. The message must name 3, the first of them in
    // reading order.
    content("group twice among thousands",
            "controller 1\nphase a\n  min 1\n  green" + manyGroups + " 3 65536 17\nend\n",
            "line 4: signal group 3 is listed twice");
    content("phase defined twice",
            "controller 1\nphase a\n  min 1\nend\nphase a\n  min 2\nend\n",
            "line 5: phase 'a' is defined twice");
    content("program defined twice",
            "controller 1\nprogram 1\n  type off\nend\nprogram 1\n  type off\nend\n",
            "line 5: program '1' is defined twice");
    QByteArray manyPrograms = "controller 1\n";
    for (int i = 1; i <= 20; ++i)
        manyPrograms += "program " + QByteArray::number(i) + "\n  type off\nend\n";
    content("program defined twice among many", manyPrograms + "program 3\n  type off\nend\n",
            "line 62: program '3' is defined twice");
    content("program without type", "controller 1\nprogram 1\n  cycle 60\nend\n",
            "line 2: program '1' has no 'type'");
    content("unknown type keyword", "controller 1\nprogram 1\n  type fxed\nend\n",
            "line 3: unknown program type 'fxed'");
    // A minus sign and digits are read as a code, so the complaint is about the sign and not about
    // an unknown keyword.
    content("negative type code", "controller 1\nprogram 1\n  type -3\nend\n",
            "line 3: 'type' must not be negative");
    // The cycle is kept in tenths of a second. 90.25 would be 902.5 tenths, and it must be refused
    // and not rounded.
    content("cycle with two decimals", "controller 1\nprogram 1\n  type fixed\n  cycle 90.25\nend\n",
            "line 4: 'cycle' needs seconds with at most one decimal");
    content("cycle negative", "controller 1\nprogram 1\n  type fixed\n  cycle -90\nend\n",
            "line 4: 'cycle' must not be negative");
    // 214748364.8 seconds are 2147483648 tenths, one more than an int holds. The range has to be
    // checked after the scaling, since the number of seconds alone would fit.
    content("cycle beyond tenths", "controller 1\nprogram 1\n  type fixed\n  cycle 214748364.8\nend\n",
            "line 4: 'cycle' is out of range");

    const QByteArray phaseA = "controller 1\nphase a\n  min 1\nend\nprogram 1\n  type fixed\n";
    content("entries without cycle", phaseA + "  phase a interstage 3 length 20\nend\n",
            "line 5: program '1' has no 'cycle'");
    content("unknown phase", phaseA + "  cycle 60\n  phase b interstage 3 length 20\nend\n",
            "line 8: unknown phase 'b'");
    content("entry without phase", phaseA + "  cycle 60\n  phase\nend\n",
            "line 8: 'phase' needs the identifier of a phase");
    content("entry without length", phaseA + "  cycle 60\n  phase a interstage 3\nend\n",
            "line 8: the entry of phase 'a' has no 'length'");
    content("entry field misspelt", phaseA + "  cycle 60\n  phase a interstage 3 lenght 20\nend\n",
            "line 8: unknown field 'lenght' in a phase entry");
    content("entry field without value", phaseA + "  cycle 60\n  phase a interstage 3 length\nend\n",
            "line 8: 'length' has no value");
    content("entry field twice",
            phaseA + "  cycle 60\n  phase a interstage 3 length 20 interstage 4\nend\n",
            "line 8: 'interstage' is given twice");
    content("negative length", phaseA + "  cycle 60\n  phase a interstage 3 length -20\nend\n",
            "line 8: 'length' must not be negative");
    content("minGreen not a number",
            phaseA + "  cycle 60\n  phase a interstage 3 length 20 minGreen soon\nend\n",
            "line 8: 'minGreen' needs a whole number");
    content("empty recall",
            phaseA + "  cycle 60\n  phase a interstage 3 length 20 recall \"\"\nend\n",
            "line 8: 'recall' must not be empty");
    content("field name beyond ASCII",
            phaseA + "  cycle 60\n  phase a interstage 3 l\xc3\xa4ngd 20\nend\n",
            "line 8: unknown field 'l\xc3\xa4ngd' in a phase entry");
    // Field names must be bare words. The quoted "length" is refused although the message shows
    // the name of a real field. Only values and identifiers may be quoted.
    content("field name quoted", phaseA + "  cycle 60\n  phase a \"length\" 20 interstage 3\nend\n",
            "line 8: unknown field 'length' in a phase entry");
    // The two bytes are U+0663, a digit in the Unicode sense. Only the ASCII digits make a number,
    // so a test such as QChar::isDigit alone would accept too much.
    content("digit beyond ASCII", "controller 1\nphase a\n  min \xd9\xa3\nend\n",
            "line 3: 'min' needs a whole number");
    content("comment beyond ASCII", "controller -1 # caf\xc3\xa9\n",
            "line 1: 'controller' must not be negative");
    content("later program broken",
            phaseA + "  cycle 60\n  phase a interstage 3 length 20\nend\n"
                     "program 2\n  type fixed\n  cycle 60\n  phase a interstage 3 length x\nend\n",
            "line 13: 'length' needs a whole number");

    // With several faults the first one checked is reported: the shape of the
    // whole file, then the controller, the phases and the programs, each kind
    // in the order of the file, and within a line from left to right.
    syntax("broken shape after a wrong value",
           "controller 1\nphase a\n  min x\nend\ncolour red\n", "c.cnf:5: unknown statement 'colour'");
    syntax("stray character after a wrong value", "controller x;\n",
           "c.cnf:1: unexpected character ';'");
    content("second controller after a wrong phase",
            "controller 1\nphase a\n  min x\nend\ncontroller 2\n",
            "line 5: 'controller' is given twice");
    content("wrong controller after a wrong phase", "phase a\n  min x\nend\ncontroller x\n",
            "line 4: 'controller' needs a whole number");
    content("wrong phase after a wrong program",
            "controller 1\nprogram 1\n  type fxed\nend\nphase a\n  green 1\nend\n",
            "line 5: phase 'a' has no 'min'");
    // Two values are one too many, and that is reported before anything is said about "x" not
    // being a number.
    content("count of values before the value", "controller 1\nphase a\n  min x 2\nend\n",
            "line 3: 'min' takes one value");
    content("first fault of an entry", phaseA + "  cycle 60\n  phase a interstage x lenght 20\nend\n",
            "line 8: 'interstage' needs a whole number");
    content("byte-order mark and CR LF",
            "\xEF\xBB\xBF" "controller 1\r\n# c\r\n\r\nphase a\r\n  min 1\r\n  green 2 2\r\nend\r\n",
            "line 6: signal group 2 is listed twice");
    content("controller after a byte-order mark", "\xEF\xBB\xBF" "controller -1\r\n",
            "line 1: 'controller' must not be negative");
    content("controller on a later CR LF line", "# c\r\n\r\ncontroller x\r\n",
            "line 3: 'controller' needs a whole number");

    // A ".json" file with broken syntax does not load; the offset says where.
    jsonSyntax("empty document", "", "c.json: JSON syntax error at offset 0: illegal value");
    jsonSyntax("trailing comma", "{\"controller\": 1,}",
               "c.json: JSON syntax error at offset 18: object is missing after a comma");
    jsonSyntax("missing colon", "{\"controller\" 1}",
               "c.json: JSON syntax error at offset 15: missing name separator");
    // 1e400 is more than a double can hold, so the JSON parser itself refuses it. The 1e300
    // further down is a valid double, so that file loads and only the fill finds it out of range.
    jsonSyntax("number beyond a double", "{\"controller\": 1e400}",
               "c.json: JSON syntax error at offset 20: illegal number");

    // A ".json" file that loads but says something wrong does not fill; the
    // path says where.
    jsonContent("array document", "[]", "top level: must be an object");
    jsonContent("unknown top-level field", R"({"controller": 1, "programmes": []})",
                "top level: unknown field 'programmes'");
    jsonContent("missing controller", "{}", "controller: missing");
    jsonContent("controller as text", R"({"controller": "12"})", "controller: must be a whole number");
    jsonContent("controller with a fraction", R"({"controller": 1.5})",
                "controller: must be a whole number");
    jsonContent("controller above the int range", R"({"controller": 2147483648})",
                "controller: out of range");
    jsonContent("huge number", R"({"controller": 1e300})", "controller: out of range");
    jsonContent("negative controller", R"({"controller": -1})", "controller: must not be negative");
    // An empty object is not taken for an empty list: the type must be right even when there is
    // nothing in it.
    jsonContent("phases not an array", R"({"controller": 1, "phases": {}})",
                "phases: must be an array");
    jsonContent("phase not an object", R"({"controller": 1, "phases": [3]})",
                "phases[0]: must be an object");
    jsonContent("phase without id", R"({"controller": 1, "phases": [{"min": 1}]})",
                "phases[0].id: missing");
    jsonContent("phase id empty", R"({"controller": 1, "phases": [{"id": "", "min": 1}]})",
                "phases[0].id: must not be empty");
    jsonContent("phase id of wrong type", R"({"controller": 1, "phases": [{"id": true, "min": 1}]})",
                "phases[0].id: must be a text or a whole number");
    jsonContent("phase without min", R"({"controller": 1, "phases": [{"id": "a"}]})",
                "phases[0].min: missing");
    jsonContent("phase field misspelt",
                R"({"controller": 1, "phases": [{"id": "a", "min": 1, "gren": [1]}]})",
                "phases[0]: unknown field 'gren'");
    // The path points to the second occurrence, which is index 2 in the list 4, 5, 4.
    jsonContent("green group twice",
                R"({"controller": 1, "phases": [{"id": "a", "min": 1, "green": [4, 5, 4]}]})",
                "phases[0].green[2]: signal group 4 is listed twice");
    // Reuses the 6000 values of the ".cnf" row: the leading space is trimmed and each other space
    // becomes a comma. They take the indexes 0 to 5999, so the added 2999 is green[6000].
    jsonContent("green group twice among thousands",
                R"({"controller": 1, "phases": [{"id": "a", "min": 1, "green": [)"
                    + manyGroups.trimmed().replace(' ', ", ") + ", 2999]}]}",
                "phases[0].green[6000]: signal group 2999 is listed twice");
    jsonContent("green group negative",
                R"({"controller": 1, "phases": [{"id": "a", "min": 1, "green": [-4]}]})",
                "phases[0].green[0]: must not be negative");
    jsonContent("phase defined twice",
                R"({"controller": 1, "phases": [{"id": "a", "min": 1}, {"id": "a", "min": 2}]})",
                "phases[1].id: phase 'a' is defined twice");
    // An identifier given as a number becomes text, so 1 and "1" are the same phase and collide.
    jsonContent("number id equals text id",
                R"({"controller": 1, "phases": [{"id": "1", "min": 1}, {"id": 1, "min": 2}]})",
                "phases[1].id: phase '1' is defined twice");
    jsonContent("program without type", R"({"controller": 1, "programs": [{"id": "1"}]})",
                "programs[0].type: missing");
    jsonContent("unknown type keyword",
                R"({"controller": 1, "programs": [{"id": "1", "type": "fxed"}]})",
                "programs[0].type: unknown program type 'fxed'");
    jsonContent("type of wrong kind",
                R"({"controller": 1, "programs": [{"id": "1", "type": [3]}]})",
                "programs[0].type: must be a type keyword or code");
    jsonContent("program defined twice",
                R"({"controller": 1, "programs": [{"id": 1, "type": 0}, {"id": "1", "type": 0}]})",
                "programs[1].id: program '1' is defined twice");

    // Leaves the outer object open after a comma. Each row adds a "programs" field and the closing
    // brace.
    const QByteArray phaseAJson = R"({"controller": 1, "phases": [{"id": "a", "min": 1}], )";
    jsonContent("entries without cycle",
                phaseAJson + R"("programs": [{"id": "1", "type": 3, "phases": [
                    {"phase": "a", "interstage": 3, "length": 20}]}]})",
                "programs[0].cycle: missing");
    jsonContent("cycle as text",
                phaseAJson + R"("programs": [{"id": "1", "type": 3, "cycle": "90"}]})",
                "programs[0].cycle: must be a number of seconds");
    jsonContent("cycle with two decimals",
                phaseAJson + R"("programs": [{"id": "1", "type": 3, "cycle": 90.25}]})",
                "programs[0].cycle: must have at most one decimal");
    jsonContent("cycle negative",
                phaseAJson + R"("programs": [{"id": "1", "type": 3, "cycle": -90}]})",
                "programs[0].cycle: must not be negative");
    // Only the cycle may have a decimal. An offset is in whole seconds in both formats.
    jsonContent("offset with a fraction",
                phaseAJson + R"("programs": [{"id": "1", "type": 3, "cycle": 90, "offset": 0.5}]})",
                "programs[0].offset: must be a whole number");
    jsonContent("negative length in a later program",
                phaseAJson + R"("programs": [
                    {"id": "1", "type": 3, "cycle": 60,
                     "phases": [{"phase": "a", "interstage": 3, "length": 20}]},
                    {"id": "2", "type": 3, "cycle": 60,
                     "phases": [{"phase": "a", "interstage": 3, "length": -20}]}]})",
                "programs[1].phases[0].length: must not be negative");
    jsonContent("unknown phase",
                phaseAJson + R"("programs": [{"id": "1", "type": 3, "cycle": 60, "phases": [
                    {"phase": "b", "interstage": 3, "length": 20}]}]})",
                "programs[0].phases[0].phase: unknown phase 'b'");
    jsonContent("entry without interstage",
                phaseAJson + R"("programs": [{"id": "1", "type": 3, "cycle": 60, "phases": [
                    {"phase": "a", "length": 20}]}]})",
                "programs[0].phases[0].interstage: missing");
    // Field names are compared with regard to case, so "mingreen" is unknown. It must not be
    // skipped, or the given minimum would be lost without a word.
    jsonContent("entry field misspelt",
                phaseAJson + R"("programs": [{"id": "1", "type": 10, "cycle": 60, "phases": [
                    {"phase": "a", "interstage": 3, "length": 20, "mingreen": 5}]}]})",
                "programs[0].phases[0]: unknown field 'mingreen'");
    jsonContent("minGreen as text",
                phaseAJson + R"("programs": [{"id": "1", "type": 10, "cycle": 60, "phases": [
                    {"phase": "a", "interstage": 3, "length": 20, "minGreen": "5"}]}]})",
                "programs[0].phases[0].minGreen: must be a whole number");
    // A null is a value of the wrong type and not the same as leaving the field out.
    jsonContent("recall not a text",
                phaseAJson + R"("programs": [{"id": "1", "type": 10, "cycle": 60, "phases": [
                    {"phase": "a", "interstage": 3, "length": 20, "recall": null}]}]})",
                "programs[0].phases[0].recall: must be a text");
}

void TestCnfNative::brokenFiles()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, loadError);
    QFETCH(QString, fillError);

    QString error;
    const QSharedPointer<CnfNative> config = CnfNative::parseNativeConfig(content, fileName, &error);
    // A filled loadError column means that the load must fail, and there is then no object left to
    // fill a controller from. Otherwise the load must succeed with an empty error, and the fill
    // must give the reason.
    if (!loadError.isEmpty()) {
        QVERIFY(!config);
        QCOMPARE(error, loadError);
        return;
    }
    QVERIFY2(config, qPrintable(error));
    QVERIFY(error.isEmpty());

    CnfController controller;
    QVERIFY(!config->fillController(&controller));
    QCOMPARE(controller.lastError(), fillError);
    // Nothing of a file that failed reaches the controller.
    QCOMPARE(controller.number(), 0);
    QVERIFY(controller.programs().isEmpty());
}

void TestCnfNative::checkingAFile()
{
    // The check of a file on disk gives the load's reason as it is, and the
    // fill's after the file name, so that both say where the fault is.
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, loadError);
    QFETCH(QString, fillError);

    // The directory and the file in it are deleted when this object goes out of scope, also after
    // a failed check.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(fileName);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Both sides must have the same type for QCOMPARE, hence the cast. Some rows have no content,
    // for which 0 bytes written is right.
    QCOMPARE(file.write(content), qint64(content.size()));
    // Closing flushes the buffered bytes. Without it the check below could read a shorter file.
    file.close();

    // A load message already begins with the name, so that name is cut off and the full path put
    // in its place: "c.cnf:2: unknown statement 'colour'" turns into the path and ":2: unknown
    // statement 'colour'". A fill message has no name and gets the path and ": " in front.
    const QString expected = loadError.isEmpty() ? path + QStringLiteral(": ") + fillError
                                                 : path + loadError.mid(fileName.size());
    CnfController controller;
    QCOMPARE(CnfNative::checkConfig(path, &controller), expected);
    // The controller is optional, and leaving it out must not change what the check reports.
    QCOMPARE(CnfNative::checkConfig(path), expected);
}

void TestCnfNative::unreadableFiles()
{
    QString error;
    const QString missing = fixture("no-such-controller.cnf");
    QVERIFY(!CnfNative::loadNativeConfig(missing, &error));
    // Only the start is compared, because the rest is the system's reason and differs between
    // platforms and languages.
    QVERIFY2(error.startsWith(missing + ": cannot read the file: "), qPrintable(error));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The name ends in ".cnf" on purpose: the load then gets past the test of the name and has to
    // fail at reading a directory.
    const QString directory = dir.filePath("dat00001.cnf");
    QVERIFY(QDir().mkdir(directory));
    QVERIFY(!CnfNative::loadNativeConfig(directory, &error));
    QVERIFY2(error.startsWith(directory + ": cannot read the file: "), qPrintable(error));

    // Only the end of the name decides, so a ".cnf" in the middle does not count.
    const QString wrongKind = fixture("two-phase-fixed-time.cnf.txt");
    QVERIFY(!CnfNative::loadNativeConfig(wrongKind, &error));
    QCOMPARE(error, wrongKind + ": not a controller file; the name must end in .cnf or .json");
    // Parsing from memory reads no file but still needs a name with a known ending, since the name
    // selects the format.
    QVERIFY(!CnfNative::parseNativeConfig("controller 1", "c", &error));
    QCOMPARE(error, QStringLiteral("c: not a controller file; the name must end in .cnf or .json"));

    // The suffix is compared without regard to case; the error pointer may be null.
    const QString upper = dir.filePath("DAT00002.CNF");
    QVERIFY(QFile::copy(fixture("two-phase-fixed-time.cnf"), upper));
    QVERIFY(CnfNative::loadNativeConfig(upper));
}

// Large hostile-looking inputs for which no exact message is fixed. They are to show that the
// reader ends in reasonable time and without a crash, and that its reasons stay short.
void TestCnfNative::garbageIsRejectedCleanly_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");

    // A fixed seed again, so that a failure can be repeated with the same bytes.
    QRandomGenerator random(20240611);
    // The memory starts uninitialized to save a pass over 10 MB. The loop right below writes every
    // byte before anything reads it.
    QByteArray noise(10 * 1024 * 1024, Qt::Uninitialized);
    for (char& byte : noise)
        byte = char(random.bounded(256));
    QByteArray words;
    // Pieces of real statements get further into the reader than pure noise does: they form known
    // names, open quotes, comments, numbers out of range and both kinds of line end.
    const char* const pieces[] = {"controller ", "phase ", "program ", "end", "\n", "\"", "#",
                                  "1", "-", "99999999999", "type ", "min ", "green ", " ",
                                  "interstage ", "length ", "\\", "\r\n", "9.5", "recall "};
    while (words.size() < 2 * 1024 * 1024)
        words += pieces[random.bounded(int(sizeof pieces / sizeof *pieces))];

    QTest::newRow("10 MB of binary noise, cnf") << "n.cnf" << noise;
    QTest::newRow("10 MB of binary noise, json") << "n.json" << noise;
    QTest::newRow("random statements, cnf") << "w.cnf" << words;
    // None of the brackets is closed. A parser that calls itself for each level without a limit
    // would run out of stack.
    QTest::newRow("deep nesting, json") << "d.json" << QByteArray(200000, '[');
    // Here the brackets match, so the depth is the only thing out of the ordinary.
    QTest::newRow("deep nesting in a field, json")
        << "d.json"
        << "{\"controller\": " + QByteArray(100000, '[') + QByteArray(100000, ']') + "}";
    // One number of five million digits. It tests both the reading of a very long line and the
    // length of the message about it.
    QTest::newRow("long line, cnf") << "l.cnf" << "controller " + QByteArray(5 * 1024 * 1024, '9');
    QByteArray green = "controller 1\nphase a\nmin 1\ngreen";
    // All groups are different, so the search for repeats goes through the whole list. Comparing
    // each with all before it would take about 125 thousand million steps, so the row shows at
    // once if that search becomes quadratic.
    for (int group = 0; group < 500000; ++group)
        green += ' ' + QByteArray::number(group);
    QTest::newRow("half a million green groups, cnf") << "g.cnf" << green + "\nend\n";
}

void TestCnfNative::garbageIsRejectedCleanly()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);

    QString error;
    const QSharedPointer<CnfNative> config = CnfNative::parseNativeConfig(content, fileName, &error);
    // Either outcome is accepted, as random input may happen to have a valid shape. What must hold
    // is that a failure gives a reason, and that the reason does not carry the megabytes of input
    // with it.
    if (!config) {
        QVERIFY(!error.isEmpty());
        QVERIFY(error.size() < 1000);
        return;
    }
    CnfController controller;
    if (!config->fillController(&controller)) {
        QVERIFY(!controller.lastError().isEmpty());
        QVERIFY(controller.lastError().size() < 1000);
    }
}

// Gives a main() with a QCoreApplication and no window system, so the test also runs without a
// display. The include after it is needed because the Q_OBJECT class is defined in a source file,
// and moc's output must be compiled where the class is visible.
QTEST_GUILESS_MAIN(TestCnfNative)
#include "tst_cnfnative.moc"
