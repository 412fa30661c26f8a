/*
 * Checks the net as the owner of the model: its defaults, the look-up of nodes by id and the
 * deletion of what it holds. Objects are known to the net in two ways, as QObject children and as
 * entries in its registry. clear() is tested on objects that are both, the destructor also on
 * children that were never registered. A look-up tries the node registry first and then the stop
 * line alias, and several tests depend on that order.
 */
#include "kovracrossroad.h"
#include "kovranet.h"
#include "kovranode.h"
#include "kovraregistry_p.h"
#include "kovraroute.h"
#include "kovratestbuilder.h"

#include <QDateTime>
#include <QPointer>
#include <QRegularExpression>
#include <QtTest>

using KovraTest::addEdge;
using KovraTest::addNode;

class TestKovraNet : public QObject
{
    Q_OBJECT

private slots:
    void newNetHasDefaults();
    void nameIsUtcSecondsAtConstruction();
    void settingsSurviveClear();
    void nodeLookup_data();
    void nodeLookup();
    void nodeOfSeveralIsMostRecent();
    void aliasIsFollowedByNodeOnly();
    void clearDeletesEveryRegisteredObject();
    void clearDeletesSharedPointerOnce();
    void destructorDeletesUnregisteredChildren();
};

void TestKovraNet::newNetHasDefaults()
{
    KovraNet net;
    QVERIFY(net.errorString().isEmpty());
    QCOMPARE(net.defaultCapacity(), 1800);
    QCOMPARE(net.defaultIntensity(), 600);
    QCOMPARE(net.cycleTime(), 100);
    for (int id : {0, 1, 7, -1}) {
        // Looking up an unknown id gives null or an empty list, also for 0 and negative ids.
        QVERIFY(!net.node(id));
        QVERIFY(net.nodes(id).isEmpty());
    }
}

void TestKovraNet::nameIsUtcSecondsAtConstruction()
{
    // The clock is read before and after construction because a second may tick over in between;
    // the name has to fall within the two readings.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    KovraNet net;
    const qint64 after = QDateTime::currentSecsSinceEpoch();

    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^m-([1-9][0-9]*)$")).match(net.name());
    QVERIFY2(match.hasMatch(), qPrintable(net.name()));
    const qint64 seconds = match.captured(1).toLongLong();
    QVERIFY(seconds >= before && seconds <= after);
}

void TestKovraNet::settingsSurviveClear()
{
    KovraNet net;
    net.setName(QString());
    QCOMPARE(net.name(), QString());
    net.setName(QStringLiteral("centre"));
    net.setDefaultIntensity(450);
    // Gives clear() something to delete, so that the settings are checked after a real clearing.
    addNode(&net, 3);
    net.clear();
    QCOMPARE(net.name(), QStringLiteral("centre"));
    QCOMPARE(net.defaultIntensity(), 450);
    QCOMPARE(net.defaultCapacity(), 1800);
    QCOMPARE(net.cycleTime(), 100);
    QVERIFY(!net.node(3));
}

void TestKovraNet::nodeLookup_data()
{
    QTest::addColumn<int>("lookup");
    QTest::addColumn<QString>("expected"); // id of the node found, empty for none

    // Nodes: n5 under 5, n0 under 0; aliases 12 -> 5, 13 -> 99 (nothing
    // under 99), 5 -> 0 (5 has a node of its own, so the alias is not used).
    QTest::newRow("alias to a node") << 12 << "n5";
    // An alias may point to an id without a node; the look-up then finds nothing.
    QTest::newRow("alias to nothing") << 13 << "";
    QTest::newRow("own node wins over alias") << 5 << "n5";
    // stoplineAlias() gives 0 for an id without an alias, and 0 is also a valid node id. The
    // look-up must not take that 0 as a target, or it would return n0 here.
    QTest::newRow("no node, no alias, although 0 has one") << 42 << "";
    QTest::newRow("node under 0") << 0 << "n0";
}

