#include "../export/exportgraph.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QtTest>

#include <memory>

using namespace ExportGraph;

// A host that deletes an object of the net leaves a graph that can still be
// written and destroyed: nothing in it refers to the deleted object.
class TestKovraOwnership : public QObject
{
    Q_OBJECT

private slots:
    void hostDeletesAnObject_data();
    void hostDeletesAnObject();
};

namespace {

// The ids of the elements of the graph document, in document order.
QStringList contentIds(const QJsonObject& document)
{
    QStringList ids;
    for (const QJsonValue& element : document.value("content").toArray())
        ids << element.toObject().value("data").toObject().value("id").toString();
    return ids;
}

// Checks that every reference of the document names one of its elements.
void verifyReferences(const QJsonObject& document)
{
    const QStringList list = contentIds(document);
    const QSet<QString> ids(list.cbegin(), list.cend());
    QCOMPARE(ids.size(), list.size());
    for (const QJsonValue& element : document.value("content").toArray()) {
        const QJsonObject data = element.toObject().value("data").toObject();
        for (const char* key : {"source", "target", "parent"}) {
            if (data.contains(key))
                QVERIFY2(ids.contains(data.value(key).toString()), key);
        }
    }
    for (const QJsonValue& route : document.value("routes").toArray()) {
        const QJsonObject trace = route.toObject().value("trace").toObject();
        for (const char* direction : {"forward", "back"}) {
            for (const QJsonValue& entry : trace.value(direction).toArray())
                QVERIFY(ids.contains(entry.toObject().value("nodeId").toString()));
        }
    }
}

} // namespace

void TestKovraOwnership::hostDeletesAnObject_data()
{
    // The junction graph of the export tests; the object is named by its
    // element id ("route" for the one route).
    QTest::addColumn<QString>("object");
    QTest::addColumn<QStringList>("gone"); // elements that leave the document

    QTest::newRow("stop line with edges, in a route")
        << "sl101" << QStringList{"sl101", "l55", "c77", "l90_ptstop60"};
    QTest::newRow("tram stop between an edge and its split piece")
        << "ptstop60" << QStringList{"ptstop60", "l90", "l90_ptstop60"};
    QTest::newRow("one end of a crosswalk") << "cw201-2" << QStringList{"cw201-2", "cwe201"};
    QTest::newRow("edge") << "l55" << QStringList{"l55"};
    QTest::newRow("split edge") << "l90_ptstop60" << QStringList{"l90_ptstop60"};
    QTest::newRow("crossroad") << "cr12" << QStringList{"cr12"};
    QTest::newRow("route") << "route" << QStringList{};
}

void TestKovraOwnership::hostDeletesAnObject()
{
    QFETCH(QString, object);
    QFETCH(QStringList, gone);

    auto net = std::make_unique<KovraNet>();
    buildJunctionGraph(net.get());
    QStringList expected = contentIds(parse(net->toJson()));
    for (const QString& id : qAsConst(gone))
        expected.removeAll(id);

    KovraRegistry* registry = KovraRegistry::of(net.get());
    QObject* victim = nullptr;
    if (object == QLatin1String("route")) {
        victim = *registry->routes().begin();
    } else if (object == QLatin1String("cr12")) {
        victim = registry->crossroad(12);
    } else if (object == QLatin1String("l55")) {
        victim = registry->edge(55);
    } else if (object == QLatin1String("l90_ptstop60")) {
        victim = *registry->splitEdges().begin();
    } else {
        for (KovraNode* node : net->findChildren<KovraNode*>()) {
            if (node->id() == object)
                victim = node;
        }
    }
    QVERIFY(victim);
    // The edge into the stop line, which the stop line's deletion cuts off.
    KovraEdge* l55 = registry->edge(55);
    delete victim;
    if (object == QLatin1String("sl101")) {
        QVERIFY(!l55->source() && !l55->target());
        QVERIFY(!net->node(55)->edges().contains(l55));
    }

    const QJsonObject document = parse(net->toJson());
    QCOMPARE(contentIds(document), expected);
    verifyReferences(document);
    QCOMPARE(document.contains("routes"), object != QLatin1String("route"));
    QCOMPARE(net->toExecJson(12).isEmpty(), object == QLatin1String("cr12"));
    QVERIFY(!net->toExecJson(0).isEmpty());
    // The net deletes what is left, each object once.
    net.reset();
}

QTEST_GUILESS_MAIN(TestKovraOwnership)
#include "tst_kovraownership.moc"
