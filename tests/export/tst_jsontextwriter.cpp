// The documents are written as text straight from the graph; they must be
// byte for byte what QJsonDocument::toJson() writes for the same objects.

#include "exportgraph.h"
#include "../support/categorylog.h"

#include "execdocument.h"
#include "graphdocument.h"
#include "jsonobjectsink.h"
#include "supportjsontextwriter.h"

#include "tesmonetwork.h"
#include "tesmonetworkfile.h"
#include "tesmotrafficstate.h"

#ifdef KOVRA_WITH_CITYGEN
#include "citygenerator.h"
#endif

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

using namespace ExportGraph;

namespace {

// The JSON library's indented text of {"v": value}.
QByteArray libraryText(const QJsonValue& value)
{
    return QJsonDocument(QJsonObject{ { QStringLiteral("v"), value } }).toJson(QJsonDocument::Indented);
}

QByteArray writerText(const QJsonValue& value)
{
    Kovra::JsonTextWriter writer;
    writer.beginObject();
    writer.member(QLatin1String("v"), value);
    writer.endObject();
    return writer.takeDocument();
}

// The graph document written through a device in chunks of `chunkBytes`.
QByteArray streamedGraph(KovraNet* net, qsizetype chunkBytes)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Kovra::JsonTextWriter writer(&buffer, chunkBytes);
    Kovra::writeGraphDocument(net, writer);
    if (!writer.finish())
        return QByteArray();
    return buffer.data();
}

using Fixed = Support::JsonSink::FixedMember;

const Fixed sortedRun[] = {
    { QLatin1String("b1"), Fixed::True, QLatin1String() },
    { QLatin1String("b2"), Fixed::Text, QLatin1String("text") },
    { QLatin1String("b3"), Fixed::False, QLatin1String() },
};
const Fixed unsortedRun[] = { { QLatin1String("b2"), Fixed::False, QLatin1String() },
                              { QLatin1String("b1"), Fixed::True, QLatin1String() } };

// A document with a run of fixed members in an object `depth` objects
// deep, after a member named `before` and before one named `after` (none
// when empty), the run written as one piece or (`oneByOne`) member by
// member. The run comes twice, the second time one object deeper: a run's
// text is kept per depth.
QByteArray fixedRunText(bool sorted, int depth, QLatin1String before, QLatin1String after, bool oneByOne,
                        bool* inOrder)
{
    const Fixed* run = sorted ? sortedRun : unsortedRun;
    const int count = sorted ? 3 : 2;
    Kovra::JsonTextWriter writer;
    Support::JsonSink& sink = writer;
    writer.beginObject();
    for (int level = 1; level < depth; ++level) {
        writer.key(QLatin1String("a"));
        writer.beginObject();
    }
    for (int pass = 0; pass < 2; ++pass) {
        writer.key(pass == 0 ? QLatin1String("first") : QLatin1String("second"));
        writer.beginObject();
        if (pass == 1) {
            writer.key(QLatin1String("inner"));
            writer.beginObject();
        }
        if (!before.isEmpty())
            writer.member(before, 1);
        if (oneByOne)
            sink.JsonSink::fixedMembers(run, count);
        else
            writer.fixedMembers(run, count);
        if (!after.isEmpty())
            writer.member(after, 2);
        if (pass == 1)
            writer.endObject();
        writer.endObject();
    }
    for (int level = 1; level < depth; ++level)
        writer.endObject();
    writer.endObject();
    *inOrder = writer.inOrder();
    return writer.takeDocument();
}

} // namespace

class TestJsonTextWriter : public QObject
{
    Q_OBJECT

private:
    // Compares both documents of a loaded net with the library's text,
    // written whole and streamed in chunks, and checks that no writer left
    // its fast path on the way.
    static void compareDocuments(KovraNet* net)
    {
        const CategoryLog log("kovra.export");
        compareDocumentTexts(net);
        QCOMPARE(log.text(), QString());
    }

