/*
 * Checks the JSON that KovraRoute::toJson writes for a route recorded in one or both directions.
 * Steps are recorded on nodes of a small net, and the export is compared as whole text or as short
 * strings drawn from its ends, trace and points. A direction is cut after its last stop line in a
 * crossroad and left out when it has fewer than two of them. The whole trace keeps the nodes in
 * between, while points holds only the stop lines in crossroads.
 */
#include "exportgraph.h"

#include <QMap>
#include <QtTest>

using namespace ExportGraph;

// Routes are filled through their private record here: which nodes a route
// reaches, and with which times, is the route model's concern.
class TestRouteElement : public QObject
{
    Q_OBJECT

private:
    // Nodes by short name: S1, S2 signalised stop lines (crossroads cr12 and
    // cr13), B a bottleneck, T a tram stop, X a stop line outside any
    // crossroad.
    struct Line
    {
        KovraNet net;
        // Plain pointers into the net above; the map deletes nothing.
        QMap<QString, KovraNode*> nodes;

        Line()
        {
            KovraCrossroad* cr12 = makeCrossroad(&net, 12, 2);
            KovraCrossroad* cr13 = makeCrossroad(&net, 13, 2);
            nodes["S1"] = makeNode(&net, "sl1", KovraNode::Stopline, 1);
            nodes["S2"] = makeNode(&net, "sl2", KovraNode::Stopline, 2);
            nodes["B"] = makeNode(&net, "esn4", KovraNode::Bottleneck, 4);
            nodes["T"] = makeNode(&net, "ptstop7", KovraNode::TramStop, 7);
            nodes["X"] = makeNode(&net, "sl9", KovraNode::Stopline, 9);
            joinCrossroad(nodes["S1"], cr12);
            joinCrossroad(nodes["S2"], cr13);
        }

        // Appends the nodes named in `names` (space-separated); the n-th
        // entry gets time 10 n and dist 100 n.
        void trace(KovraRoute* route, bool forward, const QString& names)
        {
            // Skipping empty parts turns an empty string into no steps at all; otherwise it would
            // give one empty name. A name that is not in the map is looked up as a null pointer,
            // so rows may use only S1, S2, B, T and X.
            const QStringList list = names.split(' ', Qt::SkipEmptyParts);
            for (int i = 0; i < list.size(); ++i)
                addTraceStep(route, forward, nodes.value(list.at(i)), 10 * i, 100 * i);
        }
    };

    // "dir:a,b dir:c" from an object of per-direction arrays, mapping each
    // array element through `name`.
    template <typename F>
    static QString perDirection(const QJsonObject& object, F name)
    {
        // QJsonObject iterates in key order, so back comes before forward. A direction present
        // with an empty array would show as its key and a colon, which keeps it distinct from a
        // missing one.
        QStringList parts;
        for (auto it = object.begin(); it != object.end(); ++it) {
            QStringList names;
            const QJsonArray array = it.value().toArray();
            for (const QJsonValue& value : array)
                names << name(value);
            parts << it.key() + ':' + names.join(',');
        }
        return parts.join(' ');
    }

private slots:
    void exampleRoute()
    {
        Line line;
        KovraRoute route(5, 40, &line.net);
        addTraceStep(&route, true, line.nodes["S1"], 0, 0);
        addTraceStep(&route, true, line.nodes["B"], 9, 100);
        addTraceStep(&route, true, line.nodes["S2"], 23, 250);
        // The tram stop lies behind the last stop line in a crossroad, so it is in neither trace
        // nor points; the bottleneck, between the two, is in the trace only.
        addTraceStep(&route, true, line.nodes["T"], 30, 330);

        const QString expected =
                R"({"forward":["sl1","sl2"],"forwardOnly":true,)"
                R"("points":{"forward":[)"
                R"({"back":false,"forward":{"carriages":{"dist":0,"time":0},"id":"sl1"},"id":"cr12_sl1"},)"
                R"({"back":false,"forward":{"carriages":{"dist":250,"time":23},"id":"sl2"},"id":"cr13_sl2"}]},)"
                R"("routeName":5,"scale":1,)"
                R"("trace":{"forward":[{"dist":0,"nodeId":"sl1","time":0},{"dist":100,"nodeId":"esn4","time":9},)"
                R"({"dist":250,"nodeId":"sl2","time":23}]},"tram":true})";
        QCOMPARE(compact(route.toJson(false)), expected);
        // The flat switch makes no difference to a route.
        QCOMPARE(route.toJson(true), route.toJson(false));
    }

