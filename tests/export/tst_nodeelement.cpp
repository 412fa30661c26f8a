/*
 * Checks what KovraNode::toJson writes in its element form, with the data in a nested object, and
 * in its flat form, with the data keys at the top level. A test builds a small net, sets values on
 * a node, exports it and compares keys, single values or compact JSON text. Slots ending in _data
 * fill a table whose rows Qt Test feeds one by one to the slot of the same name. Exporting can
 * change the node itself, so the set-up has to be complete before the first toJson call.
 */
#include "exportgraph.h"

#include <QtTest>

using namespace ExportGraph;

class TestNodeElement : public QObject
{
    Q_OBJECT

private:
    // The data keys of a node object in either form.
    static QJsonObject dataOf(const QJsonObject& object, bool flat)
    {
        if (!flat)
            return object.value("data").toObject();
        // In flat form group and position sit beside the data keys; taking both off a copy leaves
        // a key set that compares with the element form. Removing an absent key does nothing, so a
        // node without a group needs no special case.
        QJsonObject data = object;
        data.remove("group");
        data.remove("position");
        return data;
    }

private slots:
    void stoplineOutsideCrossroadBecomesBottleneck_data()
    {
        QTest::addColumn<bool>("flat");
        QTest::newRow("element") << false;
        QTest::newRow("flat") << true;
    }

    void stoplineOutsideCrossroadBecomesBottleneck()
    {
        QFETCH(bool, flat);
        KovraNet net;
        KovraCrossroad* crossroad = makeCrossroad(&net, 12, 2);
        KovraNode* outside = makeNode(&net, "sl3", KovraNode::Stopline, 3);
        KovraNode* inside = makeNode(&net, "sl4", KovraNode::Stopline, 4);
        joinCrossroad(inside, crossroad);

        const QJsonObject outsideData = dataOf(outside->toJson(flat), flat);
        QCOMPARE(outsideData.value("type").toString(), QString("bottleneck"));
        QCOMPARE(outsideData.value("icon").toString(), QString("v"));
        // The node itself has changed, for good.
        QCOMPARE(outside->type(), QString("bottleneck"));
        QCOMPARE(outside->icon(), QString("v"));
        // Joining afterwards does not bring the stop line back: the second export works from the
        // type that the first one stored in the node.
        joinCrossroad(outside, crossroad);
        QCOMPARE(dataOf(outside->toJson(flat), flat).value("type").toString(), QString("bottleneck"));

        const QJsonObject insideData = dataOf(inside->toJson(flat), flat);
        QCOMPARE(insideData.value("type").toString(), QString("stopline"));
        QCOMPARE(insideData.value("icon").toString(), QString("Q"));
        QCOMPARE(inside->type(), QString("stopline"));
    }

    void dataKeys_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<KovraNode::Kind>("kind");
        QTest::addColumn<bool>("tram");
        QTest::addColumn<bool>("inCrossroad");
        QTest::addColumn<bool>("flat");
        QTest::addColumn<QString>("keys");

        // QJsonObject keeps its keys sorted, so the expected lists are alphabetical. A new data
        // key has to go in at its sorted place, here and in the rows that spell out a list of
        // their own.
        const QString base = "avgIntensity,capacity,cycleTime,icon,id,queueLimit,tag,type,weight";
        const QString withCrossroad = "additionalGreens,avgIntensity,capacity,cycleTime,greenPhases,"
                                      "icon,id,parent,queueLimit,tag,type,weight";

