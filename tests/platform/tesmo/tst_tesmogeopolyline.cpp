#include <tesmogeopolyline.h>
#include <tesmosegmentoffset_p.h>

#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using Tesmo::GeoPolyline;

Q_DECLARE_METATYPE(GeoPolyline)

class TestGeoPolyline : public QObject
{
    Q_OBJECT

private slots:
    void lengthAndEndLines();
    void simplified_data();
    void simplified();
    void simplifiedKeepsEveryPointWithinTolerance();
    void simplifiedChoosesAsMeasuringEveryPoint();
    void lineAtDistance_data();
    void lineAtDistance();
    void lineAtDistanceOnEmptyAndSinglePoint();
};

void TestGeoPolyline::lengthAndEndLines()
{
    const GeoPolyline corner{{0, 0}, {3, 4}, {3, 10}};
    QCOMPARE(corner.length(), 11.0);
    QCOMPARE(corner.firstLine(), QLineF(0, 0, 3, 4));
    QCOMPARE(corner.lastLine(), QLineF(3, 4, 3, 10));

    const GeoPolyline single{{2, 5}};
    QCOMPARE(single.length(), 0.0);
    QCOMPARE(single.firstLine(), QLineF(2, 5, 2, 5));
    QCOMPARE(single.lastLine(), QLineF(2, 5, 2, 5));

    QVERIFY(GeoPolyline().firstLine().isNull());
    QVERIFY(GeoPolyline().lastLine().isNull());
    QCOMPARE(corner.reversed(), (GeoPolyline{{3, 10}, {3, 4}, {0, 0}}));
    QVERIFY(!(GeoPolyline{{0, 0}, {qInf(), 1}}).isFinite());
}

void TestGeoPolyline::simplified_data()
{
    QTest::addColumn<GeoPolyline>("line");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<GeoPolyline>("expected");

    QTest::newRow("collinear points go") << GeoPolyline{{0, 0}, {1, 0}, {2, 0}, {3, 0}} << 0.1
                                         << GeoPolyline{{0, 0}, {3, 0}};
    QTest::newRow("bump above tolerance stays") << GeoPolyline{{0, 0}, {5, 1}, {10, 0}} << 0.5
                                                << GeoPolyline{{0, 0}, {5, 1}, {10, 0}};
    QTest::newRow("bump within tolerance goes") << GeoPolyline{{0, 0}, {5, 1}, {10, 0}} << 1.5
                                                << GeoPolyline{{0, 0}, {10, 0}};
    // The far point lies on the chord's line but beyond its end: measured
    // against the segment it is 10 m off and must stay.
    QTest::newRow("overshoot beyond the chord stays") << GeoPolyline{{0, 0}, {20, 0}, {10, 0}} << 1.0
                                                      << GeoPolyline{{0, 0}, {20, 0}, {10, 0}};
    QTest::newRow("two points unchanged") << GeoPolyline{{0, 0}, {0, 0}} << 5.0
                                          << GeoPolyline{{0, 0}, {0, 0}};
    QTest::newRow("zigzag keeps its corners") << GeoPolyline{{0, 0}, {1, 0.01}, {2, 0}, {2, 5}, {3, 5}}
                                              << 0.25 << GeoPolyline{{0, 0}, {2, 0}, {2, 5}, {3, 5}};
}

void TestGeoPolyline::simplified()
{
    QFETCH(GeoPolyline, line);
    QFETCH(double, tolerance);
    QFETCH(GeoPolyline, expected);
    QCOMPARE(line.simplified(tolerance), expected);
    // Into a polyline that holds more points than the result.
    GeoPolyline reused{{9, 9}, {9, 9}, {9, 9}, {9, 9}, {9, 9}, {9, 9}};
    line.simplifiedInto(tolerance, &reused);
    QCOMPARE(reused, expected);
}

// The distance of p from the segment a-b, in the library's own steps (an
// undefined position along the segment stays undefined).
static double segmentDistance(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF offset = Tesmo::offsetToSegment(p, a, b);
    return std::hypot(offset.x(), offset.y());
}

