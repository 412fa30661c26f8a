/*
 * Checks the text returned by toExecJson(), where 0 asks for the whole graph and another number
 * for the junction with that traffic-light id. An id without a crossroad gives an empty byte
 * array, while an empty net written whole still gives a valid document. Most tests start from
 * buildJunctionGraph() and look objects up through the net or its registry. Writing the whole
 * graph can change node types, so the order of export and inspection matters.
 */
#include "exportgraph.h"

#include <QtTest>

using namespace ExportGraph;

class TestExecDocument : public QObject
{
    Q_OBJECT

private slots:
    void emptyNet()
    {
        KovraNet net;
        const QByteArray text = net.toExecJson(0);
        QCOMPARE(compact(parse(text)), QString(R"({"data":[]})"));
        // Parsing and writing again must give the same bytes, which pins the library's indented
        // layout.
        QCOMPARE(text, QJsonDocument(parse(text)).toJson(QJsonDocument::Indented));
        QVERIFY(net.toExecJson(12).isEmpty());
    }

    void records_data()
    {
        QTest::addColumn<int>("tlId");
        QTest::addColumn<QStringList>("ids");

        QTest::newRow("whole graph")
                << 0
                << QStringList{ "cr7", "cr12", "esn55", "ptstop60", "sl101", "sl102", "cw201-2", "cw201-1", "sl301" };
        // Each junction's list keeps the order of the whole graph. esn55, ptstop60 and sl102
        // belong to neither junction and appear only in the row for 0.
        QTest::newRow("junction 12") << 12 << QStringList{ "cr12", "sl101", "cw201-2", "cw201-1" };
        QTest::newRow("junction 7") << 7 << QStringList{ "cr7", "sl301" };
    }

    void records()
    {
        QFETCH(int, tlId);
        QFETCH(QStringList, ids);

        KovraNet net;
        buildJunctionGraph(&net);
        // Must come before the toJson(true) calls below: the whole-graph export changes the type
        // of sl102, and the flat form has to be read after that.
        const QJsonObject document = parse(net.toExecJson(tlId));
        QCOMPARE(ExportGraph::keys(document), QString("data"));

        // Every record is the flat form of its object.
        QStringList written;
        const QJsonArray records = document.value("data").toArray();
        const KovraRegistry* registry = KovraRegistry::of(&net);
        for (const QJsonValue& value : records) {
            const QJsonObject record = value.toObject();
            const QString id = record.value("id").toString();
            written << id;
            // Stays empty when no object has the record's id, so an unknown record fails the
            // comparison.
            QJsonObject flat;
            if (id.startsWith("cr")) {
                // "cr12" gives 12, the key of the crossroad in the registry. This relies on no
                // node id in the graph starting with "cr".
                flat = registry->crossroad(id.mid(2).toInt())->toJson(true);
            } else {
                for (KovraNode* node : registry->allNodes()) {
                    if (node->id() == id)
                        flat = node->toJson(true);
                }
            }
            QCOMPARE(compact(record), compact(flat));
        }
        QCOMPARE(written, ids);
    }

    void unknownJunction_data()
    {
        QTest::addColumn<int>("tlId");
        QTest::newRow("not registered") << 99;
        QTest::newRow("negative") << -12;
        QTest::newRow("registered without crossroad") << 30;
    }

    void unknownJunction()
    {
        QFETCH(int, tlId);
        KovraNet net;
        buildJunctionGraph(&net);
        // Makes 30 a key that exists but holds no crossroad, unlike 99, which is not a key.
        KovraRegistry::of(&net)->insertCrossroad(30, nullptr);
        QVERIFY(net.toExecJson(tlId).isEmpty());
        // The whole graph passes over the empty entry.
        QCOMPARE(parse(net.toExecJson(0)).value("data").toArray().size(), 9);
    }

    void onlyWholeGraphTurnsOutsideStoplinesIntoBottlenecks()
    {
        KovraNet net;
        buildJunctionGraph(&net);
        KovraNode* outside = net.node(102);

        // The single junction has to be written first. The type change stays on the node, so after
        // a whole-graph export this check would no longer find a stopline.
        net.toExecJson(12);
        QCOMPARE(outside->type(), QString("stopline"));

        const QJsonArray records = parse(net.toExecJson(0)).value("data").toArray();
        // Index 5 follows cr7, cr12, esn55, ptstop60 and sl101.
        QCOMPARE(records.at(5).toObject().value("id").toString(), QString("sl102"));
        QCOMPARE(records.at(5).toObject().value("type").toString(), QString("bottleneck"));
        QCOMPARE(outside->type(), QString("bottleneck"));
    }

    void documentText()
    {
        KovraNet net;
        buildJunctionGraph(&net);
        const QByteArray expected = readFixture("one-junction-exec-document.json");
        // A failed export returns an empty array, which would equal an empty fixture.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(net.toExecJson(12), expected);
    }
};

QTEST_APPLESS_MAIN(TestExecDocument)
#include "tst_execdocument.moc"
