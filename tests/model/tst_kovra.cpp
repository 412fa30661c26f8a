/*
 * Checks how a model point becomes an integer graph point and how a graph point becomes JSON. A
 * graph coordinate is ten times the model's with y flipped, cut toward zero and held within the
 * int range. The table feeds the first conversion one case at a time; the JSON check stands alone.
 */
#include "kovra.h"

#include <QJsonObject>
#include <QtTest>

#include <limits>

class TestKovra : public QObject
{
    Q_OBJECT

private slots:
    void pt2kovra_data();
    void pt2kovra();
    void pt2json();
};

void TestKovra::pt2kovra_data()
{
    QTest::addColumn<QPointF>("model");
    QTest::addColumn<QPoint>("graph");

    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int intMax = std::numeric_limits<int>::max();
    const int intMin = std::numeric_limits<int>::min();
    QTest::newRow("decimetres, y down") << QPointF(5, -3) << QPoint(50, 30);
    QTest::newRow("truncated toward zero") << QPointF(1.29, -3.99) << QPoint(12, 39);
    // -1.29 becomes -12.9 and then -12; rounding down would give -13.
    QTest::newRow("negative truncated toward zero") << QPointF(-1.29, 3.99) << QPoint(-12, -39);
    QTest::newRow("below a decimetre") << QPointF(0.05, -0.02) << QPoint(0, 0);
    // 3e8 * 10 is 3e9, above the largest int, so x stops at the maximum; y flips to -3e9 and stops
    // at the minimum.
    QTest::newRow("beyond the int range") << QPointF(3e8, 3e8) << QPoint(intMax, intMin);
    QTest::newRow("not finite") << QPointF(-inf, nan) << QPoint(intMin, 0);
}

void TestKovra::pt2kovra()
{
    QFETCH(QPointF, model);
    QFETCH(QPoint, graph);
    // The leading :: is needed because the slot of the same name hides the free function inside
    // the class.
    QCOMPARE(::pt2kovra(model), graph);
}

void TestKovra::pt2json()
{
    const QJsonObject json = ::pt2json(QPoint(-12, 40));
    QCOMPARE(json, (QJsonObject{{"x", -12}, {"y", 40}}));
    QVERIFY(json.value("x").isDouble());
}

QTEST_GUILESS_MAIN(TestKovra)
#include "tst_kovra.moc"
