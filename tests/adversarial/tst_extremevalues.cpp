// Numbers at the limits of their types: object ids, controller numbers,
// input flows and intensities at the ends of the int range. Sums and
// shares wrap as signed 32-bit arithmetic does, floating-point results
// beyond the range clamp to its ends, and nothing is undefined on the way.

#include "importrun.h"

#include "kovraedge.h"
#include "kovranet.h"
#include "kovranode.h"

#include <QJsonArray>
#include <QHash>
#include <QJsonDocument>
#include <QPoint>
#include <QtTest>

#include <limits>

class TestExtremeValues : public QObject
{
    Q_OBJECT

private slots:
    void idsAtTheIntLimits();
    void noIdLeftForLines();
    void inputFlowsAtTheIntLimits_data();
    void inputFlowsAtTheIntLimits();
    void balancingAtTheIntLimits();
    void largeFlowsInAGridOfCycles_data();
    void largeFlowsInAGridOfCycles();
};

namespace {

const int intMax = std::numeric_limits<int>::max();
const int intMin = std::numeric_limits<int>::min();

QStringList idsOf(const QJsonArray& records)
{
    QStringList ids;
    for (const QJsonValue& record : records)
        ids << record.toObject().value(QStringLiteral("id")).toString();
    return ids;
}

QByteArray withInputFlow(const QByteArray& json, int edge, int flow)
{
    QJsonObject document = QJsonDocument::fromJson(json).object();
    const QJsonObject input{{QStringLiteral("edge"), edge}, {QStringLiteral("flow"), flow}};
    document.insert(QStringLiteral("state"),
                    QJsonObject{{QStringLiteral("inputFlows"), QJsonArray{input}}});
    return QJsonDocument(document).toJson();
}

QJsonArray point(double x, double y)
{
    return QJsonArray{x, y};
}

// A grid of size x size plain junctions 100 m apart, joined by one-lane
// road edges both ways; at every junction each approach turns left, goes
// straight on and turns right. The first road edge, from the corner
// junction 1 eastwards, gets `flow`.
QByteArray grid(int size, int flow)
{
    struct Lane
    {
        int id;
        int dx;
        int dy;
    };
    QJsonArray nodes;
    QJsonArray edges;
    QJsonArray inputs;
    QHash<int, QList<Lane>> arriving;
    QHash<int, QList<Lane>> leaving;
    auto junction = [size](int i, int j) { return 1 + i * size + j; };
    int id = 100000;
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            for (const QPoint& step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                const int a = i + step.x();
                const int b = j + step.y();
                if (a < 0 || a >= size || b < 0 || b >= size)
                    continue;
                id += 2;
                // Driving on the right: 2 m to the right of the centre line.
                const double ox = step.y() * 2.0;
                const double oy = -step.x() * 2.0;
                const QJsonArray skeleton{
                    point(i * 100.0 + step.x() * 10 + ox, j * 100.0 + step.y() * 10 + oy),
                    point(a * 100.0 - step.x() * 10 + ox, b * 100.0 - step.y() * 10 + oy)};
                const QJsonObject lane{{QStringLiteral("id"), id + 1},
                                       {QStringLiteral("skeleton"), skeleton}};
                edges.append(QJsonObject{{QStringLiteral("id"), id},
                                         {QStringLiteral("start"), junction(i, j)},
                                         {QStringLiteral("end"), junction(a, b)},
                                         {QStringLiteral("skeleton"), skeleton},
                                         {QStringLiteral("lanes"), QJsonArray{lane}}});
                leaving[junction(i, j)].append(Lane{id + 1, step.x(), step.y()});
                arriving[junction(a, b)].append(Lane{id + 1, step.x(), step.y()});
                if (inputs.isEmpty()) {
                    inputs.append(QJsonObject{{QStringLiteral("edge"), id},
                                              {QStringLiteral("flow"), flow}});
                }
            }
        }
    }
    int connection = 500000;
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            QJsonArray connections;
            for (const Lane& in : arriving.value(junction(i, j))) {
                for (const Lane& out : leaving.value(junction(i, j))) {
                    const int cross = in.dx * out.dy - in.dy * out.dx;
                    const int dot = in.dx * out.dx + in.dy * out.dy;
                    if (dot == -1)
                        continue; // no U-turns
                    const QString direction = dot == 1 ? QStringLiteral("straight")
                        : cross > 0                   ? QStringLiteral("left")
                                                      : QStringLiteral("right");
                    connections.append(QJsonObject{{QStringLiteral("id"), ++connection},
                                                   {QStringLiteral("from"), in.id},
                                                   {QStringLiteral("to"), out.id},
                                                   {QStringLiteral("direction"), direction}});
                }
            }
            nodes.append(QJsonObject{{QStringLiteral("id"), junction(i, j)},
                                     {QStringLiteral("position"), point(i * 100.0, j * 100.0)},
                                     {QStringLiteral("connections"), connections}});
        }
    }
    const QJsonObject document{
        {QStringLiteral("nodes"), nodes},
        {QStringLiteral("edges"), edges},
        {QStringLiteral("state"), QJsonObject{{QStringLiteral("inputFlows"), inputs}}}};
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

} // namespace

