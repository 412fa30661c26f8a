// A corridor of 10,000 road edges in a row, each with a car lane and a
// tram lane: the input flow runs down a chain of 20,000 nodes and tram
// route 3 down another one. Nothing on the way may recurse once per node,
// or the stack runs out long before the end. The last road edge leads out
// of the network: its lanes end at no stop line that leads on, so it gets
// only its start node and the node of its tram lane's start line.

#include "importrun.h"

#include "kovranet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QtTest>

class TestLongCorridor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void flowReachesTheEnd();
    void tramRouteRunsTheWholeLength();
    void documentsListEveryNode();

private:
    ImportRun m_run;
};

namespace {

const int edgeCount = 10000;
const int flow = 600;

int edgeId(int i) { return 1000000 + 10 * i; }

QJsonArray point(double x, double y) { return QJsonArray{x, y}; }

// Junctions 1 to edgeCount + 1 along the x axis, 100 m apart; road edge i
// runs from junction i + 1 to junction i + 2. Both lanes go straight on at
// every junction. The first and the last junction are signalised (one
// controller), so that the tram route has a signalised stop line at each
// end.
QByteArray corridor()
{
    QJsonArray nodes;
    QJsonArray edges;
    for (int i = 0; i <= edgeCount; ++i)
        nodes.append(QJsonObject{{QStringLiteral("id"), i + 1},
                                 {QStringLiteral("position"), point(i * 100.0, 0)}});
    for (int i = 0; i < edgeCount; ++i) {
        const double x0 = i * 100.0 + 5;
        const double x1 = (i + 1) * 100.0 - 5;
        const QJsonObject car{{QStringLiteral("id"), edgeId(i) + 1},
                              {QStringLiteral("skeleton"), QJsonArray{point(x0, -1.75), point(x1, -1.75)}}};
        const QJsonObject tram{{QStringLiteral("id"), edgeId(i) + 2},
                               {QStringLiteral("vehicles"), QJsonArray{QStringLiteral("tram")}},
                               {QStringLiteral("skeleton"), QJsonArray{point(x0, 1.75), point(x1, 1.75)}}};
        edges.append(QJsonObject{{QStringLiteral("id"), edgeId(i)},
                                 {QStringLiteral("start"), i + 1},
                                 {QStringLiteral("end"), i + 2},
                                 {QStringLiteral("skeleton"), QJsonArray{point(x0, 0), point(x1, 0)}},
                                 {QStringLiteral("routes"), QJsonArray{8000000}},
                                 {QStringLiteral("lanes"), QJsonArray{car, tram}}});
    }
    QList<int> signalised;
    for (int i = 1; i < edgeCount; ++i) {
        const int from = edgeId(i - 1);
        const int to = edgeId(i);
        const int connection = 5000000 + 10 * i;
        QJsonObject node = nodes.at(i).toObject();
        node.insert(QStringLiteral("connections"),
                    QJsonArray{QJsonObject{{QStringLiteral("id"), connection},
                                           {QStringLiteral("from"), from + 1},
                                           {QStringLiteral("to"), to + 1}},
                               QJsonObject{{QStringLiteral("id"), connection + 1},
                                           {QStringLiteral("from"), from + 2},
                                           {QStringLiteral("to"), to + 2}}});
        if (i == 1 || i == edgeCount - 1) {
            const QJsonObject group{{QStringLiteral("id"), 9000000 + 10 * i + 1},
                                    {QStringLiteral("number"), 1},
                                    {QStringLiteral("connections"),
                                     QJsonArray{connection, connection + 1}}};
            node.insert(QStringLiteral("granule"),
                        QJsonObject{{QStringLiteral("id"), 9000000 + 10 * i},
                                    {QStringLiteral("tlId"), 1},
                                    {QStringLiteral("signalGroups"), QJsonArray{group}}});
        }
        nodes.replace(i, node);
    }
    const QJsonObject route{{QStringLiteral("id"), 8000000}, {QStringLiteral("number"), 3},
                            {QStringLiteral("tramSchedule"), 600}};
    const QJsonObject input{{QStringLiteral("edge"), edgeId(0)}, {QStringLiteral("flow"), flow}};
    const QJsonObject document{
        {QStringLiteral("nodes"), nodes},
        {QStringLiteral("edges"), edges},
        {QStringLiteral("routes"), QJsonArray{route}},
        {QStringLiteral("state"), QJsonObject{{QStringLiteral("inputFlows"), QJsonArray{input}}}}};
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

} // namespace

void TestLongCorridor::initTestCase()
{
    QVERIFY2(m_run.read(corridor(), QStringLiteral("corridor.json")), qPrintable(m_run.error()));
    QVERIFY2(m_run.import(), qPrintable(m_run.error()));
    QVERIFY2(m_run.warnings().isEmpty(), qPrintable(m_run.warnings().join(QLatin1Char('\n'))));
}

void TestLongCorridor::flowReachesTheEnd()
{
    // Every portion is 100: each node of the car chain, the start node of a
    // road edge and its car lane's stop line, carries the whole flow, the
    // last as much as the first. The tram chain gets no input flow.
    // (tramRouteRunsTheWholeLength follows the tram chain.)
    const QMap<QString, int> intensities = m_run.intensities();
    int carried = 0;
    for (int i = 0; i < edgeCount; ++i) {
        if (intensities.value(QStringLiteral("esn%1").arg(edgeId(i))) == flow)
            ++carried;
    }
    QCOMPARE(carried, edgeCount);
    int full = 0;
    for (int value : intensities)
        full += value == flow ? 1 : 0;
    QCOMPARE(full, 2 * edgeCount - 1);
}

void TestLongCorridor::tramRouteRunsTheWholeLength()
{
    const QJsonArray routes = m_run.graphDocument().value(QStringLiteral("routes")).toArray();
    QCOMPARE(routes.size(), 1);
    const QJsonArray trace = routes.at(0).toObject().value(QStringLiteral("trace")).toObject()
                                 .value(QStringLiteral("forward")).toArray();
    // From the tram lane's stop line at the first signalised junction, the
    // start and the stop line of every following tram lane up to the stop
    // line at the last signalised junction, the end of the last road edge
    // but one.
    QCOMPARE(trace.size(), 1 + 2 * (edgeCount - 2));
    QSet<QString> seen;
    for (const QJsonValue& entry : trace)
        seen.insert(entry.toObject().value(QStringLiteral("nodeId")).toString());
    QCOMPARE(seen.size(), trace.size());
    // Each tram lane is 90 m long, 8 s at the default 40 km/h (8.1 s
    // rounded); the connections have no length.
    const QJsonObject last = trace.last().toObject();
    QCOMPARE(last.value(QStringLiteral("dist")).toInt(), 90 * (edgeCount - 2));
    QCOMPARE(last.value(QStringLiteral("time")).toInt(), 8 * (edgeCount - 2));
}

void TestLongCorridor::documentsListEveryNode()
{
    // The one crossroad, four nodes per road edge (edge start, car stop
    // line, tram start and stop line) and two for the last one. Balancing
    // does not change the chain, whose nodes are all bottlenecks fed by
    // bottlenecks.
    m_run.net()->fixIntensities();
    const QJsonArray records = m_run.execDocument(0).value(QStringLiteral("data")).toArray();
    QCOMPARE(records.size(), 1 + 4 * (edgeCount - 1) + 2);
    QCOMPARE(m_run.intensities().value(QStringLiteral("esn%1").arg(edgeId(edgeCount - 1))), flow);
}

QTEST_GUILESS_MAIN(TestLongCorridor)
#include "tst_longcorridor.moc"
