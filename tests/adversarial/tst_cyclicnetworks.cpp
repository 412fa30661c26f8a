// Networks whose graph has cycles: the propagation of input flows and the
// walk of tram routes have to end on them, and where the flow dies out on
// its own the result must be exactly that of the plain recursion.

#include "importrun.h"

#include "kovranet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

class TestCyclicNetworks : public QObject
{
    Q_OBJECT

private slots:
    void fullRingEndsLikeAnOpenChain();
    void shrinkingRingIsNotCut();
    void growingRingEnds_data();
    void growingRingEnds();
    void tramLoopEnds();
};

namespace {

// The ring network opened at A: the closing lane connection c202 leads out
// of the network (into road edge 60) instead of back into road edge 20.
QByteArray withOpenedRing(const QByteArray& json)
{
    QJsonObject document = QJsonDocument::fromJson(json).object();
    QJsonArray nodes = document.value(QStringLiteral("nodes")).toArray();
    for (int i = 0; i < nodes.size(); ++i) {
        QJsonObject node = nodes.at(i).toObject();
        QJsonArray connections = node.value(QStringLiteral("connections")).toArray();
        for (int c = 0; c < connections.size(); ++c) {
            QJsonObject connection = connections.at(c).toObject();
            if (connection.value(QStringLiteral("id")).toInt() == 202) {
                connection.insert(QStringLiteral("to"), 61);
                connections.replace(c, connection);
            }
        }
        node.insert(QStringLiteral("connections"), connections);
        nodes.replace(i, node);
    }
    nodes.append(QJsonObject{{QStringLiteral("id"), 6},
                             {QStringLiteral("position"), QJsonArray{-100, 100}}});
    document.insert(QStringLiteral("nodes"), nodes);

    const QJsonArray skeleton{QJsonArray{-10, 10}, QJsonArray{-100, 100}};
    const QJsonObject lane{{QStringLiteral("id"), 61}, {QStringLiteral("skeleton"), skeleton}};
    QJsonArray edges = document.value(QStringLiteral("edges")).toArray();
    edges.append(QJsonObject{{QStringLiteral("id"), 60}, {QStringLiteral("start"), 2},
                             {QStringLiteral("end"), 6}, {QStringLiteral("skeleton"), skeleton},
                             {QStringLiteral("lanes"), QJsonArray{lane}}});
    document.insert(QStringLiteral("edges"), edges);
    return QJsonDocument(document).toJson();
}

// Sets the percentage of the movement from road edge 20 into road edge 30,
// the ring's way on at junction B.
QByteArray withRingPercent(const QByteArray& json, int percent)
{
    QJsonObject document = QJsonDocument::fromJson(json).object();
    QJsonObject state = document.value(QStringLiteral("state")).toObject();
    QJsonArray turns = state.value(QStringLiteral("turnPercentages")).toArray();
    for (int i = 0; i < turns.size(); ++i) {
        QJsonObject turn = turns.at(i).toObject();
        if (turn.value(QStringLiteral("to")).toInt() == 30) {
            turn.insert(QStringLiteral("percent"), percent);
            turns.replace(i, turn);
        }
    }
    state.insert(QStringLiteral("turnPercentages"), turns);
    document.insert(QStringLiteral("state"), state);
    return QJsonDocument(document).toJson();
}

} // namespace

void TestCyclicNetworks::fullRingEndsLikeAnOpenChain()
{
    // Entry -> A -> B -> C -> A: every movement is the only one of its
    // approach, so every portion is 100 and the flow of 600 would circle
    // for ever. It goes round once: every node gets what it gets when the
    // ring is opened at A, where the closing connection c202 leads out of
    // the network instead.
    const QByteArray ring = ImportRun::readFixture(QStringLiteral("ring-of-full-portions.json"));
    ImportRun closed;
    QVERIFY2(closed.read(ring), qPrintable(closed.error()));
    QVERIFY2(closed.import(), qPrintable(closed.error()));
    ImportRun open;
    QVERIFY2(open.read(withOpenedRing(ring)), qPrintable(open.error()));
    QVERIFY2(open.import(), qPrintable(open.error()));

    const QMap<QString, int> intensities = closed.intensities();
    QMap<QString, int> openIntensities = open.intensities();
    QCOMPARE(openIntensities.take(QStringLiteral("esn60")), 600);
    QCOMPARE(intensities, openIntensities);
    QCOMPARE(intensities.size(), 8);
    for (auto it = intensities.cbegin(); it != intensities.cend(); ++it)
        QVERIFY2(it.value() == 600, qPrintable(it.key()));

    closed.net()->fixIntensities();
    QCOMPARE(closed.intensities(), intensities);
    QVERIFY(!closed.graphDocument().isEmpty());
    QVERIFY(!closed.execDocument(0).isEmpty());
}

