// The state file read as its entries come must give what reading it as a
// document gives: the same state, or the same complaint byte for byte.

#include <tesmonetwork.h>
#include <tesmonetworkfile.h>
#include <tesmotrafficstate.h>

#include "tesmotrafficstatetextreader_p.h"

#include "../../support/categorylog.h"

#include <QtTest>

#include <memory>

using namespace Tesmo;

namespace {

// Everything a state holds, as text, for comparing two states.
QString describe(const TrafficState* state)
{
    // A read that ends in a complaint yields no state, so two refusals compare equal here and
    // differ from every real state.
    if (!state)
        return QStringLiteral("no state");
    const TurnPercentage d = state->defaultTurnPercentage();
    QString text = QStringLiteral("defaults %1 %2 %3 %4;").arg(d.at(0)).arg(d.at(1)).arg(d.at(2)).arg(d.at(3));
    // Turns and flows are written in the order the state lists them, so two states with the same
    // entries in a different order count as different.
    for (const TrafficState::TurnEntry& turn : state->turnPercentages())
        text += QStringLiteral(" turn %1>%2=%3").arg(turn.fromEdgeId).arg(turn.toEdgeId).arg(turn.percent);
    for (const auto& flow : state->inputFlows())
        text += QStringLiteral(" flow %1=%2").arg(flow.first).arg(flow.second);
    return text;
}

QByteArray repeated(const QByteArray& text, int count)
{
    QByteArray result;
    // Room for the whole result up front: "0," repeated 200000 times is 400000 bytes, which would
    // otherwise grow step by step.
    result.reserve(text.size() * count);
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

// An object of `count` members named "edge" and "flow" in a scrambled
// order, each flow its own index and each edge one of three: which member
// the JSON library keeps of a name given many times depends on how its
// sort moves them.
QByteArray scrambledMembers(int count)
{
    QByteArray object = "{";
    for (int i = 0; i < count; ++i) {
        // Name and value are chosen by the same condition, here and in the next line, so a flow
        // gets its index and an edge a multiple of ten: i = 0, 1, 2, 3 give flow 0, flow 1, edge
        // 30, edge 10.
        object += i % 3 == 1 || i % 7 == 0 ? "\"flow\":" : "\"edge\":";
        object += QByteArray::number(i % 7 == 0 || i % 3 == 1 ? i : 10 * (1 + i % 3)) + (i + 1 < count ? "," : "");
    }
    return object + "}";
}

} // namespace

// Puts texts through TrafficStateTextReader::read and judges the outcome in three ways: against
// readDocument on the same text, against results written out in the rows, and by what the reader
// logs on its way.
class TestTrafficStateTextReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameAsTheDocument_data();
    void sameAsTheDocument();
    void containersGivenTwice_data();
    void containersGivenTwice();
    void plainTextNeverAsksTheLibrary_data();
    void plainTextNeverAsksTheLibrary();

private:
    // Made once in initTestCase; the tests only lend it to the reader as a bare pointer.
    std::unique_ptr<Network> m_network;
};

// Qt Test runs this before the other slots and skips them if it fails. The rows rely on these ids:
// 10, 20 and 30 are edges, 1 and 2 are nodes, and 98 and 99 must stay free because rows use them
// as ids that name nothing.
void TestTrafficStateTextReader::initTestCase()
{
    QString error;
    m_network.reset(NetworkFile::parse(R"({ "nodes": [ { "id": 1 }, { "id": 2 } ], "edges": [
        { "id": 10, "start": 1, "end": 2 }, { "id": 20, "start": 2, "end": 1 },
        { "id": 30, "start": 1, "end": 2 } ] })", QStringLiteral("net.json"), nullptr, &error));
    QVERIFY2(m_network, qPrintable(error));
}

