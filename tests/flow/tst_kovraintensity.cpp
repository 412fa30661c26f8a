#include "kovranet.h"
#include "kovranode.h"
#include "kovraregistry_p.h"
#include "kovratestbuilder.h"

#include <QtTest>

using KovraTest::addNode;
using KovraTest::intensity;

// (road-network object id, intensity) in call order
using Calls = QList<QPair<int, int>>;

class TestKovraIntensity : public QObject
{
    Q_OBJECT

private slots:
    void setIntensity_data();
    void setIntensity();
};

void TestKovraIntensity::setIntensity_data()
{
    QTest::addColumn<Calls>("calls");
    QTest::addColumn<int>("owner");                    // intensity of the node under 5
    QTest::addColumn<int>("other");                    // intensity of the node under 0

    // Stop line 5 owns a node (at 50 before the calls); 7 and 9 share it
    // through aliases, 13 is aliased to a stop line without node, 0 has a
    // node of its own (at 80).
    QTest::newRow("own node is replaced") << Calls{{5, 300}} << 300 << 80;
    QTest::newRow("shared stop lines add up after the owner")
        << Calls{{5, 100}, {7, 200}, {9, 150}} << 450 << 80;
    QTest::newRow("the owner last replaces what they added")
        << Calls{{7, 200}, {9, 150}, {5, 100}} << 100 << 80;
    QTest::newRow("alias adds to the current value") << Calls{{7, -20}} << 30 << 80;
    QTest::newRow("unknown id changes nothing") << Calls{{42, 999}} << 50 << 80;
    QTest::newRow("alias to a stop line without node") << Calls{{13, 999}} << 50 << 80;
    QTest::newRow("node under 0 only for 0") << Calls{{0, 5}, {44, 999}} << 50 << 5;
}

void TestKovraIntensity::setIntensity()
{
    QFETCH(Calls, calls);
    QFETCH(int, owner);
    QFETCH(int, other);

    KovraNet net;
    KovraNode* ownerNode = addNode(&net, 5, QStringLiteral("stopline"), 50);
    KovraNode* otherNode = addNode(&net, 0, QStringLiteral("stopline"), 80);
    KovraRegistry* registry = KovraRegistry::of(&net);
    registry->setStoplineAlias(7, 5);
    registry->setStoplineAlias(9, 5);
    registry->setStoplineAlias(13, 6);

    for (const auto& call : qAsConst(calls))
        net.setIntensity(call.first, call.second);
    QCOMPARE(intensity(ownerNode), owner);
    QCOMPARE(intensity(otherNode), other);
}

QTEST_GUILESS_MAIN(TestKovraIntensity)
#include "tst_kovraintensity.moc"
