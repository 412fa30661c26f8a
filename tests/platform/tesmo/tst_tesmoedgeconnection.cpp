/*
 * Checks how Edge::Connection::makeFlow() splits 100 percent among a list of movements, given a
 * weight for each direction. Each data row supplies the directions, the four weights and the
 * expected shares; the test builds one connection per direction, runs the split and reads the
 * shares back in list order. An empty list is tested apart.
 */
#include <tesmoedge.h>

#include <QtTest>

using namespace Tesmo;

typedef QList<int> Ints;

class TestEdgeConnection : public QObject
{
    Q_OBJECT

private slots:
    void makeFlow_data();
    void makeFlow();
    void makeFlowOnEmptyList();
};

void TestEdgeConnection::makeFlow_data()
{
    QTest::addColumn<Ints>("directions");
    QTest::addColumn<Ints>("defaults");
    QTest::addColumn<Ints>("expected");

    const Ints usual{1, 9, 70, 20};
    QTest::newRow("all four directions") << Ints{0, 1, 2, 3} << usual << Ints{1, 9, 70, 20};
    // The weights sum to 99, so the exact shares are 9.09, 70.71 and 20.20; rounded down they
    // leave one percent over, which goes to the largest remainder, 70.71.
    QTest::newRow("left, straight, right") << Ints{1, 2, 3} << usual << Ints{9, 71, 20};
    QTest::newRow("single movement") << Ints{3} << usual << Ints{100};
    QTest::newRow("two straight movements") << Ints{2, 2} << usual << Ints{50, 50};
    QTest::newRow("equal remainders go to the earlier") << Ints{1, 1, 1} << usual << Ints{34, 33, 33};
    QTest::newRow("larger remainder wins") << Ints{1, 3} << Ints{0, 1, 0, 2} << Ints{33, 67};
    QTest::newRow("all weights zero share equally") << Ints{0, 0, 0} << Ints{0, 5, 5, 5} << Ints{34, 33, 33};
    QTest::newRow("zero weight next to others") << Ints{0, 2} << Ints{0, 9, 70, 20} << Ints{0, 100};
    QTest::newRow("direction outside 0 to 3") << Ints{7, 2} << usual << Ints{0, 100};
    // The weights add up to 510, more than a byte holds.
    QTest::newRow("bytes up to 255") << Ints{0, 1} << Ints{255, 255, 0, 0} << Ints{50, 50};
}

void TestEdgeConnection::makeFlow()
{
    QFETCH(Ints, directions);
    QFETCH(Ints, defaults);
    QFETCH(Ints, expected);

    QList<Edge::Connection*> movements;
    for (int direction : qAsConst(directions))
        movements.append(new Edge::Connection(nullptr, nullptr, direction));
    // Every row needs four weights, indexed by direction.
    const TurnPercentage percentages(defaults[0], defaults[1], defaults[2], defaults[3]);
    Edge::Connection::makeFlow(movements, percentages);
    Ints shares;
    int sum = 0;
    for (const Edge::Connection* movement : qAsConst(movements)) {
        shares.append(movement->flowPercent());
        sum += movement->flowPercent();
    }
    // Deleted before the comparisons, because a failing QCOMPARE returns at once and would leak
    // them.
    qDeleteAll(movements);
    QCOMPARE(shares, expected);
    QCOMPARE(sum, 100);
}

void TestEdgeConnection::makeFlowOnEmptyList()
{
    QList<Edge::Connection*> none;
    Edge::Connection::makeFlow(none, TurnPercentage(1, 9, 70, 20));
    QVERIFY(none.isEmpty());
}

QTEST_GUILESS_MAIN(TestEdgeConnection)
#include "tst_tesmoedgeconnection.moc"