// A row holds only a text. What it should give is not stated, since readDocument supplies it, so a
// new row needs no worked-out result. Texts that repeat a name with an array or object as its
// earlier value belong in containersGivenTwice_data instead.
void TestTrafficStateTextReader::sameAsTheDocument_data()
{
    QTest::addColumn<QByteArray>("text");

    // Results.
    QTest::newRow("all three members") << QByteArray(R"({ "defaultTurnPercentage": [0, 10, 80, 10],
        "turnPercentages": [ { "from": 10, "to": 20, "percent": 30 }, { "from": 20, "to": 10, "percent": -5 } ],
        "inputFlows": [ { "edge": 10, "flow": 450 }, { "flow": 2147483647, "edge": 30 } ] })");
    QTest::newRow("empty") << QByteArray("{}");
    QTest::newRow("empty arrays, white space, byte-order mark")
            << QByteArray("\xef\xbb\xbf\r\n\t{ \"turnPercentages\" : [ ] ,\"inputFlows\":[]}\r\n");
    QTest::newRow("an edge given twice keeps the later entry")
            << QByteArray(R"({"inputFlows": [{"edge": 10, "flow": 1}, {"edge": 20, "flow": 2}, {"edge": 10, "flow": 3}]})");
    // The JSON grammar wants digits on both sides of a decimal point, so 1., .3e2 and 5.E2 lie
    // outside it, while 2.0e1, -0 and 1e1 lie within.
    QTest::newRow("numbers the library reads its own way")
            << QByteArray(R"({"defaultTurnPercentage": [1., 2.0e1, .3e2, -0], "inputFlows": [{"edge": 1e1, "flow": 5.E2}]})");
    QTest::newRow("escapes in names and texts")
            << QByteArray(R"({"input\u0046lows": [{"\u0065dge": 10, "flow": 1, "\/x": "a\"\\\ud800\n"}]})");
    QTest::newRow("names given many times in a large object")
            << QByteArray("{\"inputFlows\": [" + scrambledMembers(17) + "," + scrambledMembers(40) + ","
                          + scrambledMembers(101) + "]}");
    // The outer object and 1023 arrays make 1024 levels. The row "too deep" has one level more, so
    // the two rows stand on either side of the nesting limit.
    QTest::newRow("deep nesting under an unknown name")
            << QByteArray("{\"inputFlows\": [], \"x\": " + QByteArray(1023, '[') + QByteArray(1023, ']') + "}");

    // Complaints, in the order the document reader makes them.
    QTest::newRow("first unknown name in byte order")
            << QByteArray(R"({"zeta": 1, "inputFlows": [0], "Beta": {}, "beta": [], "\u00e9": 2})");
    QTest::newRow("unknown name in an entry")
            << QByteArray(R"({"inputFlows": [{"edge": 10, "flow": 1, "z": 0, "rate": 0}]})");
    QTest::newRow("turn percentages before input flows")
            << QByteArray(R"({"inputFlows": [{"edge": 99, "flow": 1}], "turnPercentages": [{"from": 10, "to": 98, "percent": 1}]})");
    // Each of the three members has an error, and they stand in the reverse of the order in which
    // they are complained about, so reporting the first one met in the text would fail here.
    QTest::newRow("defaults before both")
            << QByteArray(R"({"inputFlows": [0], "turnPercentages": [0], "defaultTurnPercentage": [1, 2, 3, 256]})");
    QTest::newRow("defaults not four") << QByteArray(R"({"defaultTurnPercentage": [1, 2, 3]})");
    QTest::newRow("defaults not an array") << QByteArray(R"({"defaultTurnPercentage": {"a": 1}})");
    QTest::newRow("default not a number") << QByteArray(R"({"defaultTurnPercentage": [1, 2, "3", 4]})");
    QTest::newRow("default not whole") << QByteArray(R"({"defaultTurnPercentage": [1, 2, 3.5, 4]})");
    QTest::newRow("input flows not an array") << QByteArray(R"({"inputFlows": {"edge": 10}})");
    QTest::newRow("entry not an object") << QByteArray(R"({"inputFlows": [{"edge": 10, "flow": 1}, [1]]})");
    QTest::newRow("missing member") << QByteArray(R"({"turnPercentages": [{"from": 10, "percent": 1}]})");
    // 1e12 is a whole number but lies above 2147483647, so the range has to be checked before the
    // value becomes an int.
    QTest::newRow("from beyond int") << QByteArray(R"({"turnPercentages": [{"from": 1e12, "to": 10, "percent": 1}]})");
    // Id 1 exists in the network, but as a node, which tells finding an object apart from finding
    // an edge.
    QTest::newRow("from a node") << QByteArray(R"({"turnPercentages": [{"from": 1, "to": 10, "percent": 1}]})");
    QTest::newRow("percent a text") << QByteArray(R"({"turnPercentages": [{"from": 10, "to": 20, "percent": "1"}]})");
    QTest::newRow("flow null") << QByteArray(R"({"inputFlows": [{"edge": 10, "flow": null}]})");
    QTest::newRow("top-level array") << QByteArray(R"([{"inputFlows": []}])");

    // Syntax errors, and texts the library decides, also in a large file.
    const QByteArray zeros = repeated("0,", 200000);
    QTest::newRow("missing comma") << QByteArray("{\"inputFlows\": [\n  {\"edge\": 10 \"flow\": 1}]}");
    QTest::newRow("trailing comma") << QByteArray("{\"inputFlows\": [0,\n0,]}");
    QTest::newRow("trailing comma in an object") << QByteArray("{\"inputFlows\": [],}");
    QTest::newRow("unterminated") << QByteArray("{\"inputFlows\": [\n" + zeros);
    // Two runs of 400000 bytes lie ahead of the bad 01, so the place of the error has to stay
    // right over more than 800000 bytes. The first run ends in a comma, which the object after it
    // needs.
    QTest::newRow("error after many values")
            << QByteArray("{\"inputFlows\": [" + zeros + "\n{\"edge\": 1, \"x\": [" + zeros + "0]}, 01]}");
    QTest::newRow("error after the object")
            << QByteArray("{\"x\": [" + zeros + "0], \"y\": {\"a\": [" + zeros + "0]}}\n x");
    // Each round wraps the text in one more array and adds an object behind it, giving 40 nested
    // arrays. Rounds 0, 7, 14, 21, 28 and 35 also put in a line break, so each chain spans six of
    // them.
    QByteArray chain = "0";
    for (int i = 0; i < 40; ++i)
        chain = (i % 7 ? "[" : "[\n") + chain + ", {\"a\": 0, \"b\": [1]}]";
    QTest::newRow("error after nested values")
            << QByteArray("{\"inputFlows\": [" + repeated(chain + ",\n", 30) + chain + "]\n,\"x\": [" + chain + "}");
    QByteArray broken = chain;
    broken.replace("\"b\": [1]}]]]", "\"b\": [1,]}]]]");
    QTest::newRow("error inside nested values")
            << QByteArray("{\"inputFlows\": [" + repeated(chain + ",", 30) + broken + "]}");
    // A document is parsed whole before its names are judged, so the missing comma has to win over
    // the unknown zeta, although zeta comes earlier in the text.
    QTest::newRow("a semantic fault before a syntax error")
            << QByteArray(R"({"zeta": 1, "inputFlows": [0 0]})");
    QTest::newRow("leading zero") << QByteArray(R"({"inputFlows": [01]})");
    QTest::newRow("bad literal") << QByteArray(R"({"inputFlows": [tru]})");
    QTest::newRow("bad number") << QByteArray(R"({"inputFlows": [-]})");
    // A double reaches up to about 1.8e308 and down to about 4.9e-324, so 1e400 here and 1e-400 in
    // the next row fall outside it at opposite ends.
    QTest::newRow("number beyond a double") << QByteArray(R"({"inputFlows": [1e400]})");
    QTest::newRow("number below a double") << QByteArray(R"({"inputFlows": [{"edge": 10, "flow": 1e-400}]})");
    // 0xc3 opens a two-byte UTF-8 sequence, but 0x28, a parenthesis, cannot continue one.
    QTest::newRow("broken UTF-8") << QByteArray("{\"a\": \"\xc3\x28\"}");
    QTest::newRow("raw control characters") << QByteArray("{\"inputFlows\": [{\"edge\": 10, \"flow\": 1, \"\x01\": \"x\ty\"}]}");
    QTest::newRow("unknown escapes") << QByteArray(R"({"inputFlows": [{"\edge": 10, "flow": 1, "\x": "\q"}]})");
    QTest::newRow("escape of a control character") << QByteArray("{\"a\": \"\\\x01\"}");
    QTest::newRow("escape of a byte above ASCII") << QByteArray("{\"a\": \"\\\xc3\xa9\"}");
    // 0xb2 is a continuation byte with no lead byte before it, and 0xc3 a lead byte with nothing
    // to continue it, so neither backslash is followed by a whole character.
    QTest::newRow("escapes of single bytes above ASCII")
            << QByteArray("{\"inputFlows\": \"\\\xb2u00\", \"\\\xb2\": 1, \"\\\xc3\": 2}");
    QTest::newRow("too deep") << QByteArray("{\"x\": " + QByteArray(1024, '[') + QByteArray(1024, ']') + "}");
    // The text has 18 characters; the length of 19 takes in the literal's own terminating NUL,
    // which QByteArray would leave out if it measured the string itself.
    QTest::newRow("trailing NUL") << QByteArray("{\"inputFlows\": []}", 19);
    QTest::newRow("not JSON") << QByteArray("inputFlows");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("key with NUL") << QByteArray(R"({"inputFlows\u0000": [], "a\u0000b": 1})");
    QTest::newRow("key with a lone surrogate") << QByteArray(R"({"inputFlows": [{"edge": 10, "\udc00": 1}]})");
    // The escapes put a NUL into the decoded names only. Compared up to it, edge is given twice,
    // with 20 and 10, and so is flow, with 1 and 2.
    QTest::newRow("keys the library compares up to a NUL")
            << QByteArray(R"({"inputFlows": [{"edge\u0000": 20, "edge": 10, "flow": 1, "flow\u0000x": 2}]})");
    // The length counts the raw NUL inside the key. Without it the text would end there, in the
    // middle of the name, and the row would test an unterminated string.
    QTest::newRow("a raw NUL in a key") << QByteArray("{\"inputFlows\": [{\"edge\": 10, \"flow\": 1, \"flow\0\": 2}]}", 53);
    // The f of flow is written as \x66 because C++ takes every hex digit that follows \x: an f
    // straight after \xbf would become part of that escape.
    QTest::newRow("a byte-order mark the library drops from a name")
            << QByteArray("{\"\xef\xbb\xbfinputFlows\": [{\"edge\": 10, \"\xef\xbb\xbf\x66low\": 7}]}");
    // The comma in the pattern ties it to the value 4 alone. Member 4 is a flow, since 4 % 3 is 1,
    // so exactly one name gets the NUL.
    QTest::newRow("many members with a NUL among them")
            << QByteArray("{\"inputFlows\": [" + scrambledMembers(30).replace("\"flow\":4,", "\"flow\\u0000\":4,") + "]}");
}