void TestGeoPolyline::simplifiedKeepsEveryPointWithinTolerance()
{
    GeoPolyline wave;
    for (int i = 0; i <= 400; ++i)
        wave.append(QPointF(i * 0.1, 3.0 * std::sin(i * 0.05) + 0.02 * ((i * 7) % 5)));
    const double tolerance = 0.25;
    const GeoPolyline kept = wave.simplified(tolerance);
    QVERIFY(kept.count() > 2);
    QVERIFY(kept.count() < wave.count() / 4);
    QCOMPARE(kept.constFirst(), wave.constFirst());
    QCOMPARE(kept.constLast(), wave.constLast());
    for (const QPointF& p : wave) {
        double nearest = qInf();
        for (int i = 1; i < kept.count(); ++i)
            nearest = qMin(nearest, segmentDistance(p, kept.at(i - 1), kept.at(i)));
        QVERIFY2(nearest <= tolerance, qPrintable(QStringLiteral("%1, %2 is %3 m off")
                                                      .arg(p.x()).arg(p.y()).arg(nearest)));
    }
}

// Douglas-Peucker measuring every point of a span exactly: the farthest is
// the first point of largest distance.
static GeoPolyline measuredSimplification(const GeoPolyline& line, double tolerance)
{
    if (line.count() < 3)
        return line;
    QVector<bool> keep(line.count(), false);
    keep.first() = keep.last() = true;
    QVector<QPair<int, int>> spans{ { 0, line.count() - 1 } };
    while (!spans.isEmpty()) {
        const QPair<int, int> span = spans.takeLast();
        int farthest = -1;
        double largest = tolerance;
        for (int i = span.first + 1; i < span.second; ++i) {
            const double d = segmentDistance(line.at(i), line.at(span.first), line.at(span.second));
            if (d > largest) {
                largest = d;
                farthest = i;
            }
        }
        if (farthest >= 0) {
            keep[farthest] = true;
            spans << qMakePair(span.first, farthest) << qMakePair(farthest, span.second);
        }
    }
    GeoPolyline result;
    for (int i = 0; i < line.count(); ++i) {
        if (keep.at(i))
            result.append(line.at(i));
    }
    return result;
}

void TestGeoPolyline::simplifiedChoosesAsMeasuringEveryPoint()
{
    // Points at equal or nearly equal distances, at every scale, and
    // offsets whose squares are not finite: simplified() must keep exactly
    // the points that measuring each one keeps.
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    QVector<GeoPolyline> lines{
        { { 0, 0 }, { 1, 1 }, { 2, -1 }, { 3, 1 }, { 4, 0 } },
        { { 0, 0 }, { 1, 1e-170 }, { 2, -1e-170 }, { 3, 0 } },
        { { 0, 0 }, { 1, 1e200 }, { 2, 3e199 }, { 3, 0 } },
        // Spans whose ends meet, and ends that are not finite.
        { { 0, 0 }, { 1, 1 }, { 2, -1 }, { -1, 0.5 }, { 0, 0 } },
    };
    // Points within a few units in the last place of the tolerance, in
    // both directions of a segment and off a slanted one.
    for (int k = -3; k <= 3; ++k) {
        const double y = 0.25 + k * std::numeric_limits<double>::epsilon() / 8;
        lines.append({ { 0, 0 }, { 1, y }, { 2, 0 } });
        lines.append({ { 0, 0 }, { 1, -y }, { 2, 0.0 }, { 3, y / 2 }, { 4, 0 } });
        lines.append({ { 0, 0 }, { 1.5 - y * 0.6, 2 + y * 0.8 }, { 3, 4 } });
    }
    for (int i = 0; i < 3000; ++i) {
        GeoPolyline line;
        const double scale = std::pow(10.0, int(random() % 16) - 8);
        const int count = 3 + int(random() % 40);
        for (int k = 0; k < count; ++k) {
            if (i % 2)
                line.append(QPointF(k, std::round(unit(random) * 2) / 4) * scale);
            else
                line.append(QPointF(unit(random), unit(random)) * scale);
        }
        lines.append(line);
    }
    // One polyline reused for every result, longer and shorter ones in turn.
    GeoPolyline reused;
    for (const GeoPolyline& line : qAsConst(lines)) {
        for (double tolerance : { 0.0, 0.25, 1e-180, -1.0 }) {
            const GeoPolyline expected = measuredSimplification(line, tolerance);
            QCOMPARE(line.simplified(tolerance), expected);
            line.simplifiedInto(tolerance, &reused);
            QCOMPARE(reused, expected);
        }
    }

    // A coordinate that is not finite at every place of a span, where the
    // scan takes points two at a time and where it takes the last alone;
    // such points compare unequal to themselves, so the bits are compared.
    for (double odd : { qQNaN(), qInf(), -qInf() }) {
        for (int count = 5; count <= 8; ++count) {
            for (int at = 0; at < count; ++at) {
                GeoPolyline line;
                for (int k = 0; k < count; ++k)
                    line.append(QPointF(k, (k % 3) * 0.5));
                line[at].ry() = odd;
                for (double tolerance : { 0.0, 0.25 }) {
                    const GeoPolyline kept = line.simplified(tolerance);
                    const GeoPolyline expected = measuredSimplification(line, tolerance);
                    QCOMPARE(kept.count(), expected.count());
                    QVERIFY(std::memcmp(kept.constData(), expected.constData(),
                                        sizeof(QPointF) * size_t(kept.count())) == 0);
                }
            }
        }
    }
}