        QTest::newRow("bottleneck") << "esn1" << KovraNode::Bottleneck << false << false << false << base;
        QTest::newRow("bottleneck, flat") << "esn1" << KovraNode::Bottleneck << false << false << true << base;
        QTest::newRow("tram bottleneck")
                << "esn1" << KovraNode::Bottleneck << true << false << false
                << "avgIntensity,capacity,cycleTime,icon,id,queueLimit,tag,tram,tramRoutes,tramSchedule,type,weight";
        // timeStop and tramDeviation come with the kind TramStop, so they are there with the tram
        // flag off; the flag adds tram, tramRoutes and tramSchedule, as the next row shows.
        QTest::newRow("tram stop off the track")
                << "ptstop2" << KovraNode::TramStop << false << false << false
                << "avgIntensity,capacity,cycleTime,icon,id,queueLimit,tag,timeStop,tramDeviation,type,weight";
        QTest::newRow("tram stop on the track")
                << "ptstop2" << KovraNode::TramStop << true << false << true
                << "avgIntensity,capacity,cycleTime,icon,id,queueLimit,tag,timeStop,tram,tramDeviation,"
                   "tramRoutes,tramSchedule,type,weight";
        QTest::newRow("stop line in crossroad") << "sl3" << KovraNode::Stopline << false << true << false << withCrossroad;
        QTest::newRow("stop line in crossroad, flat") << "sl3" << KovraNode::Stopline << false << true << true << withCrossroad;
        QTest::newRow("near crosswalk end, flat") << "cw5-1" << KovraNode::Pedestrian << false << true << true << withCrossroad;
        QTest::newRow("far crosswalk end") << "cw5-2" << KovraNode::Pedestrian << false << true << false << withCrossroad;
        QTest::newRow("far crosswalk end, flat")
                << "cw5-2" << KovraNode::Pedestrian << false << true << true
                << "additionalGreens,avgIntensity,capacity,cycleTime,edges,greenPhases,"
                   "icon,id,parent,queueLimit,tag,type,weight";
        // The edges key needs four things at once: flat form, kind Pedestrian, an id ending in -2
        // and a crossroad. This row drops the crossroad, the next one the kind, and the last two
        // the id ending.
        QTest::newRow("far crosswalk end outside crossroad, flat")
                << "cw5-2" << KovraNode::Pedestrian << false << false << true << base;
        QTest::newRow("other type with id ending -2, flat")
                << "esn5-2" << KovraNode::Bottleneck << false << true << true << withCrossroad;
        QTest::newRow("near end of crosswalk 2, flat")
                << "cw2-1" << KovraNode::Pedestrian << false << true << true << withCrossroad;
        // This id ends in the digit 2 but not in -2, so a check of the last digit alone would
        // wrongly add edges.
        QTest::newRow("-2 inside the id, flat")
                << "cw2-12" << KovraNode::Pedestrian << false << true << true << withCrossroad;
    }

    void dataKeys()
    {
        QFETCH(QString, id);
        QFETCH(KovraNode::Kind, kind);
        QFETCH(bool, tram);
        QFETCH(bool, inCrossroad);
        QFETCH(bool, flat);
        QFETCH(QString, keys);

        KovraNet net;
        KovraNode* node = makeNode(&net, id, kind, 5);
        KovraTest::setTram(node, tram);
        if (inCrossroad)
            joinCrossroad(node, makeCrossroad(&net, 12, 3));

        // The qualified name is needed because the fetched local variable keys hides
        // ExportGraph::keys.
        QCOMPARE(ExportGraph::keys(dataOf(node->toJson(flat), flat)), keys);
    }

    void ownValues()
    {
        KovraNet net;
        KovraNode* node = makeNode(&net, "ptstop9", KovraNode::TramStop, 9);
        KovraTest::setGraphPos(node, QPoint(15, -30));
        KovraTest::setCycleTime(node, 90);
        // 35 has to come out as timeStop and 4 as tramDeviation; two different numbers make a swap
        // visible.
        KovraTest::setTramTimes(node, 35, 4);
        node->setCapacity(700);
        node->setAvgIntensity(250);
        KovraTest::setTram(node, true);
        // Route 7 is added before 3, so the expected [7,3] shows that the export does not sort.
        // The first arguments, 1007 and 1003, appear nowhere in the result.
        node->addRoute(1007, 7);
        node->addRoute(1003, 3);
        node->setTramSchedule(7, 300);
        node->setTramSchedule(3, 600);

        const QJsonObject element = node->toJson(false);
        QCOMPARE(compact(element.value("position")), QString(R"({"x":15,"y":-30})"));
        const QString expected = QString::fromUtf8(
                "{\"avgIntensity\":250,\"capacity\":700,\"cycleTime\":90,\"icon\":\"\uF22D\","
                "\"id\":\"ptstop9\",\"queueLimit\":0,\"tag\":\"\",\"timeStop\":35,\"tram\":true,"
                "\"tramDeviation\":4,\"tramRoutes\":[7,3],"
                "\"tramSchedule\":[{\"interval\":300,\"route\":7},{\"interval\":600,\"route\":3}],"
                "\"type\":\"tramstop\",\"weight\":1}");
        QCOMPARE(compact(element.value("data")), expected);
    }

    // A tram node without routes or schedule still writes both arrays, as [], instead of leaving
    // the keys out.
    void emptyTramData()
    {
        KovraNet net;
        KovraNode* node = makeNode(&net, "esn1", KovraNode::Bottleneck, 1);
        KovraTest::setTram(node, true);
        const QJsonObject data = node->toJson(false).value("data").toObject();
        QCOMPARE(compact(data.value("tram")), QString("true"));
        QCOMPARE(compact(data.value("tramSchedule")), QString("[]"));
        QCOMPARE(compact(data.value("tramRoutes")), QString("[]"));
    }

    void tagAndDefaults()
    {
        KovraNet net;
        KovraNode* untagged = makeNode(&net, "tr1", KovraNode::TramStop, 1);
        const QJsonObject data = untagged->toJson(false).value("data").toObject();
        // toString() also gives an empty string for a missing or null value, so the type is
        // checked first to prove that tag is really written.
        QVERIFY(data.value("tag").isString());
        QCOMPARE(data.value("tag").toString(), QString(""));
        // toInt() gives 0 for a missing key, so 20, 10 and 100 must have been written for a node
        // on which the test set nothing.
        QCOMPARE(data.value("timeStop").toInt(), 20);
        QCOMPARE(data.value("tramDeviation").toInt(), 10);
        QCOMPARE(data.value("cycleTime").toInt(), 100);

        KovraNode* tagged = makeNode(&net, "sl2", KovraNode::Stopline, 2);
        KovraTest::setTag(tagged, "sg3,sg12");
        // Without a crossroad the export would turn this stop line into a bottleneck. The tag with
        // its comma has to come through as one string, not as a list.
        joinCrossroad(tagged, makeCrossroad(&net, 4, 1));
        QCOMPARE(tagged->toJson(true).value("tag").toString(), QString("sg3,sg12"));
    }

    // The rows walk down a chain of fallbacks: a non-zero own capacity, else the sum over distinct
    // predecessors, else the net's default, else 0 for a node without a net.
    void capacity_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QList<int>>("sources");
        QTest::addColumn<int>("edgesPerSource");
        QTest::addColumn<bool>("inNet");
        QTest::addColumn<int>("netDefault");
        QTest::addColumn<int>("expected");

        const QList<int> none;
        QTest::newRow("own capacity wins") << 500 << QList<int>{ 1800, 900 } << 1 << true << 1800 << 500;
        // Only zero counts as unset: -5 is exported as it stands, and neither the 1800 in front
        // nor the default replaces it.
        QTest::newRow("negative own capacity") << -5 << QList<int>{ 1800 } << 1 << true << 1800 << -5;
        QTest::newRow("sum of predecessors") << 0 << QList<int>{ 1800, 900 } << 1 << true << 1800 << 2700;
        // Adding up per edge instead of per source node would give 3600 here.
        QTest::newRow("parallel edges count a predecessor once")
                << 0 << QList<int>{ 1800 } << 2 << true << 1800 << 1800;
        QTest::newRow("no predecessors") << 0 << none << 1 << true << 1800 << 1800;
        QTest::newRow("predecessors without capacity") << 0 << QList<int>{ 0, 0 } << 1 << true << 1800 << 1800;
        // 700 - 700 = 0, and the fallback looks at the sum, not at whether predecessors exist, so
        // the default applies.
        QTest::newRow("predecessors cancelling out") << 0 << QList<int>{ 700, -700 } << 1 << true << 1800 << 1800;
        QTest::newRow("net default changed") << 0 << none << 1 << true << 1500 << 1500;
        QTest::newRow("no net") << 0 << none << 1 << false << 1800 << 0;
        // Predecessors are still found through the edges when the node has no net; only the
        // default is out of reach.
        QTest::newRow("no net, predecessors") << 0 << QList<int>{ 400 } << 1 << false << 1800 << 400;
    }

    void capacity()
    {
        QFETCH(int, capacity);
        QFETCH(QList<int>, sources);
        QFETCH(int, edgesPerSource);
        QFETCH(bool, inNet);
        QFETCH(int, netDefault);
        QFETCH(int, expected);

        KovraNet net;
        KovraTest::setDefaultCapacity(&net, netDefault);
        KovraNode* node = makeNode(&net, "sl1", KovraNode::Stopline, 1);
        node->setCapacity(capacity);
        // Declared after net, so it is destroyed first and takes the reparented node with it while
        // the net still exists.
        QObject holder;
        // Another QObject parent cuts the node off from the net's default capacity, while the
        // edges made below still connect it.
        if (!inNet)
            node->setParent(&holder);
        // A successor must not count.
        KovraNode* next = makeNode(&net, "esn99", KovraNode::Bottleneck, 99);
        next->setCapacity(999);
        makeEdge(&net, "c99", node, next);
        for (int i = 0; i < sources.size(); ++i) {
            KovraNode* source = makeNode(&net, QString("esn%1").arg(i), KovraNode::Bottleneck, i);
            source->setCapacity(sources.at(i));
            for (int j = 0; j < edgesPerSource; ++j)
                makeEdge(&net, QString("l%1").arg(i), source, node);
        }

        QCOMPARE(node->toJson(false).value("data").toObject().value("capacity").toInt(), expected);
        // The computed capacity goes into the export only and the stored one stays, unlike the
        // type of a stop line, which toJson does change.
        QCOMPARE(node->capacity(), capacity);
    }

    void avgIntensity_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("zero") << 0 << 1;
        QTest::newRow("positive") << 250 << 250;
        // Together with the zero row this shows a replacement for 0 and not a lower bound: -7 is
        // below 1 and still passes unchanged.
        QTest::newRow("negative") << -7 << -7;
    }

    void avgIntensity()
    {
        QFETCH(int, stored);
        QFETCH(int, expected);
        KovraNet net;
        KovraNode* node = makeNode(&net, "sl1", KovraNode::Bottleneck, 1);
        node->setAvgIntensity(stored);
        QCOMPARE(node->toJson(true).value("avgIntensity").toInt(), expected);
        QCOMPARE(node->avgIntensity(), stored);
    }

    // The expected arrays are given as text so that nesting and null can be compared. They hold
    // one entry per phase, wrapped in an outer array in element form and bare in flat form, except
    // for the far crosswalk end.
    void greenPhases_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<KovraNode::Kind>("kind");
        QTest::addColumn<int>("phaseCount");
        QTest::addColumn<bool>("flat");
        QTest::addColumn<QString>("greens");
        QTest::addColumn<QString>("additional");

        // Object 5 has green in phases 1 and 3 of the crossroad.
        QTest::newRow("stop line") << "sl5" << KovraNode::Stopline << 4 << false
                                   << "[[true,false,true,false]]" << "[[0,0,0,0]]";
        QTest::newRow("stop line, flat") << "sl5" << KovraNode::Stopline << 4 << true
                                         << "[true,false,true,false]" << "[0,0,0,0]";
        QTest::newRow("near crosswalk end") << "cw5-1" << KovraNode::Pedestrian << 3 << false
                                            << "[[true,false,true]]" << "[[0,0,0]]";
        QTest::newRow("near crosswalk end, flat") << "cw5-1" << KovraNode::Pedestrian << 3 << true
                                                  << "[true,false,true]" << "[0,0,0]";
        // The far end has object number 5 like the others, yet shows none of its greens: false for
        // each phase in element form, null in flat form, where the outer array also stays.
        QTest::newRow("far crosswalk end") << "cw5-2" << KovraNode::Pedestrian << 3 << false
                                           << "[[false,false,false]]" << "[[0,0,0]]";
        QTest::newRow("far crosswalk end, flat") << "cw5-2" << KovraNode::Pedestrian << 3 << true
                                                 << "[[null,null,null]]" << "[[null,null,null]]";
        QTest::newRow("far crosswalk end, no phases") << "cw5-2" << KovraNode::Pedestrian << 0 << false
                                                      << "[[]]" << "[[]]";
        QTest::newRow("far crosswalk end, no phases, flat") << "cw5-2" << KovraNode::Pedestrian << 0 << true
                                                            << "[[]]" << "[[]]";
        QTest::newRow("bottleneck with id ending -2, flat") << "esn5-2" << KovraNode::Bottleneck << 3 << true
                                                            << "[true,false,true]" << "[0,0,0]";
    }

    void greenPhases()
    {
        QFETCH(QString, id);
        QFETCH(KovraNode::Kind, kind);
        QFETCH(int, phaseCount);
        QFETCH(bool, flat);
        QFETCH(QString, greens);
        QFETCH(QString, additional);

        KovraNet net;
        KovraCrossroad* crossroad = makeCrossroad(&net, 12, phaseCount);
        KovraTest::addSignalGroup(crossroad, 2, 5);
        // Phases count from 1: green in 1 and 3 sets indexes 0 and 2, giving true,false,true for
        // three phases and one more false for four. In the rows with no phases the same greens are
        // recorded, but the arrays must stay empty.
        KovraTest::addGreen(crossroad, 5, 1);
        KovraTest::addGreen(crossroad, 5, 3);
        // Another object's greens must not leak into the node's arrays.
        KovraTest::addGreen(crossroad, 6, 2);
        KovraNode* node = makeNode(&net, id, kind, 5);
        joinCrossroad(node, crossroad);

        const QJsonObject data = dataOf(node->toJson(flat), flat);
        QCOMPARE(data.value("parent").toString(), QString("cr12"));
        QCOMPARE(compact(data.value("greenPhases")), greens);
        QCOMPARE(compact(data.value("additionalGreens")), additional);
    }

    void farCrosswalkEndCarriesItsEdges()
    {
        KovraNet net;
        KovraCrossroad* crossroad = makeCrossroad(&net, 12, 2);
        KovraNode* nearEnd = makeNode(&net, "cw5-1", KovraNode::Pedestrian, 5);
        KovraNode* farEnd = makeNode(&net, "cw5-2", KovraNode::Pedestrian, 5);
        KovraNode* other = makeNode(&net, "cw8-1", KovraNode::Pedestrian, 8);
        joinCrossroad(nearEnd, crossroad);
        joinCrossroad(farEnd, crossroad);
        // One edge ends at the far end and the other starts there, so edges has to collect both
        // directions.
        KovraEdge* walk = makeEdge(&net, "cwe5", nearEnd, farEnd);
        KovraEdge* back = makeEdge(&net, "cwe9", farEnd, other, 40);

        const QJsonObject flat = farEnd->toJson(true);
        // The expected array is built from the edges' own flat export, so this checks which edges
        // are listed and in what order; the literal below pins the format of one of them.
        QCOMPARE(compact(flat.value("edges")),
                 compact(QJsonArray{ walk->toJson(true), back->toJson(true) }));
        QCOMPARE(compact(flat.value("edges").toArray().at(0)),
                 QString(R"({"distance":0,"id":"cwe5","pedestrian":true,"portion":"100%",)"
                         R"("source":"cw5-1","speed":50,"target":"cw5-2"})"));
        // The near end touches the first edge too but lists nothing, and the far end lists its
        // edges in flat form only.
        QVERIFY(!nearEnd->toJson(true).contains("edges"));
        QVERIFY(!farEnd->toJson(false).value("data").toObject().contains("edges"));
    }
};

// Runs the tests without creating an application object. The moc include has to come after the
// class, because a class with Q_OBJECT is defined in this source file.
QTEST_APPLESS_MAIN(TestNodeElement)
#include "tst_nodeelement.moc"