void TestKovraNet::nodeLookup()
{
    QFETCH(int, lookup);
    QFETCH(QString, expected);

    KovraNet net;
    addNode(&net, 5);
    addNode(&net, 0);
    KovraRegistry* registry = KovraRegistry::of(&net);
    registry->setStoplineAlias(12, 5);
    registry->setStoplineAlias(13, 99);
    registry->setStoplineAlias(5, 0);

    KovraNode* found = net.node(lookup);
    QCOMPARE(found ? found->id() : QString(), expected);
}

void TestKovraNet::nodeOfSeveralIsMostRecent()
{
    KovraNet net;
    KovraNode* a = addNode(&net, 7);
    KovraNode* b = addNode(&net, 7);
    // Neighbouring ids on both sides of 7 show that the look-up keeps to the one key.
    addNode(&net, 6);
    addNode(&net, 8);
    QCOMPARE(net.node(7), b);
    // The newest node comes first, the same one that node() picks.
    QCOMPARE(net.nodes(7), (QList<KovraNode*>{b, a}));
}

void TestKovraNet::aliasIsFollowedByNodeOnly()
{
    KovraNet net;
    KovraNode* c = addNode(&net, 5);
    KovraRegistry::of(&net)->setStoplineAlias(12, 5);
    QCOMPARE(net.node(12), c);
    // nodes() reads the entries under the id itself and does not follow the alias.
    QVERIFY(net.nodes(12).isEmpty());

    // A null entry falls through to the alias like a missing one.
    KovraRegistry::of(&net)->insertNode(12, nullptr);
    QCOMPARE(net.node(12), c);
}

void TestKovraNet::clearDeletesEveryRegisteredObject()
{
    KovraNet net;
    // Clearing before anything was added must do no harm.
    net.clear(); // an empty net stays empty

    KovraRegistry* registry = KovraRegistry::of(&net);
    // A QPointer turns null when its object is destroyed, so the checks below can tell deleted
    // objects from ones merely dropped from the registry.
    QPointer<KovraNode> a = addNode(&net, 1);
    QPointer<KovraNode> b = addNode(&net, 2);
    // Null entries, here and among the crossroads, must be passed over by clear().
    registry->insertNode(3, nullptr);
    QPointer<KovraEdge> edge = addEdge(&net, a, b, 100);
    registry->insertEdge(10, edge);
    QPointer<KovraEdge> split = addEdge(&net, b, a, 100);
    // Split edges are registered without an id, in a list of their own that clear() has to empty
    // as well.
    registry->appendSplitEdge(split);
    QPointer<KovraCrossroad> crossroad = new KovraCrossroad(&net);
    registry->insertCrossroad(4, crossroad);
    registry->insertCrossroad(5, nullptr);
    QPointer<KovraRoute> route = new KovraRoute(3, 40, &net);
    registry->appendRoute(route);
    registry->setStoplineAlias(20, 1);

    net.clear();

    QVERIFY(!a && !b && !edge && !split && !crossroad && !route);
    QCOMPARE(registry->objectCount(), 0);
    // 0 means that there is no alias, so the aliases go along with the objects.
    QCOMPARE(registry->stoplineAlias(20), 0);
    QVERIFY(!net.node(1));
    QVERIFY(!net.node(20));
    // The objects were children of the net too, so an empty list shows that none was left alive
    // outside the registry.
    QVERIFY(net.children().isEmpty());
}

void TestKovraNet::clearDeletesSharedPointerOnce()
{
    // The same node under two ids must not be deleted twice.
    KovraNet net;
    QPointer<KovraNode> node = addNode(&net, 1);
    KovraRegistry::of(&net)->insertNode(2, node);
    net.clear();
    QVERIFY(!node);
}

void TestKovraNet::destructorDeletesUnregisteredChildren()
{
    // Made on the heap so that the test can destroy the net and still look at the pointers
    // afterwards.
    auto* net = new KovraNet;
    QPointer<KovraNode> registered = addNode(net, 1);
    QPointer<KovraNode> loose = new KovraNode(net);
    QPointer<KovraEdge> looseEdge = new KovraEdge(net);
    delete net;
    QVERIFY(!registered);
    QVERIFY(!loose);
    QVERIFY(!looseEdge);
}

QTEST_GUILESS_MAIN(TestKovraNet)
#include "tst_kovranet.moc"
