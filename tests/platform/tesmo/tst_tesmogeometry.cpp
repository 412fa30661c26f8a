#include <tesmogeometry.h>

#include <QtTest>

#include <cmath>

using namespace Tesmo;

class TestGeometry : public QObject
{
    Q_OBJECT

private slots:
    void flatDistance();
    void flatParallel_data();
    void flatParallel();
    void joinLeavesAndArrivesAlongTheLines();
    void joinWithoutEndsAndLength();
    void joinSurvivesSimplification();
    void joinOfStraightOrDegenerateLines();
};

void TestGeometry::flatDistance()
{
    QCOMPARE(Tesmo::flatDistance(QPointF(1, 1), QPointF(4, 5)), 5.0);
}

void TestGeometry::flatParallel_data()
{
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<double>("offset");
    QTest::addColumn<bool>("rightPositive");
    QTest::addColumn<QLineF>("expected");

    // y is up: heading east, the right-hand side is south.
    const QLineF east(0, 0, 10, 0);
    QTest::newRow("east, right") << east << 2.0 << true << QLineF(0, -2, 10, -2);
    QTest::newRow("east, negative is left") << east << -2.0 << true << QLineF(0, 2, 10, 2);
    QTest::newRow("east, sides swapped") << east << 2.0 << false << QLineF(0, 2, 10, 2);
    QTest::newRow("north, right is east") << QLineF(0, 0, 0, 10) << 1.5 << true << QLineF(1.5, 0, 1.5, 10);
    QTest::newRow("zero-length line unchanged") << QLineF(3, 3, 3, 3) << 4.0 << true << QLineF(3, 3, 3, 3);
}

void TestGeometry::flatParallel()
{
    QFETCH(QLineF, line);
    QFETCH(double, offset);
    QFETCH(bool, rightPositive);
    QFETCH(QLineF, expected);
    QCOMPARE(Tesmo::flatParallel(line, offset, rightPositive), expected);
}

static double headingDegrees(const QPointF& from, const QPointF& to)
{
    return std::atan2(to.y() - from.y(), to.x() - from.x()) * 180.0 / M_PI;
}

// A left turn: in heading east, out heading north.
static const QLineF turnIn(-20, -1.75, -10, -1.75);
static const QLineF turnOut(1.75, 10, 1.75, 20);

void TestGeometry::joinLeavesAndArrivesAlongTheLines()
{
    const GeoPolyline curve = flatAestheticJoinLines(turnIn, turnOut, true);
    QVERIFY(curve.count() > 8);
    QCOMPARE(curve.constFirst(), turnIn.p2());
    QCOMPARE(curve.constLast(), turnOut.p1());
    QVERIFY(qAbs(headingDegrees(curve.at(0), curve.at(1)) - 0.0) < 5.0);
    QVERIFY(qAbs(headingDegrees(curve.at(curve.count() - 2), curve.constLast()) - 90.0) < 5.0);
    // A real bend, not the chord: the middle bulges towards the corner.
    const QLineF chord(turnIn.p2(), turnOut.p1());
    const QPointF middle = curve.at(curve.count() / 2);
    const double offChord = ((middle.x() - chord.x1()) * chord.dy() - (middle.y() - chord.y1()) * chord.dx())
        / chord.length();
    QVERIFY2(offChord > 1.0, qPrintable(QString::number(offChord)));
}

void TestGeometry::joinWithoutEndsAndLength()
{
    double withEndsLength = 0;
    double withoutEndsLength = 0;
    const GeoPolyline withEnds = flatAestheticJoinLines(turnIn, turnOut, true, &withEndsLength);
    const GeoPolyline inner = flatAestheticJoinLines(turnIn, turnOut, false, &withoutEndsLength);
    QCOMPARE(inner.count(), withEnds.count() - 2);
    QCOMPARE(inner.constFirst(), withEnds.at(1));
    QCOMPARE(inner.constLast(), withEnds.at(withEnds.count() - 2));
    QVERIFY(qAbs(withEndsLength - withEnds.length()) < 1e-9);
    QCOMPARE(withoutEndsLength, withEndsLength);
    // Longer than the chord, shorter than the way round the corner.
    const double chord = Tesmo::flatDistance(turnIn.p2(), turnOut.p1());
    QVERIFY(withEndsLength > chord);
    QVERIFY(withEndsLength < 11.75 + 11.75);
}

void TestGeometry::joinSurvivesSimplification()
{
    const GeoPolyline kept = flatAestheticJoinLines(turnIn, turnOut, true).simplified(0.25);
    QVERIFY2(kept.count() > 2, qPrintable(QString::number(kept.count())));
    QCOMPARE(kept.constFirst(), turnIn.p2());
    QCOMPARE(kept.constLast(), turnOut.p1());
}

void TestGeometry::joinOfStraightOrDegenerateLines()
{
    // Lines on one straight: the curve is straight, so simplification leaves its ends.
    const GeoPolyline straight = flatAestheticJoinLines(QLineF(0, 0, 10, 0), QLineF(20, 0, 30, 0), true);
    QCOMPARE(straight.simplified(0.25), (GeoPolyline{{10, 0}, {20, 0}}));

    double length = 0;
    const GeoPolyline degenerate = flatAestheticJoinLines(QLineF(5, 5, 5, 5), QLineF(8, 9, 9, 9), true, &length);
    QCOMPARE(degenerate, (GeoPolyline{{5, 5}, {8, 9}}));
    QCOMPARE(length, 5.0);
    QVERIFY(flatAestheticJoinLines(QLineF(5, 5, 5, 5), QLineF(8, 9, 9, 9), false).isEmpty());
}

QTEST_GUILESS_MAIN(TestGeometry)
#include "tst_tesmogeometry.moc"
