/*
 * Checks the JSON of a crossroad in its two shapes, the element with a nested "data" object and
 * the flat record. forms_data assembles the exact expected texts from two shared fragments, and
 * forms builds the matching crossroad for each row. programListsEveryPhase then checks a longer
 * phase list by its size and order. Each run makes its own net, so the tests share no state.
 */
#include "exportgraph.h"

#include <QtTest>

using namespace ExportGraph;

class TestCrossroadElement : public QObject
{
    Q_OBJECT

private slots:
    void forms_data()
    {
        QTest::addColumn<bool>("withProgram");
        QTest::addColumn<bool>("flat");
        QTest::addColumn<QString>("expected");

        // The fragment has no comma at either end, so each row supplies its own. Phase numbers do
        // not appear here, only in the "order" list of phasesOrders.
        const QString phases = R"("phases":[{"intertact":3,"length":40,"minLength":5,"tag":"ph1"},)"
                               R"({"intertact":4,"length":50,"minLength":6,"tag":"main"}])";
        // Ends with the brace that closes the whole element, so it fits only as the last piece of
        // a nested row.
        const QString flags = R"("grabbable":true,"group":"nodes","locked":false,"position":{"x":100,"y":-50},)"
                              R"("removed":false,"selectable":true,"selected":false})";

        // The + operators bind tighter than <<, so the pieces join into one string before they
        // reach the "expected" column.
        QTest::newRow("element with program")
                << true << false
                << R"({"data":{"currentProgram":0,"cycleTime":90,"id":"cr12","name":"Main St / Elm St",)"
                   R"("pedestrianSpeed":5,"programs":[{"currentOrder":0,"cycleTime":90,"name":"P1","offset":15,)"
                        + phases
                        + R"(,"phasesOrders":[{"name":"master","order":[1,2]}]}],"type":"crossRoad","vehicleSpeed":36},)"
                        + flags;
        // The flat record has the program's members beside the crossroad's,
        // so the program's name replaces the crossroad's.
        QTest::newRow("flat with program")
                << true << true
                << R"({"cycleTime":90,"group":"nodes","id":"cr12","name":"P1","offset":15,"pedestrianSpeed":5,)"
                        + phases
                        + R"(,"position":{"x":100,"y":-50},"type":"crossRoad","vehicleSpeed":36})";
        // Without a program, "currentProgram" and "programs" are absent rather than empty.
        QTest::newRow("element without program")
                << false << false
                << R"({"data":{"cycleTime":90,"id":"cr12","name":"Main St / Elm St","pedestrianSpeed":5,)"
                   R"("type":"crossRoad","vehicleSpeed":36},)"
                        + flags;
        QTest::newRow("flat without program")
                << false << true
                << R"({"cycleTime":90,"group":"nodes","id":"cr12","name":"Main St / Elm St","pedestrianSpeed":5,)"
                   R"("position":{"x":100,"y":-50},"type":"crossRoad","vehicleSpeed":36})";
    }

    // The speeds 5 and 36 in the expected texts are never set here, so they must come from the
    // crossroad's defaults. The program's cycle time of 90 is the crossroad's own, since
    // setProgram receives just a name and an offset.
    void forms()
    {
        QFETCH(bool, withProgram);
        QFETCH(bool, flat);
        QFETCH(QString, expected);

        KovraNet net;
        KovraCrossroad* crossroad = makeCrossroad(&net, 12);
        KovraTest::setName(crossroad, "Main St / Elm St");
        KovraTest::setPosition(crossroad, QPoint(100, -50));
        KovraTest::setCycleTime(crossroad, 90);
        if (withProgram) {
            KovraTest::setProgram(crossroad, "P1", 15);
            KovraTest::addPhase(crossroad, KovraPhase{ 1, 3, 5, 40, "ph1" });
            KovraTest::addPhase(crossroad, KovraPhase{ 2, 4, 6, 50, "main" });
        }

        QCOMPARE(compact(crossroad->toJson(flat)), expected);
    }

    // No program is set here: the five phases alone make the crossroad list one.
    void programListsEveryPhase()
    {
        KovraNet net;
        KovraCrossroad* crossroad = makeCrossroad(&net, 3, 5);
        const QJsonObject program = crossroad->toJson(false)
                                            .value("data").toObject()
                                            .value("programs").toArray().at(0).toObject();
        // A missing key or index would give an empty array here, so the size check fails instead
        // of the test crashing.
        QCOMPARE(program.value("phases").toArray().size(), 5);
        QCOMPARE(compact(program.value("phasesOrders")), QString(R"([{"name":"master","order":[1,2,3,4,5]}])"));
        QCOMPARE(crossroad->toJson(true).value("phases").toArray().size(), 5);
    }
};

QTEST_APPLESS_MAIN(TestCrossroadElement)
#include "tst_crossroadelement.moc"
