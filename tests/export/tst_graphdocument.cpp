/*
 * Checks the document returned by toJson(): its header members, the order and number of its
 * content elements, its routes and its complete text. Graphs are filled through KovraRegistry,
 * because the counts and the content come from registry entries and not from the objects created
 * in the net. The time stamps differ from run to run, so emptyNet() brackets them between two
 * clock readings and documentText() takes them out before comparing with the fixture.
 */
#include "exportgraph.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QtTest>

using namespace ExportGraph;

class TestGraphDocument : public QObject
{
    Q_OBJECT

private:
    // Ids in document order, duplicates included. An element without data or id adds an empty
    // string, so the list has one entry per element.
    static QStringList contentIds(const QJsonObject& document)
    {
        QStringList ids;
        const QJsonArray content = document.value("content").toArray();
        for (const QJsonValue& element : content)
            ids << element.toObject().value("data").toObject().value("id").toString();
        return ids;
    }

private slots:
    void emptyNet()
    {
        KovraNet net;
        net.setName("m-test");
        // Read right before and right after the export, so both stamps must fall between the two
        // readings.
        const QDateTime before = QDateTime::currentDateTime();
        const QByteArray text = net.toJson();
        const QDateTime after = QDateTime::currentDateTime();

        QJsonParseError error;
        const QJsonObject document = QJsonDocument::fromJson(text, &error).object();
        // On malformed text fromJson() returns a null document whose object is merely empty, so
        // the parse error is checked on its own.
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(ExportGraph::keys(document),
                 QString("content,createdAt,crossCount,cycleTime,defaultCapacity,defaultIntensity,"
                         "intertactOrder,name,nodeCount,updatedAt"));
        QVERIFY(document.value("content").isArray());
        QVERIFY(document.value("content").toArray().isEmpty());
        QCOMPARE(compact(document.value("nodeCount")), QString("0"));
        QCOMPARE(compact(document.value("crossCount")), QString("0"));
        QCOMPARE(compact(document.value("defaultCapacity")), QString("1800"));
        QCOMPARE(compact(document.value("defaultIntensity")), QString("600"));
        QCOMPARE(compact(document.value("cycleTime")), QString("100"));
        QCOMPARE(document.value("intertactOrder").toString(), QString("before"));
        QCOMPARE(document.value("name").toString(), QString("m-test"));

        // Local time to the second, without a zone suffix.
        const QRegularExpression stamp("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$");
        for (const char* key : { "createdAt", "updatedAt" }) {
            const QString value = document.value(key).toString();
            QVERIFY2(stamp.match(value).hasMatch(), qPrintable(value));
            const QDateTime time = QDateTime::fromString(value, Qt::ISODate);
            // The stamps have no milliseconds. With before at 10:00:00.700, a stamp of 10:00:00
            // would seem too early, so the 700 ms are subtracted first.
            QVERIFY(time >= before.addMSecs(-before.time().msec()));
            // Needs no such correction, since cutting off milliseconds only moves a stamp back.
            QVERIFY(time <= after);
        }
        // Comparing as text works because the fixed-width form runs from year to second, so it
        // sorts like the time itself.
        QVERIFY(document.value("createdAt").toString() <= document.value("updatedAt").toString());

        // The indented form of the writer.
        QVERIFY(text.startsWith("{\n    \"content\": [\n    ],\n"));
    }

    void countsAndContentOrder()
    {
        KovraNet net;
        buildJunctionGraph(&net);
        // Objects that never entered a registry are not part of the graph.
        makeNode(&net, "sl999", KovraNode::Stopline, 999);
        makeEdge(&net, "l999", nullptr, nullptr);

        const QJsonObject document = parse(net.toJson());
        // Crossroads count as nodes here: 7 registered nodes and 2 crossroads make 9.
        QCOMPARE(compact(document.value("nodeCount")), QString("9"));
        QCOMPARE(compact(document.value("crossCount")), QString("2"));
        // Crossroads by traffic-light id, nodes by object id (the crosswalk
        // end registered last first), edges by object id, then split edges.
        QCOMPARE(contentIds(document),
                 QStringList({ "cr7", "cr12", "esn55", "ptstop60", "sl101", "sl102", "cw201-2", "cw201-1",
                               "sl301", "l55", "c77", "l90", "cwe201", "l90_ptstop60" }));
    }

    void nodeCountCountsRegistryEntries()
    {
        // Ten node entries, among them one object registered twice, and two
        // crossroads.
        KovraNet net;
        KovraRegistry* registry = KovraRegistry::of(&net);
        KovraNode* twice = makeNode(&net, "esn1", KovraNode::Bottleneck, 1);
        registry->insertNode(1, twice);
        // The same object under a second key adds another entry, which the count includes.
        registry->insertNode(2, twice);
        // Eight more nodes, which with the two entries above make ten.
        for (int i = 3; i <= 10; ++i)
            registry->insertNode(i, makeNode(&net, QString("esn%1").arg(i), KovraNode::Bottleneck, i));
        // Registered in descending order, so cr3 coming before cr4 below shows that the writer
        // goes by id.
        registry->insertCrossroad(4, makeCrossroad(&net, 4, 1));
        registry->insertCrossroad(3, makeCrossroad(&net, 3, 1));

        const QJsonObject document = parse(net.toJson());
        QCOMPARE(compact(document.value("nodeCount")), QString("12"));
        QCOMPARE(compact(document.value("crossCount")), QString("2"));
        QCOMPARE(contentIds(document).mid(0, 3), QStringList({ "cr3", "cr4", "esn1" }));
        // 2 crossroads and 10 node entries: the node registered twice is also written twice.
        QCOMPARE(document.value("content").toArray().size(), 12);
    }

    void routes()
    {
        KovraNet net;
        KovraRegistry* registry = KovraRegistry::of(&net);
        // Without routes the member is left out altogether, not written as an empty array.
        QVERIFY(!parse(net.toJson()).contains("routes"));

        // A route is written even when neither of its directions is.
        auto* second = new KovraRoute(2, 40, &net);
        auto* first = new KovraRoute(9, 40, &net);
        // The route numbered 9 is appended before the one numbered 2, so the expected order is
        // that of registration, not of number.
        registry->appendRoute(first);
        registry->appendRoute(second);
        const QJsonArray routes = parse(net.toJson()).value("routes").toArray();
        QCOMPARE(compact(routes), compact(QJsonArray{ first->toJson(false), second->toJson(false) }));
    }

    void writingTurnsOutsideStoplinesIntoBottlenecks()
    {
        KovraNet net;
        buildJunctionGraph(&net);
        // Called only for its effect on the nodes; the text is not used.
        net.toJson();
        QCOMPARE(net.node(102)->type(), QString("bottleneck"));
        // sl101 belongs to junction 12, so it keeps its type, while sl102 lies outside both
        // junctions.
        QCOMPARE(net.node(101)->type(), QString("stopline"));
    }

    void documentText()
    {
        KovraNet net;
        buildJunctionGraph(&net);
        const QByteArray expected = readFixture("two-crossroads-graph-document.json");
        // Stops here on an empty fixture, before the text comparison is reached.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(withoutTimeStamps(net.toJson()), expected);
    }
};

// No application object is created, so a test added here must not depend on one.
QTEST_APPLESS_MAIN(TestGraphDocument)
#include "tst_graphdocument.moc"
