// The reader of ".json" controller files walks the text instead of a
// document of all values. These cases are where walking the text could go
// its own way: which member of a name given twice counts, which unknown
// name is reported, how texts are decoded, where a syntax error is
// reported. Each must give what the document gives, and a text that the
// JSON library reads must be read from the text, not handed to the
// document.

#include <QtTest>

#include "cnfcontroller.h"
#include "cnfdump.h"
#include "cnfjsonconfig_p.h"
#include "cnfjsontextconfig_p.h"
#include "cnfnative.h"

#include <QDir>
#include <QLoggingCategory>

namespace {

// Whether a reader said that it left the text for the document, and
// whether it read names through the scanner.
bool leftTheText = false;
// noteMessage() only ever turns the two flags on, so readAsText() clears them before each reading.
bool scannedNames = false;
QtMessageHandler previousHandler = nullptr;

// Recognises the path a reader took by pieces of its debug messages. If those messages are
// reworded, the flags stay false and the checks on them pass without testing anything, so both
// must change together.
void noteMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Messages of this category are consumed here; others go on to the handler that was installed
    // before.
    if (qstrcmp(context.category, "kovra.json") == 0) {
        leftTheText = leftTheText || message.contains(QLatin1String("accepts the text"))
            || message.contains(QLatin1String("to fill a controller"));
        scannedNames = scannedNames || message.contains(QLatin1String("reads the names"));
    }
    else if (previousHandler)
        previousHandler(type, context, message);
}

// Failures become text too, so a rejected input is compared by its message, and the opening words
// tell whether loading or filling failed. loadError is a reference, so a caller may pass the
// string that the load in the same call expression fills.
QString describe(const QSharedPointer<CnfNative>& native, const QString& loadError)
{
    if (!native)
        return QStringLiteral("not loaded: ") + loadError;
    CnfController controller;
    if (!native->fillController(&controller))
        return QStringLiteral("not filled: ") + controller.lastError();
    return dump(controller).join(QLatin1Char('\n'));
}

// The controller or the message of `json` read from the text, with
// whether the text was read as text throughout.
QString readAsText(const QByteArray& json, bool* asText)
{
    leftTheText = false;
    scannedNames = false;
    QString error;
    const QSharedPointer<CnfNative> native
        = CnfNative::parseNativeConfig(json, QStringLiteral("c.json"), &error);
    // This must run before the flag is read, because filling the controller is a second point
    // where a reader can turn to the document. A rejected text leaves no reader whose type could
    // be checked, so then the flag alone decides.
    const QString result = describe(native, error);
    *asText = !leftTheText && (!native || dynamic_cast<const CnfJsonTextConfig*>(native.data()));
    return result;
}

// Calls the document reader directly, past the choice that parseNativeConfig() makes, to get the
// reference result for the same bytes.
QString readAsDocument(const QByteArray& json)
{
    QString error;
    return describe(CnfJsonConfig::loadDocument(json, QStringLiteral("c.json"), &error), error);
}

QByteArray repeated(const QByteArray& text, int count)
{
    QByteArray result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

} // namespace

class TestCnfJsonText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sameAsTheDocument_data();
    void sameAsTheDocument();
    void fixturesAreReadAsText();
};

void TestCnfJsonText::initTestCase()
{
    // The readers' messages are debug output. Without this rule they could be filtered out before
    // they reach noteMessage(), and a text handed to the document would go unnoticed.
    QLoggingCategory::setFilterRules(QStringLiteral("kovra.json.debug=true"));
    previousHandler = qInstallMessageHandler(noteMessage);
}

void TestCnfJsonText::cleanupTestCase()
{
    qInstallMessageHandler(previousHandler);
}

