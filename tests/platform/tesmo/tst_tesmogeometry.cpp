#include <tesmogeometry.h>

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>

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
    void joinPointsAreTheCubicToTheBit();
    void straightJoin_data();
    void straightJoin();
    void straightJoinSimplifiesToItsEnds();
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

// The points of the curve from the end of `from` to the start of `to`,
// written out as the cubic of its four control points: what the curve
// builder must give to the bit, however it computes them.
static GeoPolyline plainCubic(const QLineF& from, const QLineF& to, int segments)
{
    const QPointF p0 = from.p2();
    const QPointF p3 = to.p1();
    const double reach = Tesmo::flatDistance(p0, p3) / 3.0;
    const QPointF p1 = p0 + QPointF(from.dx(), from.dy()) * (reach / from.length());
    const QPointF p2 = p3 - QPointF(to.dx(), to.dy()) * (reach / to.length());
    GeoPolyline points{p0};
    for (int i = 1; i < segments; ++i) {
        const double t = static_cast<double>(i) / segments;
        const double u = 1.0 - t;
        points << p0 * (u * u * u) + p1 * (3.0 * u * u * t) + p2 * (3.0 * u * t * t) + p3 * (t * t * t);
    }
    return points << p3;
}

static bool sameBits(const GeoPolyline& a, const GeoPolyline& b)
{
    return a.count() == b.count()
        && std::equal(a.begin(), a.end(), b.begin(), [](const QPointF& p, const QPointF& q) {
               return std::memcmp(&p, &q, sizeof p) == 0;
           });
}

void TestGeometry::joinPointsAreTheCubicToTheBit()
{
    // Curves of every length from the fewest samples to many, odd and even
    // counts alike, anywhere in a city's coordinates; one polyline is
    // reused for all of them, longer and shorter ones in turn, as the
    // import reuses it.
    QRandomGenerator random(1225);
    GeoPolyline reused;
    for (int i = 0; i < 2000; ++i) {
        const QPointF p0(random.bounded(2e5) - 1e5, random.bounded(2e5) - 1e5);
        const double angle = random.bounded(2 * M_PI);
        const double turn = random.bounded(M_PI) - M_PI / 2;
        const QPointF p3 = p0 + (0.5 + random.bounded(i % 3 ? 40.0 : 300.0)) * QPointF(std::cos(angle), std::sin(angle));
        const QLineF from(p0 - QPointF(std::cos(angle + turn), std::sin(angle + turn)) * (1 + random.bounded(20.0)), p0);
        const QLineF to(p3, p3 + QPointF(std::cos(angle - turn), std::sin(angle - turn)) * (1 + random.bounded(20.0)));
        double length = 0;
        flatAestheticJoinLinesInto(from, to, true, &reused, &length);
        const GeoPolyline expected = plainCubic(from, to, reused.count() - 1);
        QVERIFY2(sameBits(reused, expected), qPrintable(QStringLiteral("curve %1 of %2 points").arg(i).arg(reused.count())));
        QCOMPARE(length, expected.length());

        GeoPolyline inner;
        double innerLength = 0;
        flatAestheticJoinLinesInto(from, to, false, &inner, &innerLength);
        QVERIFY(sameBits(inner, expected.mid(1, expected.count() - 2)));
        QCOMPARE(innerLength, length);
    }
}

// Whether `line` holds exactly the points `a` and `b`, to the bit.
static bool isExactly(const GeoPolyline& line, const QPointF& a, const QPointF& b)
{
    return line.count() == 2 && line.at(0).x() == a.x() && line.at(0).y() == a.y() && line.at(1).x() == b.x()
        && line.at(1).y() == b.y();
}

void TestGeometry::straightJoin_data()
{
    QTest::addColumn<QLineF>("from");
    QTest::addColumn<QLineF>("to");
    QTest::addColumn<bool>("straight");

    QTest::newRow("lines on one straight") << QLineF(0, 0, 10, 0) << QLineF(20, 0, 30, 0) << true;
    // The inner control points lie 0.17 m from the chord.
    QTest::newRow("a slight offset") << QLineF(0, 0, 10, 0) << QLineF(20, 0.5, 30, 0.5) << true;
    QTest::newRow("the same far from the origin")
        << QLineF(4e5, 6e6, 4e5 + 10, 6e6) << QLineF(4e5 + 20, 6e6 + 0.5, 4e5 + 30, 6e6 + 0.5) << true;
    QTest::newRow("an offset beyond the tolerance") << QLineF(0, 0, 10, 0) << QLineF(20, 1, 30, 1) << false;
    QTest::newRow("a turn") << turnIn << turnOut << false;
    QTest::newRow("a line of no length") << QLineF(10, 0, 10, 0) << QLineF(20, 0, 30, 0) << false;
    // Rounding at 1e12 m is far beyond any margin that could be trusted.
    QTest::newRow("coordinates too large") << QLineF(1e12, 0, 1e12 + 10, 0) << QLineF(1e12 + 20, 0, 1e12 + 30, 0)
                                           << false;
    QTest::newRow("not finite") << QLineF(0, 0, 10, 0) << QLineF(qInf(), 0, 30, 0) << false;
}

void TestGeometry::straightJoin()
{
    QFETCH(QLineF, from);
    QFETCH(QLineF, to);
    QFETCH(bool, straight);
    QCOMPARE(Tesmo::flatAestheticJoinIsStraight(from, to, 0.25), straight);
    if (straight)
        QVERIFY(isExactly(flatAestheticJoinLines(from, to, true).simplified(0.25), from.p2(), to.p1()));
}

void TestGeometry::straightJoinSimplifiesToItsEnds()
{
    // Curves whose inner control points lie about the tolerance away from
    // the chord, on one side or both, anywhere in a city's coordinates:
    // every one called straight simplifies to exactly its two ends.
    QRandomGenerator random(20261225);
    const double tolerance = 0.25;
    int straight = 0;
    for (int i = 0; i < 50000; ++i) {
        const QPointF p0(random.bounded(2e5) - 1e5, random.bounded(2e5) - 1e5);
        const double chord = 0.5 + random.bounded(60.0);
        const double angle = random.bounded(2 * M_PI);
        const QPointF p3 = p0 + chord * QPointF(std::cos(angle), std::sin(angle));
        // The control points lie chord / 3 along the lines, so this bend
        // puts them `offset` from the chord.
        const auto bend = [&](double offset) {
            const double sine = std::min(1.0, offset * 3.0 / chord);
            return (random.bounded(2) ? 1 : -1) * std::asin(sine);
        };
        const double spread = i % 2 ? 1e-6 : 0.05;
        const double a = angle + bend(tolerance * (1 + spread * (random.generateDouble() * 2 - 1)));
        const double b = angle + bend(tolerance * random.generateDouble());
        const QPointF inward(std::cos(a), std::sin(a));
        const QPointF outward(std::cos(b), std::sin(b));
        const QLineF from(p0 - inward * (1 + random.bounded(20.0)), p0);
        const QLineF to(p3, p3 + outward * (1 + random.bounded(20.0)));
        if (!Tesmo::flatAestheticJoinIsStraight(from, to, tolerance))
            continue;
        ++straight;
        const GeoPolyline kept = flatAestheticJoinLines(from, to, true).simplified(tolerance);
        QVERIFY2(isExactly(kept, p0, p3), qPrintable(QStringLiteral("curve %1 keeps %2 points").arg(i).arg(kept.count())));
    }
    // The cases lie on both sides of the tolerance.
    QVERIFY(straight > 0 && straight < 50000);
}

QTEST_GUILESS_MAIN(TestGeometry)
#include "tst_tesmogeometry.moc"
