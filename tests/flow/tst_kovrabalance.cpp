/*
 * Checks how KovraNet::fixIntensities works out missing intensities and the portions of edges into
 * stop lines. Each test builds a net with known numbers, balances it and reads the results back. A
 * bottleneck fed by stop lines adds up its inflow and hands it on; one without such a feed takes
 * the sum of the stop lines after it and sets the portions of the edges into them. The order of
 * the nodes matters, since a step sees what earlier ones have changed.
 */
#include "kovraedge.h"
#include "kovranet.h"
#include "kovranode.h"
#include "kovratestbuilder.h"

#include <QtTest>

using KovraTest::addEdge;
using KovraTest::addNode;
using KovraTest::intensity;

namespace {

const QString stopline = QStringLiteral("stopline");
const QString bottleneck = QStringLiteral("bottleneck");

} // namespace

class TestKovraBalance : public QObject
{
    Q_OBJECT

private slots:
    void fedBottleneckHandsOnItsInflow();
    void unfedBottleneckSplitsItsOutflow();
    void portionIsTruncatedAfterDivision();
    void negativeIntensitiesGivePortionsAbove100();
    void stoplineAtDefaultTakesBottlenecks();
    void changedDefaultIntensity();
    void otherNodesAreLeftAlone();
    void laterStepsSeePortionsSetEarlier();
};

void TestKovraBalance::fedBottleneckHandsOnItsInflow()
{
    KovraNet net;
    KovraNode* s1 = addNode(&net, 1, stopline, 600);
    KovraNode* s2 = addNode(&net, 2, stopline, 300);
    KovraNode* b = addNode(&net, 3, bottleneck);
    KovraNode* t = addNode(&net, 4, QString());
    KovraNode* busy = addNode(&net, 5, QString(), 70);
    KovraNode* closed = addNode(&net, 6, QString());
    addEdge(&net, s1, b, 50);
    addEdge(&net, s2, b, 100);
    addEdge(&net, b, t, 100);
    addEdge(&net, b, busy, 50);   // already has an intensity: kept
    addEdge(&net, b, closed, 0);  // carries nothing
    // b gets 600 * 50% + 300 * 100% = 600 and passes all of it to t. The edge to busy would carry
    // 300, but its own 70 stays.
    net.fixIntensities();
    QCOMPARE(intensity(b), 600);
    QCOMPARE(intensity(t), 600);
    QCOMPARE(intensity(busy), 70);
    QCOMPARE(intensity(closed), 0);
    QCOMPARE(intensity(s1), 600);
    QCOMPARE(intensity(s2), 300);
}

void TestKovraBalance::unfedBottleneckSplitsItsOutflow()
{
    KovraNet net;
    KovraNode* b = addNode(&net, 1, bottleneck);
    KovraNode* t1 = addNode(&net, 2, stopline, 300);
    KovraNode* t2 = addNode(&net, 3, stopline, 100);
    KovraNode* side = addNode(&net, 4, QString());
    KovraNode* plain = addNode(&net, 5, QString(), 900); // no stop line: not counted
    KovraEdge* toT1 = addEdge(&net, b, t1, 10);
    KovraEdge* toT2 = addEdge(&net, b, t2, 10);
    KovraEdge* sideToT2 = addEdge(&net, side, t2, 10);
    KovraEdge* toPlain = addEdge(&net, b, plain, 10);
    // The stop lines after b sum to 300 + 100 = 400. t1 has 300 of that, or 75%; t2 has 25%,
    // shared by its two incoming edges as 12.5 and cut to 12. The edge from side is set as well,
    // although it does not start at the bottleneck.
    net.fixIntensities();
    QCOMPARE(toT1->portion(), 75);
    QCOMPARE(toT2->portion(), 12);
    QCOMPARE(sideToT2->portion(), 12);
    QCOMPARE(toPlain->portion(), 10);
    QCOMPARE(intensity(b), 400);
    QCOMPARE(intensity(t1), 300);
    QCOMPARE(intensity(t2), 100);
}

void TestKovraBalance::portionIsTruncatedAfterDivision()
{
    // (29 / 100) * 100 is 28.999... in double precision.
    KovraNet net;
    KovraNode* b = addNode(&net, 1, bottleneck);
    KovraNode* t1 = addNode(&net, 2, stopline, 29);
    KovraNode* t2 = addNode(&net, 3, stopline, 71);
    KovraEdge* toT1 = addEdge(&net, b, t1);
    addEdge(&net, b, t2);
    net.fixIntensities();
    // Cutting the fraction off 28.999... gives 28; rounding, or multiplying before dividing, would
    // give 29.
    QCOMPARE(toT1->portion(), 28);
    QCOMPARE(intensity(b), 100);
}

void TestKovraBalance::negativeIntensitiesGivePortionsAbove100()
{
    KovraNet net;
    KovraNode* b = addNode(&net, 1, bottleneck);
    KovraNode* t1 = addNode(&net, 2, stopline, -100);
    KovraNode* t2 = addNode(&net, 3, stopline, 200);
    KovraEdge* toT1 = addEdge(&net, b, t1, 0, QStringLiteral("c1"));
    KovraEdge* toT2 = addEdge(&net, b, t2, 0, QStringLiteral("c2"));
    // Both runs split the outflow again.
    QTest::ignoreMessage(QtWarningMsg, "edge c2 portion 200 > 100");
    // Each ignoreMessage call covers one message and fails the test if that message does not come,
    // so the call stands twice and before the balancing.
    QTest::ignoreMessage(QtWarningMsg, "edge c2 portion 200 > 100");
    // The sum is -100 + 200 = 100, which makes the portions -100% and 200%. Neither is clamped,
    // and a warning is expected only for the one above 100.
    net.fixIntensities();
    QCOMPARE(toT1->portion(), -100);
    QCOMPARE(toT2->portion(), 200);
    QCOMPARE(intensity(b), 100);
}

