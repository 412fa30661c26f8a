/*
 * Checks what a crossroad reports about its signal program: the names of the groups that control
 * an object and the phases in which that object is green. The tests fill a crossroad through the
 * KovraTest helpers and then read it through its public methods. Objects are told apart by id
 * alone, so several tests add a second object, 18, whose data must not show up in the answers for
 * 17.
 */
#include "kovracrossroad.h"
#include "kovranet.h"
#include "kovratestbuilder.h"

#include <QJsonArray>
#include <QtTest>

using KovraTest::addGreen;
using KovraTest::addPhases;

namespace {

// (signal group number, stop line or crosswalk id)
using Groups = QList<QPair<int, int>>;

} // namespace

class TestKovraCrossroad : public QObject
{
    Q_OBJECT

private slots:
    void newCrossroad();
    void stoplineName_data();
    void stoplineName();
    void greenPhases_data();
    void greenPhases();
    void additionalGreensIgnoreTheObject();
};

void TestKovraCrossroad::newCrossroad()
{
    // The net is declared first so that it is destroyed last. The crossroad is its child but lives
    // on the stack, and a net destroyed earlier would try to delete it.
    KovraNet net;
    KovraCrossroad crossroad(&net);
    const KovraTest::CrossroadFields d = KovraTest::fields(&crossroad);
    QCOMPARE(crossroad.parent(), static_cast<QObject*>(&net));
    QCOMPARE(crossroad.cycleTime(), 100);
    QCOMPARE(crossroad.phaseCount(), 0);
    // With no phases the answer is an empty array, and an unknown object id is no error.
    QCOMPARE(crossroad.greenPhases(17), QJsonArray());
    QCOMPARE(crossroad.additionalGreens(17), QJsonArray());
    QCOMPARE(crossroad.stoplineName(17), QString());
    QVERIFY(crossroad.id().isEmpty());
    QCOMPARE(d.pedestrianSpeed, 5);
    QCOMPARE(d.vehicleSpeed, 36);
    QCOMPARE(d.offset, 0);
    QCOMPARE(d.position, QPoint(0, 0));

    // A crossroad can also be made without a net; its cycle time is then 100 too.
    KovraCrossroad orphan;
    QCOMPARE(orphan.cycleTime(), 100);
}

void TestKovraCrossroad::stoplineName_data()
{
    QTest::addColumn<Groups>("groups");
    QTest::addColumn<int>("objectId");
    QTest::addColumn<QString>("name");

    // Groups are ordered as numbers, not as text: "sg12" would sort before "sg3" as a string.
    QTest::newRow("ascending group numbers") << Groups{{12, 17}, {3, 17}, {5, 18}} << 17 << "sg3,sg12";
    QTest::newRow("group reached twice is named once") << Groups{{4, 17}, {4, 17}, {2, 17}} << 17 << "sg2,sg4";
    // The two pairs for group 4 are parted by one for another object, so comparing a pair only
    // with the one before it could miss the repeat.
    QTest::newRow("another object's pair between the two") << Groups{{4, 17}, {4, 18}, {4, 17}, {6, 17}} << 17
                                                             << "sg4,sg6";
    QTest::newRow("negative group number") << Groups{{-1, 17}, {0, 17}} << 17 << "sg-1,sg0";
    QTest::newRow("uncontrolled object") << Groups{{4, 18}} << 17 << "";
    // The pair is the wrong way round on purpose: 17 is the group here and 4 the object, so
    // nothing controls object 17.
    QTest::newRow("group number is not an object id") << Groups{{17, 4}} << 17 << "";
}

void TestKovraCrossroad::stoplineName()
{
    QFETCH(Groups, groups);
    QFETCH(int, objectId);
    QFETCH(QString, name);

    KovraCrossroad crossroad;
    for (const auto& pair : qAsConst(groups))
        KovraTest::addSignalGroup(&crossroad, pair.first, pair.second);
    QCOMPARE(crossroad.stoplineName(objectId), name);
}

void TestKovraCrossroad::greenPhases_data()
{
    QTest::addColumn<int>("phases");
    QTest::addColumn<QList<int>>("green"); // phase numbers green for object 17
    QTest::addColumn<QJsonArray>("expected");

    QTest::newRow("green in 1 and 3 of 4") << 4 << QList<int>{3, 1} << QJsonArray{true, false, true, false};
    // The result has one entry per phase in phase order, whatever the order or number of the green
    // entries: 1, 3, 1 over four phases still gives true, false, true, false.
    QTest::newRow("a duplicate entry changes nothing") << 4 << QList<int>{1, 3, 1} << QJsonArray{true, false, true, false};
    QTest::newRow("never green") << 3 << QList<int>{} << QJsonArray{false, false, false};
    // A green entry for phase 1 exists here, but the length of the result follows the phases, so
    // it stays empty.
    QTest::newRow("no phases") << 0 << QList<int>{1} << QJsonArray{};
}

void TestKovraCrossroad::greenPhases()
{
    QFETCH(int, phases);
    QFETCH(QList<int>, green);
    QFETCH(QJsonArray, expected);

    KovraCrossroad crossroad;
    addPhases(&crossroad, phases);
    for (int number : qAsConst(green))
        addGreen(&crossroad, 17, number);
    // Phase 2 is false in the expected arrays for object 17, so a green of object 18 that leaked
    // into the answer would turn it true and fail the row.
    addGreen(&crossroad, 18, 2); // another stop line
    QCOMPARE(crossroad.greenPhases(17), expected);
}

void TestKovraCrossroad::additionalGreensIgnoreTheObject()
{
    KovraCrossroad crossroad;
    addPhases(&crossroad, 4);
    addGreen(&crossroad, 17, 1);
    QCOMPARE(crossroad.phaseCount(), 4);
    // Object 17 is green in phase 1 and object 99 is unknown, yet both get one zero per phase.
    QCOMPARE(crossroad.additionalGreens(17), (QJsonArray{0, 0, 0, 0}));
    QCOMPARE(crossroad.additionalGreens(99), (QJsonArray{0, 0, 0, 0}));
}

QTEST_GUILESS_MAIN(TestKovraCrossroad)
#include "tst_kovracrossroad.moc"