    static void compareDocumentTexts(KovraNet* net)
    {
        QByteArray graph;
        QVERIFY(Kovra::writeGraphDocument(net, &graph));
        const QByteArray expected = QJsonDocument(Kovra::graphDocument(net)).toJson(QJsonDocument::Indented);
        QCOMPARE(withoutTimeStamps(graph), withoutTimeStamps(expected));
        // Chunks that end anywhere, also inside an element.
        QCOMPARE(withoutTimeStamps(streamedGraph(net, 997)), withoutTimeStamps(graph));

        QList<int> tlIds{0};
        const KovraRegistry::CrossroadRange crossroads = KovraRegistry::of(net)->allCrossroads();
        for (auto it = crossroads.begin(); it != crossroads.end(); ++it)
            tlIds.append(it.key());
        for (int tlId : qAsConst(tlIds)) {
            bool inOrder = false;
            const QByteArray exec = Kovra::writeExecDocument(net, tlId, &inOrder);
            QVERIFY(inOrder);
            bool found = false;
            const QJsonObject document = Kovra::execDocument(net, tlId, &found);
            QVERIFY(found);
            QCOMPARE(exec, QJsonDocument(document).toJson(QJsonDocument::Indented));
            QBuffer streamed;
            streamed.open(QIODevice::WriteOnly);
            QVERIFY2(net->writeExecJson(&streamed, tlId), qPrintable(net->errorString()));
            QCOMPARE(streamed.data(), exec);
        }
    }

    static void loadAndCompare(const QString& networkFile, const QString& configDir)
    {
        Tesmo::TrafficState* rawState = nullptr;
        QString error;
        std::unique_ptr<Tesmo::Network> network;
        {
            // The file is plain JSON: the parser reads it without the library.
            const CategoryLog log("kovra.json");
            network.reset(Tesmo::NetworkFile::read(networkFile, &rawState, &error));
            QCOMPARE(log.text(), QString());
        }
        const std::unique_ptr<Tesmo::TrafficState> state(rawState);
        QVERIFY2(network, qPrintable(error));
        KovraNet net;
        QVERIFY2(net.loadTesmo(network.get(), configDir, state.get()), qPrintable(net.errorString()));
        net.fixIntensities();
        compareDocuments(&net);
    }

private slots:
    void values_data()
    {
        QTest::addColumn<QJsonValue>("value");

        QTest::newRow("zero") << QJsonValue(0);
        QTest::newRow("int extremes") << QJsonValue(QJsonArray{ std::numeric_limits<int>::min(),
                                                                std::numeric_limits<int>::max(), -1 });
        QTest::newRow("fractions") << QJsonValue(QJsonArray{ 0.5, -0.25, 0.1, 2.675, 123.456, -1850.125 });
        QTest::newRow("fraction bounds") << QJsonValue(QJsonArray{ 0.001, 0.00099999, 0.0001234, 1e-5,
                                                                   999999999999999.9, 1e15 + 0.5, 5e-324 });
        QTest::newRow("negative zero") << QJsonValue(-0.0);
        QTest::newRow("large integral") << QJsonValue(QJsonArray{ 9007199254740992.0, 9007199254740994.0,
                                                                  -1e21, 1e21, 1.8446744073709552e19,
                                                                  1e300 });
        QTest::newRow("not finite") << QJsonValue(QJsonArray{ std::nan(""), HUGE_VAL, -HUGE_VAL });
        QTest::newRow("plain text") << QJsonValue(QStringLiteral("sl30001232"));
        QTest::newRow("empty text") << QJsonValue(QString());
        QTest::newRow("escapes") << QJsonValue(QStringLiteral("a \"quoted\" \\ back/slash\t\n\r\b\f"));
        QTest::newRow("control and delete") << QJsonValue(QString::fromUtf8("\x01\x1f\x7f"));
        QTest::newRow("non-ASCII") << QJsonValue(QString::fromUtf8("Straße \xe2\x80\x93 \xf0\x9f\x9a\x8b"));
        QTest::newRow("lone surrogate") << QJsonValue(QString(QChar(0xD800)));
        QTest::newRow("literals") << QJsonValue(QJsonArray{ true, false, QJsonValue() });
        QTest::newRow("empty containers") << QJsonValue(QJsonArray{ QJsonArray(), QJsonObject() });
        QTest::newRow("nested") << QJsonValue(QJsonObject{
                { QStringLiteral("b"), QJsonArray{ QJsonArray{ 1, 2 }, QJsonObject{ { QStringLiteral("x"), 1 } } } },
                { QStringLiteral("a"), QJsonObject{ { QStringLiteral("é"), QJsonObject() } } } });
    }

