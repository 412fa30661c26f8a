#include "compactjsondevice.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonDocument>
#include <QTest>

class TestCompactJsonDevice : public QObject
{
    Q_OBJECT

private slots:
    void libraryText_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("piece");

        // Spaces, colons, commas, quotes and backslashes inside strings and
        // keys must survive; the indentation between them must not.
        const QJsonObject nested{
            { QStringLiteral("empty"), QJsonObject() },
            { QStringLiteral("list"),
              QJsonArray{ 1, -2.5, 1e300, true, QJsonValue(),
                          QStringLiteral("tab\tand\nnewline"), QStringLiteral("\u00e9 \u00fc") } },
        };
        const QJsonObject object{
            { QStringLiteral("a b"), QStringLiteral(" x : y , ") },
            { QStringLiteral("q\"uote"), QStringLiteral("back\\\\") },
            { QStringLiteral("e\\\""), QJsonArray() },
            { QStringLiteral("nested"), nested },
            { QStringLiteral("end\\"), QStringLiteral("\\") },
        };
        const QByteArray tricky = QJsonDocument(object).toJson();
        for (int piece : { 1, 2, 7, 1 << 20 }) {
            QTest::newRow(qPrintable(QStringLiteral("strings and nesting, %1 bytes a write").arg(piece)))
                    << tricky << piece;
        }
        QTest::newRow("empty object") << QByteArray("{}") << 1;
        QTest::newRow("empty array") << QByteArray("[]") << 1;
    }

    // The indented text of a value comes out as the compact text of the
    // same value, however the text is cut into writes.
    void libraryText()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, piece);
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
        QVERIFY2(!document.isNull(), qPrintable(parseError.errorString()));
        const QByteArray indented = document.toJson(QJsonDocument::Indented);

        QBuffer target;
        target.open(QIODevice::WriteOnly);
        CompactJsonDevice compact(&target);
        for (int at = 0; at < indented.size(); at += piece)
            QCOMPARE(compact.write(indented.mid(at, piece)), qint64(qMin(piece, indented.size() - at)));
        QVERIFY(compact.flush());
        QCOMPARE(target.data(), document.toJson(QJsonDocument::Compact));
    }

    // A target that takes nothing makes the flush fail with its reason.
    void failedTarget()
    {
        QFile full(QStringLiteral("/dev/full"));
        if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            QSKIP("no /dev/full");
        CompactJsonDevice compact(&full);
        QCOMPARE(compact.write("{ \"a\": 1 }"), qint64(10));
        QVERIFY(!compact.flush());
        QVERIFY(!compact.errorString().isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestCompactJsonDevice)
#include "tst_compactjsondevice.moc"
