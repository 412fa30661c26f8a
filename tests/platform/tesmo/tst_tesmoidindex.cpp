// The network's id index against a plain map, through long random runs of
// entering and removing objects: every id must stay findable after the
// entries around it moved.

#include <tesmoidindex_p.h>

#include <QMap>
#include <QtTest>

#include <limits>
#include <random>

using Tesmo::IdIndex;
using Tesmo::NetObject;

class TestIdIndex : public QObject
{
    Q_OBJECT

private slots:
    void behavesLikeAMap_data();
    void behavesLikeAMap();
    void removesOnlyItsOwnEntry_data();
    void removesOnlyItsOwnEntry();
};

// Fake objects: only their addresses are used.
static NetObject* object(int i)
{
    return reinterpret_cast<NetObject*>(quintptr(16 * (i + 1)));
}

void TestIdIndex::behavesLikeAMap_data()
{
    QTest::addColumn<int>("idRange");
    QTest::addColumn<int>("reserved");

    // Few ids: long runs of occupied slots, removals in their middle. Many
    // ids: growth. Ids counting up, as in a network file, or spread over
    // the whole int range, negative ones included.
    QTest::newRow("nearly full") << 11 << 0;
    QTest::newRow("crowded") << 64 << 0;
    QTest::newRow("growing") << 20000 << 0;
    QTest::newRow("reserved") << 20000 << 30000;
    QTest::newRow("whole int range") << 0 << 0;
}

void TestIdIndex::behavesLikeAMap()
{
    QFETCH(int, idRange);
    QFETCH(int, reserved);

    std::mt19937 random(1234);
    IdIndex index;
    index.reserve(reserved);
    QMap<int, NetObject*> expected;
    for (int step = 0; step < 30000; ++step) {
        const int id = idRange ? int(random() % quint32(idRange)) - idRange / 4 : int(random());
        if (random() % 3) {
            NetObject* wanted = object(step);
            const auto it = expected.constFind(id);
            QCOMPARE(index.insert(id, wanted), it == expected.constEnd() ? wanted : it.value());
            if (it == expected.constEnd())
                expected.insert(id, wanted);
        } else {
            QCOMPARE(index.remove(id, expected.value(id)), expected.contains(id));
            expected.remove(id);
        }
        if (step % 499 == 0 || (idRange > 0 && idRange < 100)) {
            QCOMPARE(index.count(), expected.size());
            for (auto it = expected.cbegin(); it != expected.cend(); ++it)
                QCOMPARE(index.value(it.key()), it.value());
            if (!expected.isEmpty())
                QCOMPARE(index.largestId(), expected.lastKey());
        }
    }
    index.clear();
    QVERIFY(index.isEmpty());
    QCOMPARE(index.value(expected.isEmpty() ? 0 : expected.firstKey()), static_cast<NetObject*>(nullptr));
}

void TestIdIndex::removesOnlyItsOwnEntry_data()
{
    QTest::addColumn<int>("id");
    QTest::newRow("an id") << 7;
    // The lowest int is an id like any other, although the table marks its
    // free slots with it.
    QTest::newRow("the lowest id") << std::numeric_limits<int>::min();
}

void TestIdIndex::removesOnlyItsOwnEntry()
{
    QFETCH(int, id);
    IdIndex index;
    QCOMPARE(index.value(id), static_cast<NetObject*>(nullptr));
    index.insert(id, object(1));
    index.insert(9, object(3));
    QCOMPARE(index.insert(id, object(4)), object(1));
    QCOMPARE(index.count(), 2);
    QCOMPARE(index.largestId(), 9);
    // An object that took the id after another held it does not lose it
    // when the earlier one dies.
    QVERIFY(!index.remove(id, object(2)));
    QCOMPARE(index.value(id), object(1));
    QVERIFY(index.remove(id, object(1)));
    QCOMPARE(index.value(id), static_cast<NetObject*>(nullptr));
    QVERIFY(!index.remove(id, object(1)));
    QCOMPARE(index.count(), 1);
    QCOMPARE(index.value(9), object(3));
}

QTEST_APPLESS_MAIN(TestIdIndex)
#include "tst_tesmoidindex.moc"