void TestTrafficStateTextReader::sameAsTheDocument()
{
    QFETCH(QByteArray, text);
    const QString name = QStringLiteral("state.json");
    QString documentError;
    const std::unique_ptr<TrafficState> byDocument(
        TrafficStateTextReader::readDocument(text, name, m_network.get(), &documentError));
    // Starts with a text so that a successful read has to clear it: left alone, it would differ
    // from the empty documentError.
    QString streamError = QStringLiteral("not cleared");
    // Set up after readDocument has run, so the log holds only what read says.
    CategoryLog log("kovra.json");
    const std::unique_ptr<TrafficState> byText(
        TrafficStateTextReader::read(text, name, m_network.get(), &streamError));
    // Never the whole document, whatever the text.
    QVERIFY2(!log.text().contains(QLatin1String("accepts the text that the state reader refused")),
             qPrintable(log.text()));
    QCOMPARE(streamError, documentError);
    QCOMPARE(describe(byText.get()), describe(byDocument.get()));
}

// A name given twice whose earlier value is an array or an object, where
// the JSON library loses the earlier value (a leak that the sanitizers
// report), so the document reader is not asked: the results are the ones
// it gives.
void TestTrafficStateTextReader::containersGivenTwice_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("state");

    // Expected results are written out here. The later inputFlows replaces the earlier one, so
    // edge 20 is gone, and within the entry flow 3 replaces 2. The defaults are those of a fresh
    // TrafficState, as no row sets them.
    QTest::newRow("a name given twice keeps the later member")
            << QByteArray(R"({"inputFlows": [{"edge": 20, "flow": 1}], "inputFlows": [{"edge": 10, "flow": 2, "flow": 3}]})")
            << QString() << QStringLiteral("defaults 1 9 70 20; flow 10=3");
    // The unknown id 99 stands in a member that is dropped, so no complaint may come from it; only
    // 98, in the member that stays, counts.
    QTest::newRow("complaint about the member the library keeps")
            << QByteArray(R"({"inputFlows": [{"edge": 99, "flow": 1, "edge": 10}], "inputFlows": [{"edge": 98, "flow": 1}]})")
            << QStringLiteral("state.json: inputFlows[0].edge: no object has the id 98") << QStringLiteral("no state");
    // Once the byte-order mark is dropped both names are equal, so the later, empty array wins and
    // the flow of edge 10 disappears.
    QTest::newRow("key with a byte-order mark")
            << QByteArray("{\"\xef\xbb\xbfinputFlows\": [{\"edge\": 10, \"flow\": 1}], \"inputFlows\": []}")
            << QString() << QStringLiteral("defaults 1 9 70 20;");
}

