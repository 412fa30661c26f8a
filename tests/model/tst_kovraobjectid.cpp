/*
 * Compares an id assembled from a prefix, a number and a suffix with the same id spelled as plain
 * text. Each data row runs through one slot, which checks the string form, the test for an ending
 * and two JSON forms, one written into an object and one into document text. The last slot checks
 * that assigned text displaces the parts and that an id without content is empty.
 */
#include "jsonobjectsink.h"
#include "kovraid_p.h"
#include "kovraobjectid_p.h"
#include "supportjsontextwriter.h"

#include <QtTest>

#include <limits>

using Kovra::ObjectId;

class TestKovraObjectId : public QObject
{
    Q_OBJECT

private slots:
    void readsBackAsItsText_data();
    void readsBackAsItsText();
    void givenTextReplacesParts();
};

void TestKovraObjectId::readsBackAsItsText_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("suffix");

    const int lowest = std::numeric_limits<int>::min();
    const int highest = std::numeric_limits<int>::max();
    // Affixes of the import, kept as parts.
    QTest::newRow("stop line") << "sl" << 17 << "";
    QTest::newRow("zero") << "c" << 0 << "";
    QTest::newRow("far crosswalk end") << "cw" << 5 << "-2";
    QTest::newRow("negative") << "esn" << -2 << "";
    // The minus sign comes from the number, so the text starts with ptstop-2147483648. Negating
    // this value in an int would overflow.
    QTest::newRow("lowest") << "ptstop" << lowest << "-1";
    QTest::newRow("highest") << "cwe" << highest << "-2";
    // Digits are spelled in pairs: odd and even counts.
    QTest::newRow("nine") << "sl" << 9 << "";
    QTest::newRow("ten") << "sl" << 10 << "";
    QTest::newRow("ninety-nine") << "c" << -99 << "";
    QTest::newRow("hundred") << "l" << 100 << "-1";
    QTest::newRow("city id") << "sl" << 100000312 << "";
    // Anything else is kept as text.
    QTest::newRow("other prefix") << "x" << 3 << "";
    QTest::newRow("other suffix") << "l" << 3 << "_9";
    QTest::newRow("no prefix") << "" << 3 << "-1";
}

void TestKovraObjectId::readsBackAsItsText()
{
    QFETCH(QString, prefix);
    QFETCH(int, number);
    QFETCH(QString, suffix);
    // QLatin1String only points at its characters, so these byte arrays must live as long as p and
    // s.
    const QByteArray prefixBytes = prefix.toLatin1();
    const QByteArray suffixBytes = suffix.toLatin1();
    const QLatin1String p(prefixBytes.constData(), prefixBytes.size());
    const QLatin1String s(suffixBytes.constData(), suffixBytes.size());
    const QString expected = prefix + QString::number(number) + suffix;
    QCOMPARE(Kovra::objectId(p, number, s), expected);

    const ObjectId id(p, number, s);
    QCOMPARE(id.toString(), expected);
    QVERIFY(!id.isEmpty());
    // A tail need not lie in the suffix. The expected text decides, so digits or the minus sign of
    // the number may match as well.
    for (const char* tail : { "-2", "-1", "7", "" }) {
        const QLatin1String t(tail);
        QCOMPARE(id.endsWith(t), expected.endsWith(t));
    }
    QCOMPARE(id.endsWith(QLatin1String("longer than any id of this kind, surely")), false);

    Kovra::JsonObjectSink sink;
    sink.beginObject();
    sink.key(QLatin1String("id"));
    id.write(sink);
    sink.endObject();
    QCOMPARE(sink.object().value(QLatin1String("id")).toString(), expected);

    // As document text, byte for byte as the JSON library writes it.
    Support::JsonTextWriter writer;
    writer.beginObject();
    writer.key(QLatin1String("id"));
    id.write(writer);
    writer.endObject();
    QCOMPARE(writer.takeDocument(),
             QJsonDocument(QJsonObject{ { QStringLiteral("id"), expected } }).toJson(QJsonDocument::Indented));
}

void TestKovraObjectId::givenTextReplacesParts()
{
    ObjectId id(QLatin1String("sl"), 4);
    // The new text ends in "-2", which the parts "sl" and 4 do not supply, so endsWith() must now
    // answer from the text.
    id = QStringLiteral("renamed-2");
    QCOMPARE(id.toString(), QStringLiteral("renamed-2"));
    QVERIFY(id.endsWith(QLatin1String("-2")));

    ObjectId none;
    QVERIFY(none.isEmpty());
    QVERIFY(none.toString().isNull());
    none = QString();
    QVERIFY(none.isEmpty());
}

QTEST_GUILESS_MAIN(TestKovraObjectId)
#include "tst_kovraobjectid.moc"
