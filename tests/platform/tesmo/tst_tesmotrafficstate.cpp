/*
 * Sets turn percentages and an input flow on a TrafficState by edge id and reads them back through
 * edges and connections, with no network behind them.
 */
#include <tesmoedge.h>
#include <tesmotrafficstate.h>

#include <QtTest>

using namespace Tesmo;

class TestTrafficState : public QObject
{
    Q_OBJECT

private slots:
    void percentagesAndFlows();
};

void TestTrafficState::percentagesAndFlows()
{
    TrafficState state;
    QCOMPARE(state.defaultTurnPercentage(), TurnPercentage(1, 9, 70, 20));
    state.setTurnPercentage(10, 20, 60);
    QVERIFY(state.hasTurnPercentage(10, 20));
    // Turns are directed: setting 10 -> 20 says nothing about 20 -> 10.
    QVERIFY(!state.hasTurnPercentage(20, 10));

    // Edges only for their ids: a movement 10 -> 20 and one 10 -> 30.
    Edge from(10, nullptr, nullptr, nullptr);
    Edge to(20, nullptr, nullptr, nullptr);
    Edge other(30, nullptr, nullptr, nullptr);
    Edge::Connection given(&from, &to, 2);
    Edge::Connection fallback(&from, &other, 1);
    fallback.setFlowPercent(12);
    QCOMPARE(state.turnPercentage(&given), 60);
    // No percentage was set for 10 -> 30, so the connection's own flow percent, 12, comes back.
    QCOMPARE(state.turnPercentage(&fallback), 12);
    QCOMPARE(state.turnPercentage(nullptr), 0);

    state.setInputFlow(10, 600);
    QCOMPARE(state.inputFlow(&from), 600);
    QCOMPARE(state.inputFlow(&to), 0);
    QCOMPARE(state.inputFlow(nullptr), 0);
}

QTEST_GUILESS_MAIN(TestTrafficState)
#include "tst_tesmotrafficstate.moc"
