/*
 * Checks the flow that SaturationFlow::base() returns for a lane width, from the narrowest step up
 * to widths that are not finite. QtTest calls base_data() first to fill the table, then runs
 * base() once per row, so a new case needs only a new row. The file includes its own moc output at
 * the end because the Q_OBJECT class is declared here and not in a header.
 */
#include "saturationflow.h"

#include <QtTest>

#include <limits>

using Kovra::SaturationFlow;

class TestSaturationFlow : public QObject
{
    Q_OBJECT

private slots:
    void base_data();
    void base();
};

void TestSaturationFlow::base_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("flow");

    // Each step of the table at its lower bound and just below it.
    QTest::newRow("3.0 m") << 3.0 << 1850;
    QTest::newRow("just over 3.0 m") << 3.01 << 1920;
    QTest::newRow("just under 3.5 m") << 3.49 << 1920;
    QTest::newRow("3.5 m") << 3.5 << 1970;
    QTest::newRow("just under 3.75 m") << 3.74 << 1970;
    QTest::newRow("3.75 m") << 3.75 << 2075;
    QTest::newRow("just under 4.2 m") << 4.19 << 2075;
    QTest::newRow("4.2 m") << 4.2 << 2475;
    QTest::newRow("just under 4.8 m") << 4.79 << 2475;
    QTest::newRow("4.8 m") << 4.8 << 2700;
    QTest::newRow("just under 5.4 m") << 5.39 << 2700;
    // From here the expected flow grows with the width instead of resting on a step: 5.4 * 525 =
    // 2835, and the 10 m row gives 10 * 525 = 5250.
    QTest::newRow("5.4 m") << 5.4 << 2835;
    QTest::newRow("10 m") << 10.0 << 5250;
    QTest::newRow("no lane width") << 0.0 << 1850;
    // NaN fails every ordered comparison, so it belongs to no step; the table pins 0 for it, while
    // an infinite width stops at the largest int.
    QTest::newRow("width that is not a number") << std::numeric_limits<double>::quiet_NaN() << 0;
    QTest::newRow("infinite width") << std::numeric_limits<double>::infinity() << std::numeric_limits<int>::max();
}

void TestSaturationFlow::base()
{
    QFETCH(double, width);
    QFETCH(int, flow);

    QCOMPARE(SaturationFlow::base(width), flow);
}

QTEST_GUILESS_MAIN(TestSaturationFlow)
#include "tst_saturationflow.moc"
