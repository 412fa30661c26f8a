/*
 * Passes JSON texts through an EmbeddingDevice in two writes and compares what arrives in the
 * buffer behind it, once for each possible split.
 */
#include "embeddingdevice.h"

#include <QBuffer>
#include <QtTest>

// The document as it goes into the viewer page: compact, "<" escaped,
// strings untouched, wherever the writer's chunks happen to end.
class tst_EmbeddingDevice : public QObject
{
    Q_OBJECT

private slots:
    void anySplit_data();
    void anySplit();
};

void tst_EmbeddingDevice::anySplit_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("embedded");

    QTest::newRow("indented document")
        << QByteArray("{\n    \"content\": [\r\n\t{ \"id\": \"sl 1\" },\n    2 ]\n}\n")
        << QByteArray("{\"content\":[{\"id\":\"sl 1\"},2]}");
    // Only "<" is escaped; ">" and the spaces inside the string stay.
    QTest::newRow("markup in a string")
        << QByteArray("{ \"name\": \"</script><!-- a < b\" }")
        << QByteArray("{\"name\":\"\\u003c/script>\\u003c!-- a \\u003c b\"}");
    // A quote after one backslash belongs to the string, a quote after an escaped backslash ends
    // it, and only then may spaces be dropped again.
    QTest::newRow("escaped quotes and backslashes")
        << QByteArray("[ \"say \\\"hi\\\" \", \"C:\\\\ dir\\\\\", \"\\\\\" , 1 ]")
        << QByteArray("[\"say \\\"hi\\\" \",\"C:\\\\ dir\\\\\",\"\\\\\",1]");
}

void tst_EmbeddingDevice::anySplit()
{
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, embedded);

    // Every place where one write could end and the next begin.
    for (int split = 0; split <= json.size(); ++split) {
        QBuffer page;
        QVERIFY(page.open(QIODevice::WriteOnly));
        EmbeddingDevice device(&page);
        // The device must report the input bytes it took, not the smaller or larger number it
        // passed on.
        QCOMPARE(device.write(json.constData(), split), qint64(split));
        QCOMPARE(device.write(json.constData() + split, json.size() - split), qint64(json.size() - split));
        // Read without closing the device, so nothing may be held back.
        QVERIFY2(page.data() == embedded, qPrintable(QStringLiteral("split at %1: %2").arg(split)
                                                          .arg(QString::fromUtf8(page.data()))));
    }
}

QTEST_GUILESS_MAIN(tst_EmbeddingDevice)
#include "tst_embeddingdevice.moc"
