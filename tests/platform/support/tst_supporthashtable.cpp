// The shared hash table against a plain map, through long random runs of
// setting, overwriting and removing entries: every key must stay findable
// after the entries around it moved. Keys are pairs whose first half marks
// free slots, as the flow walk uses them.

#include <supporthashtable.h>

#include <QMap>
#include <QPair>
#include <QtTest>

#include <random>

namespace {

using Key = QPair<int, int>;

struct PairKeys
{
    static quint64 hash(const Key& key)
    {
        return quint64(quint32(key.first)) ^ (quint64(quint32(key.second)) * 0xC2B2AE3D27D4EB4Full);
    }
    static bool isFree(const Key& key, int) { return key.first == 0; }
};

using Table = Support::HashTable<Key, int, PairKeys>;

} // namespace

class TestSupportHashTable : public QObject
{
    Q_OBJECT

private slots:
    void behavesLikeAMap_data();
    void behavesLikeAMap();
    void insertKeepsTheFirstValue();
};

void TestSupportHashTable::behavesLikeAMap_data()
{
    QTest::addColumn<int>("keyRange");
    QTest::addColumn<int>("reserved");

    // Few keys: long runs of occupied slots, removals in their middle and
    // across the end of the block. Many keys: growth, or none after
    // reserve().
    QTest::newRow("crowded") << 12 << 0;
    QTest::newRow("growing") << 40000 << 0;
    QTest::newRow("reserved") << 40000 << 40000;
}

void TestSupportHashTable::behavesLikeAMap()
{
    QFETCH(int, keyRange);
    QFETCH(int, reserved);

    std::mt19937 random(4321);
    Table table;
    table.reserve(reserved);
    QMap<Key, int> expected;
    for (int step = 0; step < 40000; ++step) {
        const Key key(1 + int(random() % quint32(keyRange)), int(random() % 3) - 1);
        const int choice = int(random() % 4);
        if (choice < 3) {
            table.set(key, step);
            expected.insert(key, step);
        } else {
            QCOMPARE(table.remove(key), expected.remove(key) > 0);
        }
        if (step % 997 == 0 || keyRange < 100) {
            QCOMPARE(table.count(), expected.size());
            for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
                const int* value = table.find(it.key());
                QVERIFY(value);
                QCOMPARE(*value, it.value());
            }
            QVERIFY(!table.find(Key(keyRange + 1, 0)));
        }
    }

    QMap<Key, int> visited;
    table.forEach([&visited](const Key& key, int value) { visited.insert(key, value); });
    QCOMPARE(visited, expected);

    // Emptied, the table finds none of its keys and takes new ones; its
    // block is wiped or let go, by how full it was.
    table.empty();
    QVERIFY(table.isEmpty());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QVERIFY(!table.find(it.key()));
    for (int i = 1; i <= 3; ++i)
        table.set(Key(i, 7), i);
    table.empty();
    QVERIFY(!table.find(Key(2, 7)));
    table.set(Key(2, 7), 5);
    QCOMPARE(table.count(), 1);
    QCOMPARE(*table.find(Key(2, 7)), 5);

    table.clear();
    QVERIFY(table.isEmpty());
    QVERIFY(!table.find(Key(1, 0)));
}

void TestSupportHashTable::insertKeepsTheFirstValue()
{
    Table table;
    bool inserted = false;
    QCOMPARE(*table.insert(Key(5, 1), 10, &inserted), 10);
    QVERIFY(inserted);
    QCOMPARE(*table.insert(Key(5, 1), 20, &inserted), 10);
    QVERIFY(!inserted);
    table.set(Key(5, 1), 30);
    QCOMPARE(*table.find(Key(5, 1)), 30);
    QCOMPARE(table.count(), 1);
}

QTEST_APPLESS_MAIN(TestSupportHashTable)
#include "tst_supporthashtable.moc"
