// The network file's own parser must read every text exactly as
// QJsonDocument::fromJson() reads it: the same values, the same members in
// the same order, the same verdict and offset on errors.

#include <tesmojsondocument_p.h>

#include "../../support/categorylog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QtTest>

#include <random>

#include <cmath>

#include <cstring>

using Tesmo::JsonDocument;
using Tesmo::JsonValue;

namespace {

// Whether `value` holds what the library's `expected` holds: the same kinds,
// numbers to the bit, texts, items, and members with the same keys in the
// same order. `where` tells the first difference.
bool sameValue(const JsonValue& value, const QJsonValue& expected, QString* where)
{
    if (int(value.type()) != int(expected.type())) {
        *where = QStringLiteral("kind %1, expected %2").arg(value.type()).arg(expected.type());
        return false;
    }
    switch (expected.type()) {
    case QJsonValue::Bool:
        return value.toBool() == expected.toBool();
    case QJsonValue::Double: {
        const double a = value.toDouble();
        const double b = expected.toDouble();
        if (std::memcmp(&a, &b, sizeof a) != 0) {
            *where = QStringLiteral("%1, expected %2").arg(a, 0, 'g', 17).arg(b, 0, 'g', 17);
            return false;
        }
        return true;
    }
    case QJsonValue::String:
        if (value.toString() != expected.toString()) {
            *where = QStringLiteral("text \"%1\", expected \"%2\"").arg(value.toString(), expected.toString());
            return false;
        }
        return true;
    case QJsonValue::Array: {
        const Tesmo::JsonArray items = value.toArray();
        const QJsonArray expectedItems = expected.toArray();
        if (items.count() != expectedItems.count()) {
            *where = QStringLiteral("%1 items, expected %2").arg(items.count()).arg(expectedItems.count());
            return false;
        }
        for (int i = 0; i < items.count(); ++i) {
            if (!sameValue(items.at(i), expectedItems.at(i), where)) {
                where->prepend(QStringLiteral("[%1] ").arg(i));
                return false;
            }
        }
        return true;
    }
    case QJsonValue::Object: {
        const Tesmo::JsonObject members = value.toObject();
        const QJsonObject expectedMembers = expected.toObject();
        if (members.count() != expectedMembers.count()) {
            *where = QStringLiteral("%1 members, expected %2").arg(members.count()).arg(expectedMembers.count());
            return false;
        }
        auto it = members.begin();
        for (auto e = expectedMembers.begin(); e != expectedMembers.end(); ++e, ++it) {
            if (it.key() != e.key()) {
                *where = QStringLiteral("key \"%1\", expected \"%2\"").arg(it.key(), e.key());
                return false;
            }
            if (!sameValue(it.value(), e.value(), where)) {
                where->prepend(QStringLiteral(".%1 ").arg(e.key()));
                return false;
            }
        }
        return true;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return true;
}

} // namespace

class TestJsonDocument : public QObject
{
    Q_OBJECT

private slots:
    void readsAsTheLibrary_data();
    void readsAsTheLibrary();
    void lookUpAndConversions();
};

void TestJsonDocument::readsAsTheLibrary_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("fast");

    // Plain JSON, which the parser reads itself.
    QTest::newRow("network objects") << QByteArray(R"({"nodes": [{"id": 1, "position": [-120.5, 0],
        "name": "West"}], "edges": [], "version": 1})") << true;
    QTest::newRow("members out of order")
            << QByteArray(R"({"z": 1, "a": {"y": [], "b": {}}, "m": null})") << true;
    QTest::newRow("keys by bytes")
            << QByteArray("{\"\xf0\x9f\x98\x80\": 1, \"\xee\x80\x80\": 2, \"Z\": 3, \"\": 4}") << true;
    QTest::newRow("escapes") << QByteArray(R"({"a": "q\"b\\s\/n\n\t\u00e9\u20ac\u0000"})") << true;
    QTest::newRow("UTF-8 text") << QByteArray("{\"name\": \"Stra\xc3\x9f" "e \xe2\x80\x93 \xf0\x9f\x9a\x8b\"}") << true;
    QTest::newRow("numbers") << QByteArray(R"({"n": [0, -0, 7, -12.5, 1e3, 2E-3, 0.1, 123456789012345678901,
        -9223372036854775808, 9223372036854775808, 1.7976931348623157e308, 5e-324]})") << true;
    QTest::newRow("numbers at the edges of 32 bits")
        << QByteArray(R"({"n": [2147483647, 2147483648, -2147483648, -2147483649, 4294967295,
        4294967296, -0.0, -1, 2147483647.5, -2147483648.0]})") << true;
    // Decimals on both sides of the limits of the exact division (2^53 in
    // all digits, 22 digits after the point), also where zeros lead the
    // digits; of the exact multiplication (19 digits), and halfway between
    // two doubles, where the even one is taken.
    QTest::newRow("decimals") << QByteArray(R"({"n": [0.1, 0.3, -1234.5678, 3.141592653589793,
        0.30000000000000004, 1.0000000000000002, 9007199254740.992, 9007199254740.993, 900719925474099.3,
        4503599627370497.5, 0.0000000000000000000001, 0.00000000000000000000001, 123.4560000000000000000,
        -0.000, 0.0, 5.0e0, 2.5E-1, 179769313486231570000000000.5, 0.9007199254740992,
        -0.9007199254740993, 0.0009007199254740992, 0.0009007199254740993, 0.000000900719925474099,
        9.999999999999999, 1.2345678901234567, 0.0000001234567890123456, 90071992547409.92,
        9007199254740993.0, 9007199254740995.0, -18014398509481985.0, 18014398509481986.00,
        0.99999999999999999, 1.00000000000000001, 123456789012345678.9, 0.0000000000001844674407370955161,
        1844674407370955161.5, 9999999999999999999.0, 0.1000000000000000055511151231257827]})") << true;
    // The shortest decimals of random doubles over many magnitudes, most of
    // them 16 or 17 digits long, as writers of network files put them.
    std::mt19937_64 bits(53);
    QByteArray shortest = "{\"n\": [1.5";
    for (int i = 0; i < 20000; ++i) {
        const double magnitude = std::pow(10.0, double(int(i % 12) - 5));
        const double value = (double(bits() >> 11) / double(quint64(1) << 53) - 0.5) * magnitude;
        shortest += ", " + QByteArray::number(value, 'f', QLocale::FloatingPointShortest);
    }
    shortest += "]}";
    QTest::newRow("shortest decimals") << shortest << true;
    // Many decimals of up to 17 digits before and 23 after the point, on
    // both sides of those limits.
    std::mt19937 random(77);
    QByteArray decimals = "{\"n\": [";
    for (int i = 0; i < 20000; ++i) {
        if (i)
            decimals += ',';
        if (random() % 2)
            decimals += '-';
        const int whole = int(random() % 18);
        decimals += whole ? QByteArray::number(quint64(random()) * random() % 100000000000000000ull).left(whole)
                          : QByteArray("0");
        decimals += '.';
        const int fraction = 1 + int(random() % 23);
        for (int k = 0; k < fraction; ++k)
            decimals += char('0' + random() % 10);
    }
    decimals += "]}";
    QTest::newRow("random decimals") << decimals << true;
    // Coordinates in the shortest form that writes them back, as network
    // files hold them, each followed by each of the characters that may end
    // a number, and fractions of every length up to 24 digits.
    QByteArray coordinates = "{\"n\": [0.00000000, 0.0000000000000001, 7.99999999";
    std::uniform_real_distribution<double> plane(-20000.0, 20000.0);
    const char* const ends[] = {", ", ",", " ,", "\n,", "\t,", "\r\n,"};
    for (int i = 0; i < 20000; ++i) {
        coordinates += ends[i % 6];
        if (i % 4 == 0) {
            coordinates += QByteArray::number(plane(random), 'g', QLocale::FloatingPointShortest);
        } else {
            coordinates += QByteArray::number(int(random() % 2000) - 1000) + '.';
            const int fraction = 1 + i % 24;
            for (int k = 0; k < fraction; ++k)
                coordinates += char('0' + (k % 5 == 4 ? 0 : random() % 10));
        }
    }
    coordinates += "], \"tail\": [1.5]}";
    QTest::newRow("coordinates") << coordinates << true;
    // The same kinds of numbers where the text goes on long after them.
    const QByteArray farFromTheEnd = ", \"" + QByteArray(64, 'x') + "\"]}";
    QTest::newRow("numbers far from the end of the text")
        << QByteArray(R"({"n": [0, -0, 7, 12345678, -123456789, 123456789012345, 1234567890123456,
        2147483647, 2147483648, -2147483648, -2147483649, 0.5, -0.0001, 1.000, 1.5e3, 2E-3, 0.000,
        12345678.12345678901234567890123, 1.12345678901234567890123, 1.123456789012345678901234,
        0.0000000000000000001234, 9007199254740.993, 123456789012345.5, 1234567890123456.5,
        999999999999999.99999999999999999999999, -1844674407370955.1615, 7 , 8
        ,[3], {"k": 4}, -12.5)" + farFromTheEnd) << true;
    QTest::newRow("texts far from the end of the text")
        << QByteArray("{\"n\": [\"Stra\xc3\x9f" "e \xe2\x80\x93 abcdefgh\", \"abcdefgh\\n\\u00e9ijklmnop\", \"\"")
            + farFromTheEnd << true;
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf{\"a\": 1}") << true;
    QTest::newRow("Windows line endings and tabs")
            << QByteArray("{\r\n\t\"a\": [\r\n\t\t1,\r\n\t\t2\r\n\t],\r\n\t\"b\": \"x\"\r\n}\r\n") << true;
    QTest::newRow("literals and white space")
            << QByteArray(" \r\n\t{ \"t\" : true , \"f\":false,\"n\" :null }\n") << true;

    // Texts outside plain JSON, which the library decides.
    QTest::newRow("key given twice") << QByteArray(R"({"b": 1, "a": 2, "b": 3})") << false;
    QTest::newRow("numbers taken over from the library")
        << QByteArray(R"({"b": 1, "a": [-0.0, -2147483648, 2147483647, 2147483648, -7, 3.5], "b": .5})") << false;
    QTest::newRow("deep nesting")
            << QByteArray(300, '[').prepend("{\"a\": ").append(QByteArray(300, ']')).append('}') << false;
    QTest::newRow("lax number") << QByteArray(R"({"a": .5, "b": 1.})") << false;
    QTest::newRow("lax number far from the end") << QByteArray(R"({"n": [1., -2.)" + farFromTheEnd) << false;
    QTest::newRow("lone surrogate") << QByteArray(R"({"a": "\ud800"})") << false;
    QTest::newRow("surrogate pair") << QByteArray(R"({"a": "\ud83d\ude00"})") << false;
    QTest::newRow("unknown escape") << QByteArray(R"({"a": "\x"})") << false;
    QTest::newRow("raw control character") << QByteArray("{\"a\": \"x\ty\"}") << false;
    QTest::newRow("raw control character far from the end")
        << QByteArray("{\"n\": [\"abc\tdefghijkl\"") + farFromTheEnd << false;
    QTest::newRow("top-level array") << QByteArray("[1, 2]") << false;
    QTest::newRow("trailing NUL") << QByteArray("{\"a\": 1}", 9) << false;
    // Of a key given twice in an object of more than 16 members the library
    // mostly keeps the earlier member.
    QByteArray manyMembers = "{";
    for (int i = 0; i < 16; ++i)
        manyMembers += "\"k" + QByteArray::number(i) + "\": 0, ";
    manyMembers += "\"k5\": 1, \"k11\": 1, \"k2\": 1}";
    QTest::newRow("keys given twice in a large object") << manyMembers << false;
    QTest::newRow("key with NUL") << QByteArray(R"({"a\u0000b": 1, "a": 2, "a\u0000": 3})") << false;
    QTest::newRow("string starting with a byte-order mark")
            << QByteArray("{\"a\": \"\xef\xbb\xbfx\", \"b\": \"y\xef\xbb\xbf\"}") << false;

    // Errors, with the library's offsets.
    QTest::newRow("missing comma") << QByteArray(R"({"a": 1 "b": 2})") << false;
    QTest::newRow("trailing comma") << QByteArray(R"({"a": [1, 2,]})") << false;
    QTest::newRow("leading zero") << QByteArray(R"({"a": 01})") << false;
    QTest::newRow("leading zero far from the end") << QByteArray(R"({"n": [5, 01)" + farFromTheEnd) << false;
    QTest::newRow("minus far from the end") << QByteArray(R"({"n": [5, -, 1)" + farFromTheEnd) << false;
    QTest::newRow("letter after a number far from the end")
        << QByteArray(R"({"n": [12345678901x, 1)" + farFromTheEnd) << false;
    QTest::newRow("bad number") << QByteArray(R"({"a": -})") << false;
    // Characters next to the digits in the character set, after fractions
    // that the parser reads eight characters at a time.
    QTest::newRow("fraction into a letter") << QByteArray("{\"a\": [1.12345678\xc3\xa9]}") << false;
    QTest::newRow("fraction into a colon") << QByteArray("{\"a\": [2.1234567:]}") << false;
    QTest::newRow("fraction into a slash") << QByteArray("{\"a\": [2.123456789012/]}") << false;
    QTest::newRow("huge number") << QByteArray(R"({"a": 1e400})") << false;
    QTest::newRow("broken UTF-8") << QByteArray("{\"a\": \"\xc3\x28\"}") << false;
    QTest::newRow("broken UTF-8 far from the end")
        << QByteArray("{\"n\": [\"abc\xc3\x28" "defghijkl\"") + farFromTheEnd << false;
    QTest::newRow("encoded surrogate") << QByteArray("{\"a\": \"\xed\xa0\x80\"}") << false;
    QTest::newRow("garbage after the document") << QByteArray(R"({"a": 1} x)") << false;
    QTest::newRow("unterminated text") << QByteArray(R"({"a": "open)") << false;
    QTest::newRow("scalar document") << QByteArray("5") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestJsonDocument::readsAsTheLibrary()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, fast);

    QJsonParseError expectedError;
    const QJsonDocument expected = QJsonDocument::fromJson(text, &expectedError);
    JsonDocument document;
    QJsonParseError error;
    error.error = QJsonParseError::IllegalValue;
    error.offset = -1;
    const CategoryLog log("kovra.json");
    const bool parsed = document.parse(text, &error, QStringLiteral("test.json"));
    // The parser says whenever it leaves the text to the library.
    QCOMPARE(log.text().isEmpty(), fast);
    if (!fast)
        QVERIFY2(log.text().startsWith(QLatin1String("test.json: line ")), qPrintable(log.text()));

    QCOMPARE(parsed, expectedError.error == QJsonParseError::NoError);
    QCOMPARE(int(error.error), int(expectedError.error));
    QCOMPARE(error.offset, expectedError.offset);
    if (!parsed) {
        QVERIFY(document.root().isUndefined());
        return;
    }
    const QJsonValue root = expected.isObject() ? QJsonValue(expected.object()) : QJsonValue(expected.array());
    QString where;
    QVERIFY2(sameValue(document.root(), root, &where), qPrintable(where));
}