    void values()
    {
        QFETCH(QJsonValue, value);
        QCOMPARE(writerText(value), libraryText(value));
    }

    void randomDoubles()
    {
        // Bend points are arbitrary doubles; their shortest text must be the
        // library's in every range.
        std::mt19937_64 random(20240611);
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        QJsonArray values;
        for (int i = 0; i < 20000; ++i) {
            values.append(unit(random));
            values.append(std::ldexp(unit(random), int(random() % 80) - 30));
            values.append(std::round(unit(random) * 1e7) / 1000.0);
            quint64 bits = random();
            double anything = 0;
            std::memcpy(&anything, &bits, sizeof anything);
            values.append(anything);
        }
        QCOMPARE(writerText(values), libraryText(values));
    }

    void latin1Texts()
    {
        // Texts the writer is handed as Latin-1 (ids, types, icons) are
        // checked for characters to escape eight at a time: one such
        // character at any place of a text of any length gets the
        // library's escape, and a text without one is written as it is.
        const char odd[] = { '\x01', '\x1f', '\x7f', '\x80', '\xff', '"', '\\', ' ', '~' };
        for (int length = 1; length <= 19; ++length) {
            for (int at = 0; at < length; ++at) {
                for (char c : odd) {
                    QByteArray text(length, 'a');
                    text[at] = c;
                    text[0] = at == 0 ? c : '!';
                    Kovra::JsonTextWriter writer;
                    writer.beginObject();
                    writer.member(QLatin1String("v"), QLatin1String(text.constData(), text.size()));
                    writer.endObject();
                    QCOMPARE(writer.takeDocument(), libraryText(QString::fromLatin1(text)));
                }
            }
        }
    }

    void keysOfEveryLength()
    {
        // Keys are copied in pieces of fixed widths that depend on their
        // length: every length from none to beyond the widest piece.
        QVector<QByteArray> names;
        QJsonObject expected;
        for (int length = 0; length <= 40; ++length) {
            QByteArray name(length, 'k');
            for (int i = 0; i < length; ++i)
                name[i] = char('a' + (i % 26));
            names.append(name);
            expected.insert(QString::fromLatin1(name), length);
        }
        Kovra::JsonTextWriter writer;
        writer.beginObject();
        writer.key(QLatin1String("v"));
        writer.beginObject();
        for (int length = 0; length < names.size(); ++length)
            writer.member(QLatin1String(names.at(length).constData(), names.at(length).size()), length);
        writer.endObject();
        writer.endObject();
        QVERIFY(writer.inOrder());
        QCOMPARE(writer.takeDocument(), libraryText(expected));
    }

    void repeatedDoubles()
    {
        // A document repeats a few thousand distinct fractions many times,
        // and the writer keeps the text of each: drawn from a pool larger
        // than what it keeps, each value comes back with its own text, also
        // after another one took its place.
        std::mt19937_64 random(20261225);
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        QVector<double> pool;
        for (int i = 0; i < 6000; ++i)
            pool.append(std::ldexp(unit(random), int(random() % 40) - 10));
        QJsonArray values;
        for (int i = 0; i < 60000; ++i)
            values.append(pool.at(int(random() % quint64(pool.size()))));
        QCOMPARE(writerText(values), libraryText(values));
    }