    void directions_data()
    {
        QTest::addColumn<QString>("forward");
        QTest::addColumn<QString>("back");
        QTest::addColumn<QString>("ends");
        QTest::addColumn<QString>("trace");
        QTest::addColumn<QString>("points");
        QTest::addColumn<bool>("forwardOnly");

        QTest::newRow("trace ends at the last signalised stop line")
                << "S1 B S2 T" << ""
                << "forward:sl1-sl2" << "forward:sl1,esn4,sl2" << "forward:cr12_sl1,cr13_sl2" << true;
        // One signalised stop line cannot make a pair of ends, so the direction gets no key at the
        // top level, in trace or in points.
        QTest::newRow("single signalised stop line")
                << "S1 B T" << "" << "" << "" << "" << true;
        // The first X stays in the trace because S2 follows it, the second falls off the end, and
        // neither becomes a point.
        QTest::newRow("stop line outside crossroads is no signal point")
                << "S1 X S2 X" << ""
                << "forward:sl1-sl2" << "forward:sl1,sl9,sl2" << "forward:cr12_sl1,cr13_sl2" << true;
        QTest::newRow("only stop lines outside crossroads after the first")
                << "S1 X" << "" << "" << "" << "" << true;
        QTest::newRow("back with one entry")
                << "S1 S2" << "S2"
                << "forward:sl1-sl2" << "forward:sl1,sl2" << "forward:cr12_sl1,cr13_sl2" << true;
        // forwardOnly follows the recorded back steps, not what is exported. One step, as in the
        // row above, still leaves it true; two make it false, even though back has a single
        // signalised stop line and is missing from the output.
        QTest::newRow("back with two entries, one signalised")
                << "S1 S2" << "S2 B"
                << "forward:sl1-sl2" << "forward:sl1,sl2" << "forward:cr12_sl1,cr13_sl2" << false;
        QTest::newRow("both directions")
                << "S1 B S2" << "S2 T S1"
                << "back:sl2-sl1 forward:sl1-sl2"
                << "back:sl2,ptstop7,sl1 forward:sl1,esn4,sl2"
                << "back:cr13_sl2,cr12_sl1 forward:cr12_sl1,cr13_sl2" << false;
        QTest::newRow("back direction only")
                << "S1" << "S2 S1"
                << "back:sl2-sl1" << "back:sl2,sl1" << "back:cr13_sl2,cr12_sl1" << false;
    }

    void directions()
    {
        QFETCH(QString, forward);
        QFETCH(QString, back);
        QFETCH(QString, ends);
        QFETCH(QString, trace);
        QFETCH(QString, points);
        QFETCH(bool, forwardOnly);

        Line line;
        KovraRoute route(3, 40, &line.net);
        line.trace(&route, true, forward);
        line.trace(&route, false, back);
        const QJsonObject object = route.toJson(false);

        QStringList endParts;
        // Back is taken first to match the sorted order that perDirection gives and the rows
        // expect.
        for (const char* key : { "back", "forward" }) {
            if (object.contains(key)) {
                const QJsonArray pair = object.value(key).toArray();
                QCOMPARE(pair.size(), 2);
                endParts << QString(key) + ':' + pair.at(0).toString() + '-' + pair.at(1).toString();
            }
        }
        QCOMPARE(endParts.join(' '), ends);
        QCOMPARE(perDirection(object.value("trace").toObject(),
                              [](const QJsonValue& v) { return v.toObject().value("nodeId").toString(); }),
                 trace);
        QCOMPARE(perDirection(object.value("points").toObject(),
                              [](const QJsonValue& v) { return v.toObject().value("id").toString(); }),
                 points);
        QCOMPARE(object.value("forwardOnly").toBool(), forwardOnly);
        // toObject() above turns a missing value into an empty object, which would pass in rows
        // that expect no direction, so the presence of both objects is checked separately.
        QVERIFY(object.value("trace").isObject());
        QVERIFY(object.value("points").isObject());
        QCOMPARE(compact(object.value("routeName")), QString("3"));
        QCOMPARE(compact(object.value("tram")), QString("true"));
        QCOMPARE(compact(object.value("scale")), QString("1"));
    }

    void backPoint()
    {
        KovraNet net;
        KovraCrossroad* cr12 = makeCrossroad(&net, 12, 2);
        KovraNode* first = makeNode(&net, "sl3", KovraNode::Stopline, 3);
        KovraNode* sl17 = makeNode(&net, "sl17", KovraNode::Stopline, 17);
        joinCrossroad(first, cr12);
        // Both stop lines belong to the same crossroad, and each still gets a point of its own.
        joinCrossroad(sl17, cr12);
        KovraRoute route(8, 0, &net);
        addTraceStep(&route, false, first, 0, 0);
        addTraceStep(&route, false, sl17, 14, 160);

        const QJsonArray points = route.toJson(false).value("points").toObject().value("back").toArray();
        QCOMPARE(points.size(), 2);
        // For a back step the record sits under back and forward is false, the mirror image of the
        // example route. The point id joins crossroad and node: cr12 and sl17 give cr12_sl17.
        QCOMPARE(compact(points.at(1)),
                 QString(R"({"back":{"carriages":{"dist":160,"time":14},"id":"sl17"},"forward":false,"id":"cr12_sl17"})"));
    }
};

QTEST_APPLESS_MAIN(TestRouteElement)
#include "tst_routeelement.moc"