void TestKovraBalance::stoplineAtDefaultTakesBottlenecks()
{
    KovraNet net;
    KovraNode* s1 = addNode(&net, 1, stopline, 400);
    KovraNode* s2 = addNode(&net, 2, stopline, 300);
    KovraNode* p1 = addNode(&net, 3, bottleneck);
    KovraNode* p2 = addNode(&net, 4, bottleneck);
    KovraNode* n = addNode(&net, 5, stopline, 600);
    addEdge(&net, s1, p1, 50);
    addEdge(&net, s2, p2, 100);
    addEdge(&net, p1, n, 100);
    addEdge(&net, p2, n, 100);
    // p1 gets 400 * 50% = 200 and p2 gets 300. n stands at 600, the default of a new net, and
    // takes their sum of 500 in its place.
    net.fixIntensities();
    QCOMPARE(intensity(p1), 200);
    QCOMPARE(intensity(p2), 300);
    QCOMPARE(intensity(n), 500);

    // A stop line at the default with no bottleneck in front keeps it.
    KovraNet lone;
    KovraNode* alone = addNode(&lone, 1, stopline, 600);
    KovraNode* feeder = addNode(&lone, 2, QString(), 50);
    addEdge(&lone, feeder, alone, 100);
    // The edge from feeder would carry 50, but feeder is no bottleneck, so it does not count.
    lone.fixIntensities();
    QCOMPARE(intensity(alone), 600);
}

void TestKovraBalance::changedDefaultIntensity()
{
    // Only the net's current default marks a stop line as not yet balanced:
    // a stop line at 600 is left alone once the default is 450.
    KovraNet net;
    net.setDefaultIntensity(450);
    KovraNode* s = addNode(&net, 1, stopline, 300);
    KovraNode* b = addNode(&net, 2, bottleneck);
    KovraNode* n = addNode(&net, 3, stopline, 450);
    KovraNode* m = addNode(&net, 4, stopline, 600); // not the default now
    addEdge(&net, s, b, 100);
    addEdge(&net, b, n, 100);
    addEdge(&net, b, m, 100);
    // n stands at the new default and takes the 300 from b; m has the same b in front and keeps
    // its 600.
    net.fixIntensities();
    QCOMPARE(intensity(b), 300);
    QCOMPARE(intensity(n), 300);
    QCOMPARE(intensity(m), 600);
}

void TestKovraBalance::otherNodesAreLeftAlone()
{
    KovraNet net;
    KovraNode* stop = addNode(&net, 1, QStringLiteral("tramstop"), 0);
    KovraNode* walk1 = addNode(&net, 2, QStringLiteral("pedestrian"), 1);
    KovraNode* walk2 = addNode(&net, 3, QStringLiteral("pedestrian"), 600);
    KovraEdge* track = addEdge(&net, stop, walk1, 40);
    KovraEdge* crossing = addEdge(&net, walk1, walk2, 100);
    // walk2 holds 600, the default, and still keeps it, because the default is a mark on stop
    // lines only.
    net.fixIntensities();
    QCOMPARE(intensity(stop), 0);
    QCOMPARE(intensity(walk1), 1);
    QCOMPARE(intensity(walk2), 600);
    QCOMPARE(track->portion(), 40);
    QCOMPARE(crossing->portion(), 100);
}

void TestKovraBalance::laterStepsSeePortionsSetEarlier()
{
    // b2 comes first and, fed by nothing signalised, sets the portions of
    // every edge into t and u; b1 then hands its inflow on along b1 -> t
    // with the portion b2 gave that edge (0: t gets nothing), not with the
    // 50 it had when balancing began.
    KovraNet net;
    KovraNode* s0 = addNode(&net, 1, stopline, 500);
    // Has to come before b1: in the other order b1 would still find the 50 on its edge and hand
    // 500 * 50% = 250 to t.
    KovraNode* b2 = addNode(&net, 2, bottleneck);
    KovraNode* b1 = addNode(&net, 3, bottleneck);
    KovraNode* t = addNode(&net, 4, stopline, 0);
    KovraNode* u = addNode(&net, 5, stopline, 400);
    addEdge(&net, s0, b1, 100);
    KovraEdge* b1ToT = addEdge(&net, b1, t, 50);
    KovraEdge* b2ToT = addEdge(&net, b2, t, 50);
    KovraEdge* b2ToU = addEdge(&net, b2, u, 50);
    // For b2 the sum is 0 + 400, so the two edges into t get 0 and the one into u gets 100.
    net.fixIntensities();
    QCOMPARE(b1ToT->portion(), 0);
    QCOMPARE(b2ToT->portion(), 0);
    QCOMPARE(b2ToU->portion(), 100);
    QCOMPARE(intensity(t), 0);
    QCOMPARE(intensity(b1), 500);
    QCOMPARE(intensity(b2), 400);
    QCOMPARE(intensity(u), 400);
}

// Creates a QCoreApplication but no GUI application for the tests.
QTEST_GUILESS_MAIN(TestKovraBalance)
#include "tst_kovrabalance.moc"