void TestExtremeValues::idsAtTheIntLimits()
{
    // Every object of extreme-ids.json has an id near one end of the int
    // range; the centre's controller 2147483647 has every number of its
    // file at the top of its range, and controller -2147483648 at the east
    // end has no file.
    ImportRun run;
    QVERIFY2(run.read(ImportRun::readFixture(QStringLiteral("extreme-ids.json"))),
             qPrintable(run.error()));
    QVERIFY2(run.import(), qPrintable(run.error()));
    QCOMPARE(run.warnings(),
             QStringList{QStringLiteral("Configuration file for granule -2147483648 not exists")});

    const QJsonArray records = run.execDocument(intMax).value(QStringLiteral("data")).toArray();
    QCOMPARE(idsOf(records),
             (QStringList{QStringLiteral("cr2147483647"), QStringLiteral("sl-2147483647"),
                          QStringLiteral("esn-2147483645"), QStringLiteral("cw-2147483639-2"),
                          QStringLiteral("cw-2147483639-1")}));
    QCOMPARE(records.at(1).toObject().value(QStringLiteral("tag")).toString(),
             QStringLiteral("sg2147483647"));

    // The interstage time plus two wraps round, so the phase keeps its own
    // minimum; the cycle of 214748364.7 s is taken in whole seconds.
    const QJsonObject crossroad = records.at(0).toObject();
    QCOMPARE(crossroad.value(QStringLiteral("cycleTime")).toInt(), 214748364);
    const QJsonObject phase = crossroad.value(QStringLiteral("phases")).toArray().at(0).toObject();
    QCOMPARE(phase.value(QStringLiteral("intertact")).toInt(), intMax);
    QCOMPARE(phase.value(QStringLiteral("minLength")).toInt(), intMax);
    QCOMPARE(phase.value(QStringLiteral("length")).toInt(), intMax);

    QStringList edgeIds;
    const QJsonArray content = run.graphDocument().value(QStringLiteral("content")).toArray();
    for (const QJsonValue& element : content) {
        if (element.toObject().value(QStringLiteral("group")).toString() == QLatin1String("edges"))
            edgeIds << element.toObject().value(QStringLiteral("data")).toObject()
                           .value(QStringLiteral("id")).toString();
    }
    edgeIds.sort();
    QCOMPARE(edgeIds, (QStringList{QStringLiteral("c2147483643"), QStringLiteral("cwe-2147483639"),
                                   QStringLiteral("l-2147483648")}));
}

void TestExtremeValues::noIdLeftForLines()
{
    // Lines without an id of their own are numbered on from the largest id
    // of the file; after 2147483647 there is no number left. The counting
    // does not wrap round into the negative ids.
    ImportRun run;
    const QByteArray json = "{\"nodes\": [{\"id\": 1}, {\"id\": 2}], \"edges\": [{\"id\": 2147483647, "
                            "\"start\": 1, \"end\": 2, \"lanes\": [{\"id\": 3, "
                            "\"skeleton\": [[0, 0], [10, 0]]}]}]}";
    QVERIFY(!run.read(json, QStringLiteral("full.json")));
    QCOMPARE(run.error(),
             QStringLiteral("full.json: no id is left for the start and stop lines without one"));
}

void TestExtremeValues::inputFlowsAtTheIntLimits_data()
{
    // The flow enters at the start of road edge 2147483647 and passes the
    // stop line and the connection to the exit, both with portion 100. A
    // share is the 32-bit product flow * 100, divided by 100.
    QTest::addColumn<int>("flow");
    QTest::addColumn<int>("atStopLine");
    QTest::addColumn<int>("atExit");
    // 2147483647 * 100 wraps to -100.
    QTest::newRow("int max") << intMax << -1 << -1;
    // -2147483648 * 100 wraps to 0: nothing passes.
    QTest::newRow("int min") << intMin << 0 << 0;
    QTest::newRow("largest share that does not wrap") << 21474836 << 21474836 << 21474836;
    // 2147483700 wraps to -2147483596.
    QTest::newRow("smallest share that wraps") << 21474837 << -21474835 << -21474835;
    QTest::newRow("negative share that wraps") << -21474837 << 21474835 << 21474835;
}

