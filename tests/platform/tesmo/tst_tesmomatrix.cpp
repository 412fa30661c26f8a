/*
 * Checks the order in which a matrix applies its steps, its inverse, and its use as the local
 * frame of a chord. The chord test runs once per data row and compares the mapped point with
 * weight and distance computed directly from dot and cross products, so the two calculations check
 * each other.
 */
#include <tesmomatrix.h>

#include <QLineF>
#include <QtTest>

#include <cmath>

using Tesmo::Matrix;

class TestMatrix : public QObject
{
    Q_OBJECT

private slots:
    void rotationAndTranslationOrder();
    void chordFrameMatchesClosedForm_data();
    void chordFrameMatchesClosedForm();
    void singularMatrixInvertsToIdentity();
};

static bool near(const QPointF& a, const QPointF& b)
{
    return std::fabs(a.x() - b.x()) < 1e-9 && std::fabs(a.y() - b.y()) < 1e-9;
}

void TestMatrix::rotationAndTranslationOrder()
{
    QCOMPARE(Matrix().map(QPointF(3, 4)), QPointF(3, 4));
    // Quarter turns are exact.
    QCOMPARE(Matrix().rotate(90).map(QPointF(1, 0)), QPointF(0, 1));
    QCOMPARE(Matrix().rotate(-90).map(QPointF(1, 0)), QPointF(0, -1));
    QCOMPARE(Matrix().rotate(180).map(QPointF(2, 1)), QPointF(-2, -1));
    // translate() then rotate(): the point is rotated first, then moved.
    Matrix m;
    m.translate(10, 20).rotate(90);
    // (1, 0) turns to (0, 1) and then moves by (10, 20). The other order would give (-20, 11).
    QCOMPARE(m.map(QPointF(1, 0)), QPointF(10, 21));
    const double a = 30 * M_PI / 180;
    QVERIFY(near(Matrix().rotate(30).map(QPointF(2, 0)), QPointF(2 * std::cos(a), 2 * std::sin(a))));
}

void TestMatrix::chordFrameMatchesClosedForm_data()
{
    QTest::addColumn<QPointF>("p0");
    QTest::addColumn<QPointF>("pl");
    QTest::addColumn<QPointF>("q");

    QTest::newRow("chord along x") << QPointF(0, 0) << QPointF(100, 0) << QPointF(50, 30);
    // The weight is 120 / 100 = 1.2 and the distance 20: a weight above 1 is kept, not clamped to
    // the chord.
    QTest::newRow("beyond the chord's end") << QPointF(0, 0) << QPointF(100, 0) << QPointF(120, 20);
    // The distance is signed: here (0 * 50 - 100 * 30) / 100 = -30, with weight 0.5.
    QTest::newRow("chord pointing down") << QPointF(0, 0) << QPointF(0, 100) << QPointF(30, 50);
    QTest::newRow("oblique, moved") << QPointF(-40, 25) << QPointF(77, -310) << QPointF(5, -90);
    QTest::newRow("backwards") << QPointF(500, 500) << QPointF(-3, 480) << QPointF(200, 470);
}

// The frame of a chord P0 -> PL: built as translate(P0), rotate(-angle) and
// inverted, it must give the closed-form weight and signed distance of Q.
void TestMatrix::chordFrameMatchesClosedForm()
{
    QFETCH(QPointF, p0);
    QFETCH(QPointF, pl);
    QFETCH(QPointF, q);

    const QLineF chord(p0, pl);
    Matrix frame;
    // QLineF::angle() counts counter-clockwise with y pointing down, while rotate(90) takes +x to
    // +y, hence the minus sign. A chord towards +y has angle 270, and rotate(-270) turns +x onto
    // it.
    frame.translate(p0.x(), p0.y()).rotate(-chord.angle());
    bool invertible = false;
    const Matrix inverse = frame.inverted(&invertible);
    QVERIFY(invertible);
    const QPointF local = inverse.map(q);

    const QPointF d = pl - p0;
    const QPointF v = q - p0;
    const double length = chord.length();
    const double distance = (d.x() * v.y() - d.y() * v.x()) / length;
    const double weight = (v.x() * d.x() + v.y() * d.y()) / (length * length);
    QVERIFY(std::fabs(local.x() / length - weight) < 1e-9);
    QVERIFY(std::fabs(local.y() - distance) < 1e-9);
    QVERIFY(near(frame.map(local), q));
}

void TestMatrix::singularMatrixInvertsToIdentity()
{
    // Starts as true so that the check below proves inverted() wrote false.
    bool invertible = true;
    // The determinant is 1 * 4 - 2 * 2 = 0.
    QCOMPARE(Matrix(1, 2, 2, 4, 5, 6).inverted(&invertible), Matrix());
    QVERIFY(!invertible);
    QCOMPARE(Matrix(2, 0, 0, 2, 0, 0).inverted().map(QPointF(4, 6)), QPointF(2, 3));
}

QTEST_GUILESS_MAIN(TestMatrix)
#include "tst_tesmomatrix.moc"