void TestTrafficStateTextReader::containersGivenTwice()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    QFETCH(QString, state);
    QString streamError = QStringLiteral("not cleared");
    const std::unique_ptr<TrafficState> byText(
        TrafficStateTextReader::read(text, QStringLiteral("state.json"), m_network.get(), &streamError));
    QCOMPARE(streamError, error);
    QCOMPARE(describe(byText.get()), state);
}

void TestTrafficStateTextReader::plainTextNeverAsksTheLibrary_data()
{
    QTest::addColumn<QByteArray>("text");
    // Whether the reader is expected to turn to the JSON library, which shows in its debug log.
    QTest::addColumn<bool>("asks");

    QTest::newRow("valid") << QByteArray(R"({"inputFlows": [{"edge": 10, "flow": .5e1, "flow": 3}]})") << false;
    QTest::newRow("semantic fault") << QByteArray(R"({"inputFlows": [{"edge": 10}], "x": [[[]]]})") << false;
    QTest::newRow("syntax error") << QByteArray(R"({"inputFlows": [}})") << true;
    // Valid JSON, yet the library is asked: an escaped NUL in a name is enough for that, with no
    // syntax error.
    QTest::newRow("key with NUL") << QByteArray(R"({"inputFlows": [], "\u0000": 1})") << true;
}

void TestTrafficStateTextReader::plainTextNeverAsksTheLibrary()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, asks);
    CategoryLog log("kovra.json");
    QString error;
    // The caller owns the state. Only the log matters here, so it is deleted at once; for the rows
    // with a complaint this deletes a null pointer, which does nothing.
    delete TrafficStateTextReader::read(text, QStringLiteral("state.json"), m_network.get(), &error);
    // The log line begins with the name passed to read, so the two texts have to change together.
    QCOMPARE(log.text().contains(QLatin1String("state.json: offset ")), asks);
}

QTEST_GUILESS_MAIN(TestTrafficStateTextReader)
#include "tst_tesmotrafficstatetextreader.moc"
