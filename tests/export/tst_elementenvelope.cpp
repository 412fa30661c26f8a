/*
 * Builds one node, one crossroad or one edge, writes it with toJson() and compares the shape of
 * the result with a table row. elementKeys() covers the wrapped form, where the object's own
 * values sit in a nested data object, and flatForm() covers the form where they lie at the top
 * level. Both get their objects from write(), so a kind is set up the same way in either test.
 * Each test runs once per row of its _data() partner, and the row's kind string picks the branch
 * in write().
 */
#include "exportgraph.h"

#include <QtTest>

using namespace ExportGraph;

// The envelope that node, crossroad and edge objects share, checked through
// the writers of the three kinds.
class TestElementEnvelope : public QObject
{
    Q_OBJECT

private:
    // A plain object of `kind` ("node", "crossroad" or "edge") in `net`.
    static QJsonObject write(KovraNet* net, const QString& kind, bool flat)
    {
        if (kind == QLatin1String("node")) {
            KovraNode* node = makeNode(net, QStringLiteral("esn4"), KovraNode::Bottleneck, 4);
            // Has to match the crossroad's position below, because both tests compare either kind
            // with the same literal. Unequal coordinates make swapped axes show up.
            KovraTest::setGraphPos(node, QPoint(-12, 40));
            return node->toJson(flat);
        }
        if (kind == QLatin1String("crossroad")) {
            KovraCrossroad* crossroad = makeCrossroad(net, 3);
            KovraTest::setPosition(crossroad, QPoint(-12, 40));
            return crossroad->toJson(flat);
        }
        // Any kind other than the two above is written as an edge, so a new kind needs its own
        // branch before this point.
        KovraNode* a = makeNode(net, QStringLiteral("esn1"), KovraNode::Bottleneck, 1);
        KovraNode* b = makeNode(net, QStringLiteral("esn2"), KovraNode::Bottleneck, 2);
        return makeEdge(net, QStringLiteral("l7"), a, b)->toJson(flat);
    }

private slots:
    void elementKeys_data()
    {
        QTest::addColumn<QString>("kind");
        // One comma-joined string in alphabetical order, so a missing key and an extra key both
        // fail the same comparison.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("group");

        QTest::newRow("node") << "node"
                              << "classes,data,grabbable,group,locked,position,removed,selectable,selected"
                              << "nodes";
        QTest::newRow("crossroad") << "crossroad"
                                   << "data,grabbable,group,locked,position,removed,selectable,selected"
                                   << "nodes";
        QTest::newRow("edge") << "edge"
                              << "classes,data,grabbable,group,locked,removed,selectable,selected"
                              << "edges";
    }

    void elementKeys()
    {
        QFETCH(QString, kind);
        QFETCH(QString, keys);
        QFETCH(QString, group);

        KovraNet net;
        const QJsonObject element = write(&net, kind, false);
        // The qualifier is needed: the fetched local variable keys hides the function of that
        // name.
        QCOMPARE(ExportGraph::keys(element), keys);
        QCOMPARE(element.value("group").toString(), group);
        QVERIFY(element.value("data").isObject());

        // The flags are JSON booleans: no object is ever selected, locked or
        // removed.
        QCOMPARE(compact(element.value("grabbable")), QString("true"));
        QCOMPARE(compact(element.value("selectable")), QString("true"));
        // toBool() would also give false for a missing or non-boolean value, so the flags are
        // compared by their JSON text.
        QCOMPARE(compact(element.value("removed")), QString("false"));
        QCOMPARE(compact(element.value("locked")), QString("false"));
        QCOMPARE(compact(element.value("selected")), QString("false"));

        // Crossroads have no classes and edges no position. These conditions cannot hide a lost
        // member, since the exact key list was compared above.
        if (element.contains("classes")) {
            // Checked first because toString() gives an empty string for other types too.
            QVERIFY(element.value("classes").isString());
            QCOMPARE(element.value("classes").toString(), QString());
        }
        if (element.contains("position"))
            QCOMPARE(compact(element.value("position")), QString(R"({"x":-12,"y":40})"));
    }

    void flatForm_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("hasGroupAndPosition");

        QTest::newRow("node") << "node" << true;
        QTest::newRow("crossroad") << "crossroad" << true;
        // An edge loses its group in the flat form, although its wrapped form says "edges".
        QTest::newRow("edge") << "edge" << false;
    }

    void flatForm()
    {
        QFETCH(QString, kind);
        QFETCH(bool, hasGroupAndPosition);

        KovraNet net;
        const QJsonObject element = write(&net, kind, false);
        // write() makes a new object on each call, so the two forms come from separate but equally
        // built objects.
        const QJsonObject flat = write(&net, kind, true);

        for (const char* key : { "data", "classes", "grabbable", "selectable", "removed", "locked", "selected" })
            QVERIFY2(!flat.contains(key), key);
        QCOMPARE(flat.contains("group"), hasGroupAndPosition);
        QCOMPARE(flat.contains("position"), hasGroupAndPosition);
        if (hasGroupAndPosition) {
            QCOMPARE(flat.value("group").toString(), QString("nodes"));
            QCOMPARE(compact(flat.value("position")), QString(R"({"x":-12,"y":40})"));
        }

        // The data keys move up into the object itself.
        const QJsonObject data = element.value("data").toObject();
        // Compares names only; the values under them are not looked at.
        for (auto it = data.begin(); it != data.end(); ++it)
            QVERIFY2(flat.contains(it.key()), qPrintable(it.key()));
    }
};

// Runs the tests without creating an application object. The moc include after it is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestElementEnvelope)
#include "tst_elementenvelope.moc"