// The second column is only a piece that the result must contain. The main check is equality with
// the document reader, so the piece stays loose where the exact outcome is left to the library.
void TestCnfJsonText::sameAsTheDocument_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("expected");

    // A phase "a" that a program runs, so that the controller shows it.
    const QByteArray head = R"({"controller": 1, "phases": [{"id": "a", )";
    const QByteArray tail = R"(}], "programs": [{"id": 1, "type": 3, "cycle": 60,
        "phases": [{"phase": "a", "interstage": 1, "length": 10}]}]})";
    // More than 16 members: the library's sort no longer keeps the
    // members of one name in their order.
    const QByteArray manyMins = repeated(R"("min": 1, "min": 22, "name": "n", )", 9);
    QTest::newRow("a name twice, the last counts")
        << QByteArray(head + R"("min": 1, "min": 2)" + tail) << "min 2";
    // Nine repeats of three members make 27, and with id, min and green the phase has 30. Which
    // min wins depends on the library's sort, so no number is expected here.
    QTest::newRow("a name twice among more than 16 members")
        << QByteArray(head + manyMins + R"("min": 3, "green": [1])" + tail) << "min ";
    QTest::newRow("an escaped name equals the plain one")
        << QByteArray(head + R"("m\u0069n": 4, "min": 5, "\u006din": 6)" + tail) << "min 6";
    // Byte order puts "Zz" before "mio", "zz" and the accented letter, although "zz" comes first
    // in the text.
    QTest::newRow("first unknown name in byte order")
        << QByteArray(head + R"("min": 1, "zz": 1, "Zz": 2, "\u00e9": 3, "mio": 4)" + tail)
        << "unknown field 'Zz'";
    // The two orders disagree here. In UTF-8 the bytes of U+FFFD start with EF and sort before F0
    // of the emoji, while in UTF-16 the emoji's surrogate D83D sorts before FFFD. The reader must
    // choose the same name as the document.
    QTest::newRow("unknown names beyond the BMP and above U+E000")
        << QByteArray(head + "\"min\": 1, \"\xf0\x9f\x98\x80\": 1, \"\xef\xbf\xbd\": 2" + tail)
        << "unknown field";
    QTest::newRow("the same with escapes")
        << QByteArray(head + "\"min\": 1, \"\\n\xf0\x9f\x98\x80\": 1, \"\\n\xef\xbf\xbd\": 2" + tail)
        << "unknown field";
    // The first escaped name decodes to "A/", which sorts before the longer "A/b". Comparing the
    // raw spelling, which starts with a backslash, would give another order.
    QTest::newRow("unknown names with escapes in byte order")
        << QByteArray(R"({"controller": 1, "\u00e9": 1, "zz": 2, "\u0041\/": 3, "A/b": 4})")
        << "unknown field 'A/'";
    QTest::newRow("a long unknown name")
        << QByteArray("{\"controller\": 1, \"" + QByteArray(5000, 'x') + "\": 0}")
        << "unknown field 'xxxxxxxx";
    // Each repeat is 7 bytes of text but 2 characters once decoded, so 14000 bytes become 4000
    // characters after the tab.
    QTest::newRow("a long unknown name with escapes")
        << QByteArray("{\"controller\": 1, \"\\t" + repeated("\\u00e9x", 2000) + "\": 0}")
        << "unknown field '\t";
    QTest::newRow("a long name with a NUL")
        << QByteArray("{\"controller\": 1, \"\\u0000" + QByteArray(5000, 'x') + "\": 0, \"\\u0000\": 1}")
        << "unknown field";
    QTest::newRow("a name with a NUL")
        << QByteArray(head + R"("min": 1, "min\u0000x": 2, "\u0000": 3)" + tail) << "unknown field";
    QTest::newRow("a name with a NUL among many members")
        << QByteArray(head + manyMins + R"("\u0000": 3, "min": 8)" + tail) << "unknown field";
    QTest::newRow("a name with a byte-order mark")
        << QByteArray(head + "\"min\": 1, \"\xef\xbb\xbfmin\": 2" + tail) << "a";
    // Besides the valid escapes this holds a surrogate pair, a lone surrogate and \q, which JSON
    // does not define. The library's reading of them is the reference.
    QTest::newRow("texts with escapes")
        << QByteArray(head + R"("min": 1, "name": "\t\"\\\/\b\f\n\r\u00e9\ud83d\ude00\ud800\q")" + tail)
        << "a '";
    QTest::newRow("texts of UTF-8 and control characters")
        << QByteArray(head + "\"min\": 1, \"name\": \"\xc3\xa9\x01\xe2\x82\xac\xf0\x9f\x98\x80\"" + tail)
        << "a '";
    QTest::newRow("a text that starts with a byte-order mark")
        << QByteArray(head + "\"min\": 1, \"name\": \"\xef\xbb\xbfx\"" + tail) << "a 'x'";
    QTest::newRow("the same with an escape")
        << QByteArray(head + "\"min\": 1, \"name\": \"\xef\xbb\xbfx\\n\"" + tail) << "a '";
    QTest::newRow("an escaped byte above ASCII")
        << QByteArray(head + "\"min\": 1, \"name\": \"\\\xff\"" + tail) << "";
    // JSON does not allow .5 without a leading digit, yet the expected message is about the value
    // and not the syntax, so the reader has to accept what the library accepts.
    QTest::newRow("numbers the library reads its own way")
        << QByteArray(R"({"controller": -0, "phases": [{"id": 1e1, "min": .5}]})")
        << "min: must be a whole number";
    // Whole numbers are judged by value and not by spelling: 1.0e0 is 1 and 2.000 is 2.
    QTest::newRow("a whole number written with a fraction")
        << QByteArray(R"({"controller": 1.0e0, "phases": [{"id": 10.0, "min": 2.000}]})")
        << "controller 1";
    // Brackets inside texts must not count as structure, nor may an escaped quote end a text. The
    // error names green[0], the text "}", which shows that the walk found the right array.
    QTest::newRow("brackets, quotes and backslashes in texts")
        << QByteArray(head + R"("name": "]}\"[{\\", "min": 7, "green": ["}", 2])"
                      + R"(}], "programs": [{"name": "{[\"]", "id": 1, "type": 3, "cycle": 60,
        "phases": [{"recall": "]\\", "phase": "a", "interstage": 1, "length": 10}]}]})")
        << "phases[0].green[0]: must be a whole number";
    QTest::newRow("the same where they pass")
        << QByteArray(head + R"("name": "]}\"[{\\", "min": 7, "green": [2])"
                      + R"(}], "programs": [{"name": "{[\"]", "id": 1, "type": 3, "cycle": 60,
        "phases": [{"recall": "]\\", "phase": "a", "interstage": 1, "length": 10}]}]})")
        << "min 7";
    QTest::newRow("white space of every kind, in long runs")
        << QByteArray("{\r\n\t\"controller\"\t:\r\n 1 ,\n" + QByteArray(40, ' ')
                      + "\"phases\" :\t[ {\"id\":\"a\"," + QByteArray(33, '\t') + "\"min\" : 3 } ]"
                      + QByteArray(17, '\n') + "}")
        << "controller 1";
    // Each entry takes at least 44 bytes, so 300 of them exceed 13000. No program runs them, so
    // they stay out of the dump, and "min 9" of the last phase shows that the array was read to
    // its end.
    QByteArray manyPhases;
    for (int i = 0; i < 300; ++i)
        manyPhases += R"({"id": "p)" + QByteArray::number(i) + R"(", "min": 1, "green": [1, 2, 3]}, )";
    QTest::newRow("a phases array of more than 4 KiB")
        << QByteArray(R"({"controller": 1, "phases": [)" + manyPhases
                      + R"({"id": "a", "min": 9}], "programs": [{"id": 1, "type": 3, "cycle": 60,
        "phases": [{"phase": "a", "interstage": 1, "length": 10}]}]})")
        << "a '' min 9";
    // The members of the top-level object as the syntax check keeps them,
    // up to eight, and walked again beyond that.
    QTest::newRow("a top-level name twice, the last counts")
        << QByteArray(R"({"controller": 1, "phases": [], "controller": 2})") << "controller 2";
    QTest::newRow("an escaped top-level name equals the plain one")
        << QByteArray(R"({"c\u006fntroller": 3, "controller": 4, "contr\u006fller": 5})")
        << "controller 5";
    QTest::newRow("first unknown top-level name in byte order")
        << QByteArray(R"({"controller": 1, "zz": 1, "Zz": 2, "\u00e9": 3})") << "unknown field 'Zz'";
    QTest::newRow("a top-level name with a NUL")
        << QByteArray(R"({"controller": 1, "\u0000": 2})") << "unknown field";
    // Eight members and one more go just past the number that is kept, so the deciding value 7 has
    // to come from the second walk.
    QTest::newRow("nine top-level members")
        << QByteArray("{" + repeated(R"("controller": 6, )", 8) + R"("controller": 7})")
        << "controller 7";
    QTest::newRow("an empty top-level object") << QByteArray("{ }") << "controller";
    QTest::newRow("an array as the document") << QByteArray("[1, [2, {}]]") << "top level";
    // The value of an unknown field must be passed over as a whole, with arrays inside an object
    // inside arrays, before the name can be reported.
    QTest::newRow("nested arrays in an unknown field")
        << QByteArray(R"({"controller": 1, "x": [[[[[]]]], [[{"y": [[]]}]]]})")
        << "unknown field 'x'";

    // Syntax errors: the library's message at the offset in the whole text.
    const QByteArray groups = R"({"controller": 1, "phases": [{"id": 1, "min": 1, "green": [)";
    // The green array is closed by a brace. The offset is part of the compared message, so it must
    // count from the start of the whole text and not from the array.
    QTest::newRow("syntax error after many values")
        << QByteArray(groups + repeated("1, 2, [3, {\"a\": 4}], ", 50) + "5}]}")
        << "JSON syntax error at offset";
    // The comma between the two texts is missing, 50 line breaks into the document.
    QTest::newRow("syntax error on a later line")
        << QByteArray(groups + repeated("1,\n", 50) + "\"x\" \"y\"]}]}") << "JSON syntax error";
    QTest::newRow("garbage after the document") << QByteArray(R"({"controller": 1} x)")
                                                << "JSON syntax error";
    // The brackets are balanced, so depth alone makes the library refuse the text.
    QTest::newRow("nesting beyond the library's limit")
        << QByteArray("{\"x\": " + QByteArray(1100, '[') + QByteArray(1100, ']') + "}")
        << "JSON syntax error";
    QTest::newRow("an unterminated text") << QByteArray(R"({"controller": 1, "x": "ab)")
                                          << "JSON syntax error";
    // C3 opens a two-byte sequence, but 28 is a plain "(" and cannot continue it.
    QTest::newRow("invalid UTF-8") << QByteArray("{\"controller\": 1, \"x\": \"\xc3\x28\"}")
                                   << "JSON syntax error";
}

