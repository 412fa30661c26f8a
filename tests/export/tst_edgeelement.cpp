/*
 * Checks the JSON of an edge in both shapes: the element, with its values under "data" and a
 * "classes" string beside it, and the flat record, with the values at the top level. Some tests
 * compare the exact text, others just the sorted key list, to prove that a key is absent and not
 * merely empty or false. The data-driven tests cover speed, portion, the tram flag and the
 * pedestrian flag. Each test function builds its edges in a net of its own.
 */
#include "exportgraph.h"

#include <QtTest>

using namespace ExportGraph;

class TestEdgeElement : public QObject
{
    Q_OBJECT

private slots:
    void laneEdgeElement()
    {
        KovraNet net;
        KovraNode* from = makeNode(&net, "sl3", KovraNode::Stopline, 3);
        KovraNode* to = makeNode(&net, "sl9", KovraNode::Stopline, 9);
        KovraEdge* edge = makeEdge(&net, "l17", from, to);
        KovraTest::setDistance(edge, 120);

        const QJsonObject element = edge->toJson(false);
        QCOMPARE(compact(element.value("data")),
                 QString(R"({"distance":120,"id":"l17","portion":"100%","source":"sl3","speed":50,"target":"sl9"})"));
        // toString() also gives an empty string for a missing member, so the type is checked first
        // to prove that "classes" is there.
        QVERIFY(element.value("classes").isString());
        QCOMPARE(element.value("classes").toString(), QString(""));
        // The 50 km/h stands in for the unknown speed in the output only.
        QCOMPARE(edge->speed(), 0);
    }

    void bendPoints()
    {
        KovraNet net;
        KovraNode* from = makeNode(&net, "sl3", KovraNode::Stopline, 3);
        KovraNode* to = makeNode(&net, "sl9", KovraNode::Stopline, 9);
        KovraEdge* edge = makeEdge(&net, "l17", from, to);
        KovraTest::setDistance(edge, 120);
        // A third has no finite decimal or binary form, so a rounded output would show; 30.0 alone
        // would not reveal it. The negative sign is covered as well.
        KovraTest::setBendPoints(edge, { 30.0, -1.0 / 3.0 }, { 0.5, 1.2 });

        const QJsonObject element = edge->toJson(false);
        QCOMPARE(element.value("classes").toString(), QString("edgebendediting-hasbendpoints"));
        const QJsonObject data = element.value("data").toObject();
        QCOMPARE(ExportGraph::keys(data),
                 QString("cyedgebendeditingDistances,cyedgebendeditingWeights,distance,id,portion,source,speed,target"));
        // Entries at the same index belong together: 30.0 with 0.5, and -1/3 with 1.2.
        const QJsonArray distances = data.value("cyedgebendeditingDistances").toArray();
        const QJsonArray weights = data.value("cyedgebendeditingWeights").toArray();
        QCOMPARE(distances.size(), 2);
        QCOMPARE(weights.size(), 2);
        QCOMPARE(distances.at(0).toDouble(), 30.0);
        // Written with the full double, not rounded.
        QCOMPARE(distances.at(1).toDouble(), -1.0 / 3.0);
        QCOMPARE(weights.at(0).toDouble(), 0.5);
        QCOMPARE(weights.at(1).toDouble(), 1.2);
        // Goes through text and back, since the value held in memory says nothing about the digits
        // written. QCOMPARE allows doubles a tiny relative difference.
        const QJsonArray reread = QJsonDocument::fromJson(QJsonDocument(distances).toJson()).array();
        QCOMPARE(reread.at(1).toDouble(), -1.0 / 3.0);

        // The flat record carries no drawing data.
        const QJsonObject flat = edge->toJson(true);
        QCOMPARE(ExportGraph::keys(flat), QString("distance,id,pedestrian,portion,source,speed,target"));
    }

    // Only the speed 0 is replaced, by 50. Portions are written as they stand with a percent sign,
    // without being limited to 0 to 100: -5 gives "-5%" and 150 gives "150%".
    void values_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("portion");
        QTest::addColumn<int>("expectedSpeed");
        QTest::addColumn<QString>("expectedPortion");

