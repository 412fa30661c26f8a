/*
 * Checks how CnfProgram names its types, converts the cycle length between seconds and tenths, and
 * brings an offset into the cycle. Each table is filled by a _data slot, and the slot of the same
 * name fetches one row at a time and compares it with what CnfProgram returns. Rows share no
 * state, since each one that needs a program builds its own.
 */
#include <QtTest>

#include "cnfprogram.h"

#include <limits>

class TestCnfProgram : public QObject
{
    Q_OBJECT

private slots:
    void typeNames_data();
    void typeNames();
    void everyKnownTypeIsNamed();
    void cycleUnits_data();
    void cycleUnits();
    void cycleOffset_data();
    void cycleOffset();
};

void TestCnfProgram::typeNames_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("displayName");

    QTest::newRow("0") << 0 << "off" << "Off";
    QTest::newRow("1") << 1 << "flashing" << "Flashing amber";
    QTest::newRow("2") << 2 << "manual" << "Manual";
    QTest::newRow("3") << 3 << "fixed" << "Fixed time";
    QTest::newRow("4") << 4 << "coordinated" << "Coordinated fixed time";
    QTest::newRow("5") << 5 << "allred" << "All red";
    QTest::newRow("10") << 10 << "actuated" << "Vehicle actuated";
    QTest::newRow("11") << 11 << "adaptive" << "Traffic adaptive";
    // Codes without a name: what a file writes, and a readable fallback.
    QTest::newRow("unlisted 7") << 7 << "7" << "type 7";
    QTest::newRow("unlisted 1000") << 1000 << "1000" << "type 1000";
}

void TestCnfProgram::typeNames()
{
    QFETCH(int, code);
    QFETCH(QString, keyword);
    QFETCH(QString, displayName);

    const auto type = static_cast<CnfProgram::Type>(code);
    QCOMPARE(CnfProgram::typeName(type, false), keyword);
    QCOMPARE(CnfProgram::typeName(type, true), displayName);

    CnfProgram::Type parsed = CnfProgram::Off;
    const bool listed = CnfProgram::knownTypes().contains(type);
    // The way back is open only to listed types: "7" is what typeName gives for code 7, yet
    // typeFromName must refuse it.
    QCOMPARE(CnfProgram::typeFromName(keyword, &parsed), listed);
    if (listed)
        QCOMPARE(int(parsed), code);
}

void TestCnfProgram::everyKnownTypeIsNamed()
{
    // The table above must list every type there is; a type added later
    // without names would show up here.
    QList<int> codes;
    for (CnfProgram::Type type : CnfProgram::knownTypes())
        codes.append(type);
    // Order counts when QLists are compared, so knownTypes() must return the codes ascending. The
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    QCOMPARE(codes, (QList<int>{0, 1, 2, 3, 4, 5, 10, 11}));
    // Differs from the keyword "fixed" only in case, so the lookup must be case-sensitive.
    QVERIFY(!CnfProgram::typeFromName(QStringLiteral("Fixed"), nullptr));
    QVERIFY(!CnfProgram::typeFromName(QString(), nullptr));
}

void TestCnfProgram::cycleUnits_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("tenths");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("inTenths");

    const int max = std::numeric_limits<int>::max();
    QTest::newRow("seconds") << 60 << false << 60 << 600;
    QTest::newRow("tenths, truncated to seconds") << 905 << true << 90 << 905;
    // Ten times the largest int would overflow, so the cycle must stop at 2147483647 tenths, which
    // reads as 214748364 seconds.
    QTest::newRow("seconds beyond what tenths hold") << max << false << max / 10 << max;
}

void TestCnfProgram::cycleUnits()
{
    QFETCH(int, value);
    QFETCH(bool, tenths);
    QFETCH(int, seconds);
    QFETCH(int, inTenths);

    CnfProgram program;
    program.setCycle(value, tenths);
    QCOMPARE(program.cycle(false), seconds);
    QCOMPARE(program.cycle(true), inTenths);
}

void TestCnfProgram::cycleOffset_data()
{
    QTest::addColumn<int>("cycleTenths");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("reference");
    QTest::addColumn<int>("expected");

    const int min = std::numeric_limits<int>::min();
    const int max = std::numeric_limits<int>::max();
    QTest::newRow("inside the cycle") << 900 << 15 << 0 << 15;
    QTest::newRow("negative offset wraps") << 900 << -20 << 0 << 70;
    QTest::newRow("longer than the cycle") << 900 << 95 << 0 << 5;
    QTest::newRow("relative to a reference") << 900 << 15 << 20 << 85;
    // The offset is in seconds and the cycle is 90.5 s: 950 - 905 = 45 tenths, truncated to 4 s.
    QTest::newRow("cycle with tenths") << 905 << 95 << 0 << 4;
    QTest::newRow("no cycle: plain difference") << 0 << 10 << 25 << -15;
    // The difference is -4294967295, too large for an int. Its remainder by 90 is -75, and -75 +
    // 90 = 15.
    QTest::newRow("extreme difference, reduced") << 900 << min << max << 15;
    // With no cycle to reduce by, a difference one below the smallest int has to stop at that int;
    // the next row does the same at the top.
    QTest::newRow("extreme difference, clamped low") << 0 << min << 1 << min;
    QTest::newRow("extreme difference, clamped high") << 0 << max << -1 << max;
}

void TestCnfProgram::cycleOffset()
{
    QFETCH(int, cycleTenths);
    QFETCH(int, offset);
    QFETCH(int, reference);
    QFETCH(int, expected);

    CnfProgram program;
    program.setCycle(cycleTenths, true);
    program.setOffset(offset);
    QCOMPARE(program.cycleOffset(reference), expected);
    QCOMPARE(program.offset(), offset);
}

QTEST_GUILESS_MAIN(TestCnfProgram)
#include "tst_cnfprogram.moc"
