/*
 * Runs a long random series of changes on two id maps and on Qt's maps side by side and compares
 * them after every step. One pair keeps repeated keys, the other replaces them. Walks are mixed in
 * at random, so they meet the maps in many states between changes. The seed of a row is fixed, so
 * a failure repeats on the next run.
 */
#include "kovraidmap_p.h"

#include <QMap>
#include <QMultiMap>
#include <QRandomGenerator>
#include <QtTest>

using Kovra::IdMap;

namespace {

// A template so that the same loop reads both kinds of map. Comparing the lists checks the order
// of the entries too, including that of equal keys.
template<typename Map>
QList<QPair<int, int>> walk(const Map& map)
{
    QList<QPair<int, int>> entries;
    for (auto it = map.begin(); it != map.end(); ++it)
        entries.append(qMakePair(it.key(), it.value()));
    return entries;
}

} // namespace

// The id maps behave as QMultiMap (insertMulti) and QMap (insert) do: the
// same walks, look-ups and removals, however walks, look-ups and changes
// interleave.
class TestKovraIdMap : public QObject
{
    Q_OBJECT

private slots:
    void followsTheQtMaps_data();
    void followsTheQtMaps();
};

void TestKovraIdMap::followsTheQtMaps_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("keyRange");
    // Keys run from -4 to 3 here, so 3000 steps pile many values on each key; with the range of
    // 100000 most keys come up once.
    QTest::newRow("few keys, many repeats") << 1u << 8;
    QTest::newRow("some repeats") << 2u << 200;
    QTest::newRow("mostly distinct") << 3u << 100000;
}

void TestKovraIdMap::followsTheQtMaps()
{
    QFETCH(quint32, seed);
    QFETCH(int, keyRange);
    QRandomGenerator random(seed);
    IdMap<int> multi;
    IdMap<int> single;
    QMultiMap<int, int> multiExpected;
    QMap<int, int> singleExpected;
    for (int step = 0; step < 3000; ++step) {
        // Shifting by half the range brings in negative keys, which must sort before zero.
        const int key = int(random.bounded(quint32(keyRange))) - keyRange / 2;
        // Only 50 different values, so removing one often hits several keys at once.
        const int value = int(random.bounded(50u));
        switch (random.bounded(10u)) {
        case 0: // remove a value everywhere
            multi.removeValue(value);
            // erase() returns the entry after the removed one, so the iterator moves on by itself
            // in that case and must be stepped by hand otherwise.
            for (auto it = multiExpected.begin(); it != multiExpected.end();)
                it = it.value() == value ? multiExpected.erase(it) : it + 1;
            single.removeValue(value);
            for (auto it = singleExpected.begin(); it != singleExpected.end();)
                it = it.value() == value ? singleExpected.erase(it) : it + 1;
            break;
        case 1: // walk
            QCOMPARE(walk(multi), walk(multiExpected));
            QCOMPARE(walk(single), walk(singleExpected));
            break;
        default:
            // Both maps get the same key and value: the multi map adds a further entry under a
            // known key, the single map overwrites it.
            multi.insertMulti(key, value);
            multiExpected.insert(key, value);
            single.insert(key, value);
            singleExpected.insert(key, value);
            break;
        }
        // The look-ups use the key drawn for this step even if the step removed a value or walked,
        // so absent keys are tried as well. Values are 0 to 49, so -1 can only mean that nothing
        // was found.
        QCOMPARE(multi.values(key), multiExpected.values(key));
        QCOMPARE(multi.value(key, -1), multiExpected.value(key, -1));
        QCOMPARE(multi.contains(key), multiExpected.contains(key));
        QCOMPARE(single.value(key, -1), singleExpected.value(key, -1));
        QCOMPARE(multi.size(), multiExpected.size());
        QCOMPARE(single.size(), singleExpected.size());
    }
    QCOMPARE(walk(multi), walk(multiExpected));
    multi.clear();
    // An emptied map must also answer look-ups and walks as empty, not just report size 0.
    QCOMPARE(multi.size(), 0);
    QVERIFY(!multi.contains(0));
    QVERIFY(multi.begin() == multi.end());
}

QTEST_GUILESS_MAIN(TestKovraIdMap)
#include "tst_kovraidmap.moc"