    void membersOutOfKeyOrder()
    {
        // The library would sort them: the writer's text is not the
        // library's, and it says so.
        Kovra::JsonTextWriter writer;
        writer.beginObject();
        writer.member(QLatin1String("type"), 1);
        writer.member(QLatin1String("id"), 2);
        writer.endObject();
        QVERIFY(!writer.inOrder());

        Kovra::JsonTextWriter twice;
        twice.beginObject();
        twice.member(QLatin1String("id"), 1);
        twice.member(QLatin1String("id"), 2);
        twice.endObject();
        QVERIFY(!twice.inOrder());
    }

    void fixedMembers_data()
    {
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("inOrder");

        QTest::newRow("alone") << true << 1 << QString() << QString() << true;
        QTest::newRow("deep, between members") << true << 4 << "a" << "c" << true;
        QTest::newRow("after a later key") << true << 2 << "z" << QString() << false;
        QTest::newRow("before an earlier key") << true << 2 << QString() << "a" << false;
        QTest::newRow("run out of order") << false << 3 << QString() << QString() << false;
    }

    void fixedMembers()
    {
        // The run as one piece is byte for byte the run member by member,
        // and breaks the key order where they would.
        QFETCH(bool, sorted);
        QFETCH(int, depth);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, inOrder);
        const QByteArray beforeKey = before.toLatin1();
        const QByteArray afterKey = after.toLatin1();
        const QLatin1String beforeName(beforeKey.constData(), beforeKey.size());
        const QLatin1String afterName(afterKey.constData(), afterKey.size());
        bool pieceInOrder = false;
        bool oneByOneInOrder = false;
        const QByteArray piece = fixedRunText(sorted, depth, beforeName, afterName, false, &pieceInOrder);
        QCOMPARE(piece, fixedRunText(sorted, depth, beforeName, afterName, true, &oneByOneInOrder));
        QCOMPARE(pieceInOrder, inOrder);
        QCOMPARE(oneByOneInOrder, inOrder);
        if (inOrder) {
            QCOMPARE(piece, QJsonDocument::fromJson(piece).toJson(QJsonDocument::Indented));
        }
    }

    void elementOutOfKeyOrder_data()
    {
        QTest::addColumn<qsizetype>("chunkBytes");
        QTest::newRow("in memory") << qsizetype(0);
        QTest::newRow("streamed, small chunks") << qsizetype(7);
    }

    void elementOutOfKeyOrder()
    {
        // The element is taken back and written by the library at its
        // depth; the elements around it and the array stay the writer's.
        QFETCH(qsizetype, chunkBytes);
        const QJsonObject unordered{ { QStringLiteral("id"), 2 },
                                     { QStringLiteral("nested"), QJsonObject{ { QStringLiteral("a"), QJsonArray{ 1 } },
                                                                              { QStringLiteral("b"), QJsonObject() } } },
                                     { QStringLiteral("type"), QStringLiteral("x") } };
        const auto writeUnordered = [](Kovra::JsonSink& sink) {
            sink.beginObject();
            sink.member(QLatin1String("type"), QLatin1String("x"));
            sink.member(QLatin1String("id"), 2);
            sink.key(QLatin1String("nested"));
            sink.beginObject();
            sink.key(QLatin1String("b"));
            sink.beginObject();
            sink.endObject();
            sink.key(QLatin1String("a"));
            sink.beginArray();
            sink.number(1);
            sink.endArray();
            sink.endObject();
            sink.endObject();
        };
        const auto writeOrdered = [](Kovra::JsonSink& sink) {
            sink.beginObject();
            sink.member(QLatin1String("id"), 1);
            sink.endObject();
        };
        const QJsonObject ordered{ { QStringLiteral("id"), 1 } };
        const auto write = [&](Kovra::JsonTextWriter& writer) {
            writer.beginObject();
            writer.key(QLatin1String("content"));
            writer.beginArray();
            writer.element("ordered element", writeOrdered, [&] { return ordered; });
            writer.element("test element", writeUnordered, [&] { return unordered; });
            writer.element("ordered element", writeOrdered, [&] { return ordered; });
            writer.endArray();
            writer.endObject();
        };

        const CategoryLog log("kovra.export");
        QByteArray text;
        if (chunkBytes == 0) {
            Kovra::JsonTextWriter writer;
            write(writer);
            QVERIFY(writer.inOrder());
            text = writer.takeDocument();
        } else {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            Kovra::JsonTextWriter writer(&buffer, chunkBytes);
            write(writer);
            QVERIFY(writer.inOrder());
            QVERIFY(writer.finish());
            text = buffer.data();
        }
        const QJsonObject document{ { QStringLiteral("content"), QJsonArray{ ordered, unordered, ordered } } };
        QCOMPARE(text, QJsonDocument(document).toJson(QJsonDocument::Indented));
        QCOMPARE(log.lines().size(), 1);
        QVERIFY2(log.lines().first().contains(QLatin1String("test element")), qPrintable(log.lines().first()));
    }

    void objectSinkKeyOrder()
    {
        // The object sorts its members anyway; the sink still says when the
        // writer that fed it would break the text writer's order.
        Kovra::JsonObjectSink ordered;
        ordered.beginObject();
        ordered.member(QLatin1String("id"), 1);
        ordered.member(QLatin1String("idx"), 2);
        ordered.key(QLatin1String("inner"));
        ordered.beginObject();
        ordered.member(QLatin1String("a"), 1);
        ordered.endObject();
        ordered.member(QLatin1String("type"), 3);
        ordered.endObject();
        QVERIFY(ordered.inOrder());

        const CategoryLog log("kovra.export");
        Kovra::JsonObjectSink unordered;
        unordered.beginObject();
        unordered.member(QLatin1String("type"), 1);
        unordered.member(QLatin1String("id"), 2);
        unordered.endObject();
        QVERIFY(!unordered.inOrder());
        QCOMPARE(unordered.object().keys(), QStringList({ "id", "type" }));
        QCOMPARE(log.lines().size(), 1);

        Kovra::JsonObjectSink twice;
        twice.beginObject();
        twice.member(QLatin1String("id"), 1);
        twice.member(QLatin1String("id"), 2);
        twice.endObject();
        QVERIFY(!twice.inOrder());
    }

    void handBuiltGraph()
    {
        KovraNet net;
        buildJunctionGraph(&net);
        compareDocuments(&net);
    }

    void networkFiles_data()
    {
        QTest::addColumn<QString>("networkFile");
        QTest::addColumn<QString>("configDir");

        const QString source = QStringLiteral(KOVRA_SOURCE_DIR);
        const QString data = QStringLiteral(KOVRA_TEST_DATA);
        QTest::newRow("district") << source + "/examples/district/network.json"
                                  << source + "/examples/district/config";
        QTest::newRow("t-junction") << data + "/tools/t-junction/network.json"
                                    << data + "/tools/t-junction/config";
        QTest::newRow("two junctions with tram line")
                << data + "/import/two-junctions-with-tram-line.json" << data + "/import/controllers-cnf";
        QTest::newRow("signalised junction") << data + "/tesmo/signalised-junction.json" << data + "/tesmo";
    }

    void networkFiles()
    {
        QFETCH(QString, networkFile);
        QFETCH(QString, configDir);
        loadAndCompare(networkFile, configDir);
    }

    void generatedCity()
    {
#ifdef KOVRA_WITH_CITYGEN
        // Every kind of element at once: trams, crosswalks, pockets, both
        // kinds of lane group, junctions without signals.
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        QString error;
        QVERIFY2(CityGenerator(9, 8).write(directory.path(), &error), qPrintable(error));
        loadAndCompare(directory.filePath(QStringLiteral("network.json")),
                       directory.filePath(QStringLiteral("config")));
#else
        QSKIP("built without the city generator");
#endif
    }
};

QTEST_APPLESS_MAIN(TestJsonTextWriter)
#include "tst_jsontextwriter.moc"