void TestGeoPolyline::lineAtDistance_data()
{
    QTest::addColumn<double>("distance");
    QTest::addColumn<bool>("clamp");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QLineF>("segment");

    const QLineF first(0, 0, 10, 0);
    const QLineF second(10, 0, 10, 10);
    QTest::newRow("inside the first segment") << 5.0 << true << QPointF(5, 0) << first;
    QTest::newRow("on the corner") << 10.0 << true << QPointF(10, 0) << first;
    QTest::newRow("inside the second segment") << 15.0 << true << QPointF(10, 5) << second;
    QTest::newRow("at the end") << 20.0 << true << QPointF(10, 10) << second;
    QTest::newRow("before the start, clamped") << -3.0 << true << QPointF(0, 0) << first;
    QTest::newRow("before the start, extended") << -3.0 << false << QPointF(-3, 0) << first;
    QTest::newRow("beyond the end, clamped") << 25.0 << true << QPointF(10, 10) << second;
    QTest::newRow("beyond the end, extended") << 25.0 << false << QPointF(10, 15) << second;
}

void TestGeoPolyline::lineAtDistance()
{
    QFETCH(double, distance);
    QFETCH(bool, clamp);
    QFETCH(QPointF, point);
    QFETCH(QLineF, segment);

    const GeoPolyline corner{{0, 0}, {10, 0}, {10, 10}};
    QPointF found(-99, -99);
    QCOMPARE(corner.lineAtDistance(distance, clamp, &found), segment);
    QCOMPARE(found, point);
}

void TestGeoPolyline::lineAtDistanceOnEmptyAndSinglePoint()
{
    QPointF untouched(7, 7);
    QVERIFY(GeoPolyline().lineAtDistance(3, true, &untouched).isNull());
    QCOMPARE(untouched, QPointF(7, 7));

    QPointF point;
    QCOMPARE((GeoPolyline{{2, 3}}).lineAtDistance(8, false, &point), QLineF(2, 3, 2, 3));
    QCOMPARE(point, QPointF(2, 3));

    // A repeated point makes a zero-length segment that must not divide by zero.
    QCOMPARE((GeoPolyline{{0, 0}, {0, 0}, {4, 0}}).lineAtDistance(2, true, &point), QLineF(0, 0, 4, 0));
    QCOMPARE(point, QPointF(2, 0));
    QVERIFY((GeoPolyline{{0, 0}, {4, 0}}).lineAtDistance(qQNaN(), true, &point) == QLineF(0, 0, 4, 0));
    QCOMPARE(point, QPointF(0, 0));
}

QTEST_GUILESS_MAIN(TestGeoPolyline)
#include "tst_tesmogeopolyline.moc"
