#include "kovraarith_p.h"
#include "flowoutlets.h"
#include "flowwalk.h"
#include "kovraflow.h"
#include "kovranet.h"
#include "kovranode.h"
#include "kovratestbuilder.h"

#include <QRandomGenerator>
#include <QtTest>

using KovraTest::addEdge;
using KovraTest::addNode;
using KovraTest::intensity;

namespace {

// The propagation written as the plain recursion, for graphs on which it ends.
void recursiveReference(KovraNode* node, int amount)
{
    if (!node || amount == 0)
        return;
    node->setAvgIntensity(Kovra::add32(node->avgIntensity(nullptr), amount));
    const QList<KovraEdge*> edges = node->targetEdges();
    for (KovraEdge* edge : edges)
        recursiveReference(edge->target(), Kovra::share32(amount, edge->portion()));
}

QList<int> intensities(const QList<KovraNode*>& nodes)
{
    QList<int> result;
    for (KovraNode* node : nodes)
        result.append(intensity(node));
    return result;
}

void resetIntensities(const QList<KovraNode*>& nodes)
{
    for (KovraNode* node : nodes)
        node->setAvgIntensity(0);
}

// Nodes 1..count.
QList<KovraNode*> addNodes(KovraNet* net, int count)
{
    QList<KovraNode*> nodes;
    for (int i = 1; i <= count; ++i)
        nodes.append(addNode(net, i));
    return nodes;
}

} // namespace

class TestKovraFlow : public QObject
{
    Q_OBJECT

private slots:
    void sharesFlowDownstream();
    void pathsAddUp();
    void nothingToPropagate();
    void zeroShareStopsBranch();
    void negativeAmounts();
    void ringOfFullPortionsEnds_data();
    void ringOfFullPortionsEnds();
    void shrinkingCycleMatchesRecursion();
    void randomGraphsMatchRecursion();
    void inputsShareOutlets();
    void longCorridor();
};

void TestKovraFlow::sharesFlowDownstream()
{
    KovraNet net;
    const QList<KovraNode*> n = addNodes(&net, 4); // A B C D
    addEdge(&net, n[0], n[1], 60);
    addEdge(&net, n[0], n[2], 40);
    addEdge(&net, n[1], n[3], 100);
    propagateIntensity(n[0], 1000);
    QCOMPARE(intensities(n), (QList<int>{1000, 600, 400, 600}));

    // A second input adds to what is there.
    propagateIntensity(n[1], 10);
    QCOMPARE(intensities(n), (QList<int>{1000, 610, 400, 610}));
}

void TestKovraFlow::pathsAddUp()
{
    KovraNet net;
    const QList<KovraNode*> n = addNodes(&net, 4);
    addEdge(&net, n[0], n[1], 60);
    addEdge(&net, n[0], n[2], 40);
    addEdge(&net, n[1], n[3], 33);
    addEdge(&net, n[2], n[3], 50);
    propagateIntensity(n[0], 1000);
    QCOMPARE(intensity(n[3]), 198 + 200);
}

void TestKovraFlow::nothingToPropagate()
{
    KovraNet net;
    const QList<KovraNode*> n = addNodes(&net, 2);
    n[0]->setAvgIntensity(7);
    addEdge(&net, n[0], n[1], 100);
    propagateIntensity(n[0], 0);
    propagateIntensity(nullptr, 5);
    QCOMPARE(intensities(n), (QList<int>{7, 0}));
}

void TestKovraFlow::zeroShareStopsBranch()
{
    KovraNet net;
    const QList<KovraNode*> n = addNodes(&net, 5);
    addEdge(&net, n[0], n[1], 0);   // passes nothing on
    addEdge(&net, n[1], n[2], 100); // so nothing reaches here
    addEdge(&net, n[0], n[3], 5);   // 99 * 5 / 100 = 4
    addEdge(&net, n[3], n[4], 20);  // 4 * 20 / 100 = 0
    addEdge(&net, n[0], nullptr, 100);
    propagateIntensity(n[0], 99);
    QCOMPARE(intensities(n), (QList<int>{99, 0, 0, 4, 0}));
}

void TestKovraFlow::negativeAmounts()
{
    KovraNet net;
    const QList<KovraNode*> n = addNodes(&net, 3);
    addEdge(&net, n[0], n[1], 50);
    addEdge(&net, n[1], n[2], 50);
    propagateIntensity(n[0], -7);
    QCOMPARE(intensities(n), (QList<int>{-7, -3, -1}));
}

void TestKovraFlow::ringOfFullPortionsEnds_data()
{
    QTest::addColumn<int>("portion");
    QTest::addColumn<QList<int>>("expected"); // entry X, ring A B C, exit E

    QTest::newRow("portion 100") << 100 << QList<int>{1000, 1000, 1000, 1000, 1000};
    QTest::newRow("portion -100 alternates sign") << -100 << QList<int>{1000, -1000, 1000, -1000, 1000};
    QTest::newRow("growing portion") << 150 << QList<int>{1000, 1500, 2250, 3375, 5062};
}