void TestJsonDocument::lookUpAndConversions()
{
    JsonDocument document;
    QJsonParseError error;
    QVERIFY(document.parse(R"({"id": 12, "name": "lane", "points": [[1, 2]], "on": true, "none": null})",
                           &error));
    const Tesmo::JsonObject root = document.root().toObject();
    QCOMPARE(root.count(), 5);
    QVERIFY(root.contains(QLatin1String("points")));
    QVERIFY(!root.contains(QLatin1String("point")));
    QCOMPARE(root.value(QLatin1String("id")).toDouble(), 12.0);
    QCOMPARE(root.value(QLatin1String("name")).toString(), QStringLiteral("lane"));
    QVERIFY(root.value(QLatin1String("on")).toBool());
    QVERIFY(root.value(QLatin1String("none")).isNull());
    // As with the library: a missing member is undefined, the wrong kind
    // converts to nothing.
    const JsonValue missing = root.value(QLatin1String("width"));
    QVERIFY(missing.isUndefined());
    QCOMPARE(missing.toDouble(3.5), 3.5);
    QVERIFY(root.value(QLatin1String("name")).toArray().isEmpty());
    QVERIFY(root.value(QLatin1String("id")).toObject().isEmpty());
    const Tesmo::JsonArray points = root.value(QLatin1String("points")).toArray();
    QCOMPARE(points.at(0).toArray().at(1).toDouble(), 2.0);
    QVERIFY(points.at(1).isUndefined());
    QVERIFY(points.at(-1).isUndefined());

    // Whole numbers of 32 bits, in whatever form, are read as ints without
    // a double; other values are not.
    QVERIFY(document.parse(R"({"n": [2147483647, -2147483648, -1, -0, 7.0, 1e2, -2.5e1,
        2147483648, -2147483649, 1.5, "7", null]})", &error));
    const Tesmo::JsonArray numbers = document.root().toObject().value(QLatin1String("n")).toArray();
    const int expected[] = {2147483647, -2147483647 - 1, -1, 0, 7, 100, -25};
    for (int i = 0; i < numbers.count(); ++i) {
        int value = 12345;
        const bool whole = i < int(sizeof expected / sizeof expected[0]);
        QCOMPARE(numbers.at(i).toInt32(&value), whole);
        QCOMPARE(value, whole ? expected[i] : 12345);
    }
}

QTEST_APPLESS_MAIN(TestJsonDocument)
#include "tst_tesmojsondocument.moc"
