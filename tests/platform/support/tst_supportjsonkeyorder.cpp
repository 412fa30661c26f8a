// The order of object names against the JSON library's own: for each pair
// the library is asked which of {"b":0,"a":1} it sorts first and whether it
// merges them into one member.

#include <supportjsonkeyorder.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <random>

namespace {

// -1, 0 or 1 as the library sorts `a` against `b`.
int libraryOrder(const QByteArray& a, const QByteArray& b)
{
    const QJsonObject pair = QJsonDocument::fromJson("{\"" + b + "\":0,\"" + a + "\":1}").object();
    if (pair.size() == 2)
        return pair.begin().value().toInt() == 1 ? -1 : 1;
    return pair.begin().value().toInt() == 0 ? -1 : 0;
}

int order(const QByteArray& a, const QByteArray& b)
{
    const int c = Support::JsonKeyOrder::compare({a.constData(), a.size(), a.contains('\\')},
                                                 {b.constData(), b.size(), b.contains('\\')});
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

QByteArray bytes(const char* text, int size)
{
    return QByteArray(text, size);
}

const QByteArray byteOrderMark = "\xef\xbb\xbf";

} // namespace

class TestSupportJsonKeyOrder : public QObject
{
    Q_OBJECT

private slots:
    void asTheLibrary_data();
    void asTheLibrary();
    void randomNamesAsTheLibrary();
    void longNames();
};

void TestSupportJsonKeyOrder::asTheLibrary_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<int>("expected");

    QTest::newRow("plain") << QByteArray("green") << QByteArray("id") << -1;
    QTest::newRow("prefix") << QByteArray("id") << QByteArray("ids") << -1;
    // Without escapes the bytes are compared up to a NUL both hold at the
    // same place, then the lengths.
    QTest::newRow("shared NUL, same length") << bytes("a\0x", 3) << bytes("a\0y", 3) << 0;
    QTest::newRow("shared NUL, longer") << bytes("a\0zz", 4) << bytes("a\0y", 3) << 1;
    QTest::newRow("NUL against a byte") << bytes("a\0", 2) << QByteArray("a\x01") << -1;
    // With an escape on one side the code points decide, NUL or not.
    QTest::newRow("escaped NUL against a raw one") << QByteArray("\\u0000") << bytes("\0", 1) << 0;
    QTest::newRow("escaped NUL, then") << QByteArray("a\\u0000x") << bytes("a\0y", 3) << -1;
    // A byte-order mark counts as a character in the order.
    QTest::newRow("mark against nothing") << byteOrderMark << QByteArray() << 1;
    QTest::newRow("mark against an escaped letter") << byteOrderMark << QByteArray("\\x") << 1;
    // Beyond the Basic Multilingual Plane: code points between a plain and
    // an escaped name, code units between two escaped names.
    QTest::newRow("supplementary, plain against escaped")
        << QByteArray("\xf0\x9f\x98\x80") << QByteArray("\\uffff") << 1;
    QTest::newRow("supplementary, both escaped")
        << QByteArray("\\ud83d\\ude00") << QByteArray("\\uffff") << -1;
    QTest::newRow("lone surrogate against U+FFFD")
        << QByteArray("\\ud800") << QByteArray("\xef\xbf\xbd") << 0;
    // An escaped byte above ASCII is two code units, 0xD7BF and 0xDF00 + the
    // byte.
    QTest::newRow("escaped byte against its units")
        << QByteArray("\\\xc3") << QByteArray("\\ud7bf\\udfc3") << 0;
    QTest::newRow("escaped byte against a plain name")
        << QByteArray("\\\xc3") << QByteArray("\xed\x9e\xbf") << 1;
}

void TestSupportJsonKeyOrder::asTheLibrary()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(int, expected);

    QCOMPARE(libraryOrder(a, b), expected);
    QCOMPARE(order(a, b), expected);
    QCOMPARE(order(b, a), libraryOrder(b, a));
}

// Names built of pieces that the library reads each its own way, with a
// shared start, so that the order often rests on the pieces after it.
void TestSupportJsonKeyOrder::randomNamesAsTheLibrary()
{
    const QByteArray pieces[] = {
        "a", "b", "z", bytes("\0", 1), "\x01", "\x7f", "\n", "/", "\\u0000", "\\u0061", "\\x",
        "\\\"", "\\\\", "\\/", "\\n", "\\t", bytes("\\\0", 2), "\\\xc3", "\\\x80", "\\\xff",
        byteOrderMark, "\\ufeff", "\xc3\xa9", "\\u00e9", "\\u00ff", "\xed\x9f\xbf", "\\ud7bf",
        "\xee\x80\x80", "\xef\xbf\xbd", "\\ufffd", "\xef\xbf\xbf", "\\uffff", "\\ud800",
        "\\udc00", "\\ud83d", "\\ude00", "\\udfc3", "\\ud83d\\ude00", "\xf0\x9f\x98\x80",
        "\xf4\x8f\xbf\xbf", "\\udbff\\udfff"};
    const int count = int(sizeof(pieces) / sizeof(pieces[0]));
    std::mt19937 random(2026);
    const auto name = [&](int length) {
        QByteArray out;
        for (int i = 0; i < length; ++i)
            out += pieces[random() % count];
        return out;
    };
    for (int i = 0; i < 40000; ++i) {
        const QByteArray start = name(int(random() % 4));
        const QByteArray a = start + name(int(random() % 4));
        const QByteArray b = start + name(int(random() % 4));
        if (order(a, b) != libraryOrder(a, b))
            QFAIL(qPrintable(QStringLiteral("%1 against %2: %3, the library %4")
                                 .arg(QString::fromLatin1(a.toHex()), QString::fromLatin1(b.toHex()))
                                 .arg(order(a, b))
                                 .arg(libraryOrder(a, b))));
    }
}

// Names as long as a controller file may be, which differ only far in.
void TestSupportJsonKeyOrder::longNames()
{
    const QByteArray start(262000, 'q');
    const QByteArray cases[][2] = {
        {start + bytes("\0a", 2), start + bytes("\0b", 2)},
        {start + bytes("\0a", 2), start + bytes("\0", 1)},
        {start + "\\u0000a", start + bytes("\0b", 2)},
        {start + "\\ud83d\\ude00", start + "\\uffff"},
        {"id", start + bytes("\0", 1)},
    };
    for (const auto& pair : cases) {
        QCOMPARE(order(pair[0], pair[1]), libraryOrder(pair[0], pair[1]));
        QCOMPARE(order(pair[1], pair[0]), libraryOrder(pair[1], pair[0]));
    }
}

QTEST_GUILESS_MAIN(TestSupportJsonKeyOrder)
#include "tst_supportjsonkeyorder.moc"