void TestCyclicNetworks::shrinkingRingIsNotCut()
{
    // The same ring with an exit at B that takes half of the flow: each
    // round brings back half of what went round before, truncated, until
    // nothing is left: 600, 300, 150, 75, 37, 18, 9, 4, 2, 1.
    ImportRun run;
    QVERIFY2(run.read(ImportRun::readFixture(QStringLiteral("ring-with-halving-exit.json"))),
             qPrintable(run.error()));
    QVERIFY2(run.import(), qPrintable(run.error()));

    const QMap<QString, int> expected{
        {QStringLiteral("esn10"), 600}, {QStringLiteral("sl13"), 600},
        {QStringLiteral("esn20"), 1196}, {QStringLiteral("sl23"), 1196},
        {QStringLiteral("esn30"), 596}, {QStringLiteral("sl33"), 596},
        {QStringLiteral("esn40"), 596}, {QStringLiteral("sl43"), 596},
        {QStringLiteral("esn50"), 596},
    };
    QCOMPARE(run.intensities(), expected);
}

void TestCyclicNetworks::growingRingEnds_data()
{
    QTest::addColumn<int>("percent");
    QTest::newRow("101") << 101;
    QTest::newRow("250") << 250;
    QTest::newRow("int max") << std::numeric_limits<int>::max();
    QTest::newRow("-100") << -100;
    QTest::newRow("int min") << std::numeric_limits<int>::min();
}

void TestCyclicNetworks::growingRingEnds()
{
    // A traffic state may give any percentage; with more than 100 the flow
    // grows on every round (and wraps at the int limits), with a negative
    // one it changes sign. Import, balancing and both documents still end,
    // and what lies before the ring is untouched.
    QFETCH(int, percent);
    ImportRun run;
    const QByteArray fixture = ImportRun::readFixture(QStringLiteral("ring-with-halving-exit.json"));
    QVERIFY2(run.read(withRingPercent(fixture, percent)), qPrintable(run.error()));
    QVERIFY2(run.import(), qPrintable(run.error()));
    QCOMPARE(run.intensities().value(QStringLiteral("esn10")), 600);
    QCOMPARE(run.intensities().value(QStringLiteral("sl13")), 600);

    run.net()->fixIntensities();
    QString where;
    QVERIFY2(hasOnlyFiniteValues(run.graphDocument(), &where), qPrintable(where));
    QVERIFY(!run.execDocument(0).isEmpty());
}

void TestCyclicNetworks::tramLoopEnds()
{
    // After junction A the tram line runs round the loop A -> B -> A, so
    // following route 3 from node to node would never end. The walk stops
    // where it comes round to a node it has passed.
    ImportRun run;
    QVERIFY2(run.read(ImportRun::readFixture(QStringLiteral("tram-line-loop.json"))),
             qPrintable(run.error()));
    QVERIFY2(run.import(), qPrintable(run.error()));
    QVERIFY2(run.warnings().isEmpty(), qPrintable(run.warnings().join(QLatin1Char('\n'))));

    const QJsonArray routes = run.graphDocument().value(QStringLiteral("routes")).toArray();
    QCOMPARE(routes.size(), 1);
    const QJsonObject route = routes.at(0).toObject();
    QCOMPARE(route.value(QStringLiteral("routeName")).toInt(), 3);
    QStringList trace;
    const QJsonArray forward =
        route.value(QStringLiteral("trace")).toObject().value(QStringLiteral("forward")).toArray();
    for (const QJsonValue& entry : forward)
        trace << entry.toObject().value(QStringLiteral("nodeId")).toString();
    // Stop line of the lead-in at A, then once round: start and stop line
    // of the lane to B, start and stop line of the lane back to A.
    QCOMPARE(trace, (QStringList{QStringLiteral("sl112"), QStringLiteral("sl211"),
                                 QStringLiteral("sl212"), QStringLiteral("sl311"),
                                 QStringLiteral("sl312")}));
}

QTEST_GUILESS_MAIN(TestCyclicNetworks)
#include "tst_cyclicnetworks.moc"