void TestCnfJsonText::sameAsTheDocument()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, expected);

    bool asText = false;
    const QString result = readAsText(json, &asText);
    QCOMPARE(result, readAsDocument(json));
    // Equality alone would also hold if both readers went wrong in the same way, so the result
    // must show the expected piece too.
    QVERIFY2(result.contains(expected), qPrintable(result));
    QVERIFY(asText);
}

void TestCnfJsonText::fixturesAreReadAsText()
{
    const QDir dir(QStringLiteral(KOVRA_TEST_DATA "/cnf"));
    const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files);
    // Without this check a wrong directory would pass, since the loop would have nothing to
    // compare.
    QVERIFY(!files.isEmpty());
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray json = file.readAll();
        bool asText = false;
        const QString result = readAsText(json, &asText);
        QCOMPARE(result, readAsDocument(json));
        // Two equal error messages would satisfy the comparison above. Only a filled controller
        // starts with this word, as failures start with "not".
        QVERIFY2(result.startsWith(QLatin1String("controller ")), qPrintable(name));
        QVERIFY2(asText, qPrintable(name));
        // Their names are plain, and are read by their bytes.
        QVERIFY2(!scannedNames, qPrintable(name));
    }
}

QTEST_GUILESS_MAIN(TestCnfJsonText)
#include "tst_cnfjsontext.moc"