        QTest::newRow("no speed") << 0 << 33 << 50 << "33%";
        QTest::newRow("own speed") << 30 << 100 << 30 << "100%";
        QTest::newRow("negative portion") << 60 << -5 << 60 << "-5%";
        QTest::newRow("zero portion") << 50 << 0 << 50 << "0%";
        QTest::newRow("portion above 100") << 50 << 150 << 50 << "150%";
    }

    void values()
    {
        QFETCH(int, speed);
        QFETCH(int, portion);
        QFETCH(int, expectedSpeed);
        QFETCH(QString, expectedPortion);

        KovraNet net;
        // Speed and portion do not depend on the end nodes, so both are left null.
        KovraEdge* edge = makeEdge(&net, "c5", nullptr, nullptr, portion);
        KovraTest::setSpeed(edge, speed);
        // Both shapes must hold the same values; the element's are unwrapped from "data" first.
        for (bool flat : { false, true }) {
            QJsonObject object = edge->toJson(flat);
            if (!flat)
                object = object.value("data").toObject();
            // Comparing the text also checks the type: a number gives 50, while a string would
            // keep its quotes.
            QCOMPARE(compact(object.value("speed")), QString::number(expectedSpeed));
            QVERIFY(object.value("portion").isString());
            QCOMPARE(object.value("portion").toString(), expectedPortion);
        }
    }

    void tramFlag_data()
    {
        QTest::addColumn<bool>("tram");
        QTest::addColumn<bool>("flat");
        QTest::newRow("tram") << true << false;
        QTest::newRow("tram, flat") << true << true;
        QTest::newRow("road") << false << false;
        QTest::newRow("road, flat") << false << true;
    }

    void tramFlag()
    {
        QFETCH(bool, tram);
        QFETCH(bool, flat);
        KovraNet net;
        KovraEdge* edge = makeEdge(&net, "l4", nullptr, nullptr);
        KovraTest::setTram(edge, tram);
        // The flag must behave alike in both shapes, so the element is reduced to its "data"
        // object before the checks.
        QJsonObject object = edge->toJson(flat);
        if (!flat)
            object = object.value("data").toObject();
        // A road edge has no "tram" key rather than false.
        QCOMPARE(object.contains("tram"), tram);
        if (tram)
            QCOMPARE(compact(object.value("tram")), QString("true"));
    }

    // The two rows differ only in the kind of the source node. The ids look like a crosswalk's in
    // both and the target is a pedestrian node in both, so "pedestrian" can only follow the
    // source's kind.
    void flatRecords_data()
    {
        QTest::addColumn<KovraNode::Kind>("sourceKind");
        QTest::addColumn<QString>("expected");

        QTest::newRow("crosswalk")
                << KovraNode::Pedestrian
                << R"({"distance":12,"id":"cwe5","pedestrian":true,"portion":"100%","source":"cw5-1","speed":50,"target":"cw5-2"})";
        QTest::newRow("lane")
                << KovraNode::Stopline
                << R"({"distance":12,"id":"cwe5","pedestrian":false,"portion":"100%","source":"cw5-1","speed":50,"target":"cw5-2"})";
    }

    void flatRecords()
    {
        QFETCH(KovraNode::Kind, sourceKind);
        QFETCH(QString, expected);

        KovraNet net;
        KovraNode* from = makeNode(&net, "cw5-1", sourceKind, 5);
        KovraNode* to = makeNode(&net, "cw5-2", KovraNode::Pedestrian, 5);
        KovraEdge* edge = makeEdge(&net, "cwe5", from, to);
        KovraTest::setDistance(edge, 12);
        QCOMPARE(compact(edge->toJson(true)), expected);
    }

    // An edge with no nodes still exports. "source", "target" and "pedestrian" are left out, while
    // distance, portion and speed stay.
    void edgeWithoutNodes()
    {
        KovraNet net;
        KovraEdge* edge = makeEdge(&net, "l8", nullptr, nullptr);
        QCOMPARE(ExportGraph::keys(edge->toJson(false).value("data").toObject()),
                 QString("distance,id,portion,speed"));
        QCOMPARE(ExportGraph::keys(edge->toJson(true)), QString("distance,id,portion,speed"));

        // Only the ends that exist are named; the pedestrian flag follows the
        // source.
        KovraNode* to = makeNode(&net, "cw5-2", KovraNode::Pedestrian, 5);
        // The target is a pedestrian node, yet no "pedestrian" key appears, because there is no
        // source to take it from.
        KovraEdge* half = makeEdge(&net, "cwe5", nullptr, to);
        QCOMPARE(ExportGraph::keys(half->toJson(true)), QString("distance,id,portion,speed,target"));
    }
};

QTEST_APPLESS_MAIN(TestEdgeElement)
#include "tst_edgeelement.moc"