void TestKovraFlow::ringOfFullPortionsEnds()
{
    QFETCH(int, portion);
    QFETCH(QList<int>, expected);

    // X -> A -> B -> C -> E, and C -> A closes the ring. Without the closing
    // edge the recursion ends by itself; with it, it would go round forever.
    KovraNet net;
    const QList<KovraNode*> n = addNodes(&net, 5);
    for (int i = 0; i < 4; ++i)
        addEdge(&net, n[i], n[i + 1], portion);
    propagateIntensity(n[0], 1000);
    const QList<int> open = intensities(n);
    QCOMPARE(open, expected);

    resetIntensities(n);
    addEdge(&net, n[3], n[1], portion);
    propagateIntensity(n[0], 1000);
    QCOMPARE(intensities(n), open);

    // A loop on one node is a ring too.
    KovraNode* loop = addNode(&net, 9);
    addEdge(&net, loop, loop, portion);
    propagateIntensity(loop, 1000);
    QCOMPARE(intensity(loop), 1000);
}

void TestKovraFlow::shrinkingCycleMatchesRecursion()
{
    // A ring at portion 50 with a second way round and an exit: the shares
    // halve on every round until they reach 0, and every round counts.
    KovraNet net;
    const QList<KovraNode*> n = addNodes(&net, 5);
    addEdge(&net, n[0], n[1], 50);
    addEdge(&net, n[1], n[2], 50);
    addEdge(&net, n[2], n[0], 50);
    addEdge(&net, n[1], n[0], 100); // back at once, at full strength
    addEdge(&net, n[2], n[3], 30);
    addEdge(&net, n[3], n[4], -100);

    recursiveReference(n[0], 1000);
    const QList<int> expected = intensities(n);
    resetIntensities(n);
    propagateIntensity(n[0], 1000);
    QCOMPARE(intensities(n), expected);
    QVERIFY(intensity(n[0]) > 1000); // the cycle did feed back
}

void TestKovraFlow::randomGraphsMatchRecursion()
{
    // Small graphs full of cycles whose portions are below 100 in size, so
    // that the plain recursion ends; the unrolled walk must agree exactly.
    const int portions[] = {0, 10, 25, 33, 50, 60, -50, 100};
    QRandomGenerator random(20240611);
    for (int round = 0; round < 300; ++round) {
        KovraNet net;
        const QList<KovraNode*> n = addNodes(&net, 2 + random.bounded(6));
        const int edgeCount = random.bounded(2 * n.size());
        for (int i = 0; i < edgeCount; ++i) {
            KovraNode* from = n.at(random.bounded(n.size()));
            KovraNode* to = n.at(random.bounded(n.size()));
            // Full portions only forward, so every cycle shrinks.
            int portion = portions[random.bounded(8)];
            if (portion == 100 && from->tesmoid() >= to->tesmoid())
                portion = 60;
            addEdge(&net, from, to, portion);
        }
        const int amount = random.bounded(-1000, 1001);
        KovraNode* start = n.at(random.bounded(n.size()));

        recursiveReference(start, amount);
        const QList<int> expected = intensities(n);
        resetIntensities(n);
        propagateIntensity(start, amount);
        QCOMPARE(intensities(n), expected);
    }
}

void TestKovraFlow::inputsShareOutlets()
{
    // The import sends every input flow through one set of outlets. Each
    // walk must leave the set as it found it (no node left standing on a
    // path), or the next input would be cut short at a cycle.
    const int portions[] = {0, 10, 25, 33, 50, 60, -50, 100};
    QRandomGenerator random(20261225);
    for (int round = 0; round < 200; ++round) {
        KovraNet net;
        const QList<KovraNode*> n = addNodes(&net, 2 + random.bounded(6));
        const int edgeCount = random.bounded(3 * n.size());
        for (int i = 0; i < edgeCount; ++i) {
            KovraNode* from = n.at(random.bounded(n.size()));
            KovraNode* to = n.at(random.bounded(n.size()));
            int portion = portions[random.bounded(8)];
            if (portion == 100 && from->tesmoid() >= to->tesmoid())
                portion = 60;
            addEdge(&net, from, to, portion);
        }
        QList<QPair<KovraNode*, int>> inputs;
        for (int i = 0; i < 4; ++i)
            inputs.append(qMakePair(n.at(random.bounded(n.size())), int(random.bounded(-1000, 1001))));

        for (const auto& input : qAsConst(inputs))
            recursiveReference(input.first, input.second);
        const QList<int> expected = intensities(n);
        resetIntensities(n);
        // One set of outlets and one walk for all inputs, as the import
        // propagates them: nothing of one propagation may leak into the next.
        Kovra::FlowOutlets outlets;
        Kovra::FlowWalk walk;
        for (const auto& input : qAsConst(inputs))
            propagateIntensity(input.first, input.second, &outlets, &walk);
        QCOMPARE(intensities(n), expected);
    }
}

void TestKovraFlow::longCorridor()
{
    // Far deeper than the call stack would allow for a recursion.
    const int length = 20000;
    KovraNet net;
    const QList<KovraNode*> n = addNodes(&net, length);
    for (int i = 0; i + 1 < length; ++i)
        addEdge(&net, n[i], n[i + 1], 100);
    propagateIntensity(n.first(), 500);
    QCOMPARE(intensity(n.first()), 500);
    QCOMPARE(intensity(n.last()), 500);

    // Closed into one long ring, every node still gets the flow once.
    addEdge(&net, n.last(), n.first(), 100);
    resetIntensities(n);
    propagateIntensity(n.first(), 500);
    for (KovraNode* node : n)
        QCOMPARE(intensity(node), 500);
}

QTEST_GUILESS_MAIN(TestKovraFlow)
#include "tst_kovraflow.moc"