void TestExtremeValues::inputFlowsAtTheIntLimits()
{
    QFETCH(int, flow);
    QFETCH(int, atStopLine);
    QFETCH(int, atExit);
    ImportRun run;
    const QByteArray network = ImportRun::readFixture(QStringLiteral("extreme-ids.json"));
    QVERIFY2(run.read(withInputFlow(network, intMax, flow)), qPrintable(run.error()));
    QVERIFY2(run.import(), qPrintable(run.error()));

    const QMap<QString, int> intensities = run.intensities();
    QCOMPARE(intensities.value(QStringLiteral("esn2147483647")), flow);
    QCOMPARE(intensities.value(QStringLiteral("sl-2147483647")), atStopLine);
    QCOMPARE(intensities.value(QStringLiteral("esn-2147483645")), atExit);

    run.net()->fixIntensities();
    QString where;
    QVERIFY2(hasOnlyFiniteValues(run.graphDocument(), &where), qPrintable(where));
}

void TestExtremeValues::balancingAtTheIntLimits()
{
    // Both stop lines of the approach hold the largest intensity. The
    // approach's start node, which nothing signalised feeds, takes their
    // sum, which wraps to -2, and splits it into portions on the lane
    // edges: (2147483647 / -2) * 100 lies far below the int range and
    // clamps to its lower end. The exit takes the shares of the stop
    // lines, 2147483647 * 100 / 100 each, which wrap to -1.
    ImportRun run;
    QVERIFY2(run.read(ImportRun::readFixture(QStringLiteral("two-lane-groups.json"))),
             qPrintable(run.error()));
    QVERIFY2(run.import(), qPrintable(run.error()));
    KovraNet* net = run.net();
    net->setIntensity(112, intMax);
    net->setIntensity(122, intMax);
    net->fixIntensities();

    const QMap<QString, int> intensities = run.intensities();
    QCOMPARE(intensities.value(QStringLiteral("esn10")), -2);
    QCOMPARE(intensities.value(QStringLiteral("esn20")), -2);
    QCOMPARE(intensities.value(QStringLiteral("sl112")), intMax);
    for (int stopLine : {112, 122}) {
        const QList<KovraEdge*> lanes = net->node(stopLine)->sourceEdges();
        QCOMPARE(lanes.size(), 1);
        QCOMPARE(lanes.first()->portion(), intMin);
    }
    QString where;
    QVERIFY2(hasOnlyFiniteValues(run.graphDocument(), &where), qPrintable(where));
}

void TestExtremeValues::largeFlowsInAGridOfCycles_data()
{
    QTest::addColumn<int>("flow");
    QTest::newRow("largest share that does not wrap") << 21474836;
    QTest::newRow("a billion") << 1000000000;
    QTest::newRow("int max") << intMax;
    QTest::newRow("negative, wrapping") << -2000000000;
}

void TestExtremeValues::largeFlowsInAGridOfCycles()
{
    // Every junction of the grid splits its flow three ways (9, 71 and 20
    // percent) and the blocks close cycles everywhere, so a flow reaches
    // each node along a number of paths that grows with the flow's size:
    // the shares of a flow of millions take dozens of rounds to be
    // truncated to nothing. The flow is propagated all the same.
    QFETCH(int, flow);
    ImportRun run;
    QVERIFY2(run.read(grid(5, flow), QStringLiteral("grid.json")), qPrintable(run.error()));
    QVERIFY2(run.import(), qPrintable(run.error()));
    run.net()->fixIntensities();
    QString where;
    QVERIFY2(hasOnlyFiniteValues(run.graphDocument(), &where), qPrintable(where));

    // A flow that its first shares do not wrap arrives in full at the start
    // of its road edge and comes back round the blocks on top of that.
    if (flow == 21474836) {
        const int entry = run.intensities().value(QStringLiteral("esn100002"));
        QVERIFY2(entry > flow, qPrintable(QString::number(entry)));
    }
}

QTEST_GUILESS_MAIN(TestExtremeValues)
#include "tst_extremevalues.moc"
