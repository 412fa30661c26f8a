// Writing the documents to a device: the bytes of toJson() and
// toExecJson(), and a clear failure when the device takes no more.

#include "exportgraph.h"

#include <QBuffer>
#include <QtTest>

using namespace ExportGraph;

namespace {

// Takes `capacity` bytes, then fails every write as a full disk does.
class FullDevice : public QIODevice
{
public:
    // Opens itself, because QIODevice::write() refuses a closed device before writeData is
    // reached.
    explicit FullDevice(qint64 capacity)
        : m_capacity(capacity)
    {
        open(QIODevice::WriteOnly);
    }
    QByteArray data() const { return m_data; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Accepts part of a write when the rest does not fit: with a capacity of 100 and 60 bytes
    // held, a write of 70 stores 40 and returns 40. The next write fails with -1. m_data serves
    // both as the store and as the count of used bytes.
    qint64 writeData(const char* data, qint64 length) override
    {
        const qint64 room = m_capacity - m_data.size();
        if (room <= 0) {
            // This text must match the end of the reasons expected in failedWrites_data.
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        const qint64 count = qMin(room, length);
        m_data.append(data, int(count));
        return count;
    }

private:
    qint64 m_capacity;
    QByteArray m_data;
};

} // namespace

// Every test fills its own net with buildJunctionGraph, so no error text or device carries over
// from one test to another.
class TestDocumentStream : public QObject
{
    Q_OBJECT

private slots:
    void sameBytes()
    {
        KovraNet net;
        buildJunctionGraph(&net);
        QBuffer graph;
        graph.open(QIODevice::WriteOnly);
        QVERIFY2(net.writeJson(&graph), qPrintable(net.errorString()));
        // The two documents come from separate calls, so their time stamps may differ and are
        // blanked on both sides. The execution document below is compared unchanged.
        QCOMPARE(withoutTimeStamps(graph.data()), withoutTimeStamps(net.toJson()));

        QBuffer exec;
        exec.open(QIODevice::WriteOnly);
        // Id 0 is accepted although the graph only has crossroads 7 and 12.
        QVERIFY2(net.writeExecJson(&exec, 0), qPrintable(net.errorString()));
        QCOMPARE(exec.data(), net.toExecJson(0));
    }

    // The "graph" column selects the writer; the graph row ignores its tlId.
    void failedWrites_data()
    {
        QTest::addColumn<bool>("graph");
        QTest::addColumn<int>("tlId");
        QTest::addColumn<QString>("reason");

        QTest::newRow("graph document") << true << 0 << "cannot write the graph document: No space left on device";
        QTest::newRow("execution document") << false << 0
                                            << "cannot write the execution document: No space left on device";
        QTest::newRow("unknown traffic-light id")
                << false << 99 << "cannot write the execution document: traffic-light id 99 has no crossroad";
    }

    void failedWrites()
    {
        QFETCH(bool, graph);
        QFETCH(int, tlId);
        QFETCH(QString, reason);
        KovraNet net;
        buildJunctionGraph(&net);
        // The capacity must stay below the size of both documents, or the writes would succeed.
        FullDevice device(100);
        QVERIFY(!(graph ? net.writeJson(&device) : net.writeExecJson(&device, tlId)));
        QCOMPARE(net.errorString(), reason);
        // What fitted was written, a known id gets nothing.
        QCOMPARE(device.data().size(), tlId == 0 ? 100 : 0);
    }

    void closedDevice()
    {
        KovraNet net;
        buildJunctionGraph(&net);
        // An open device without write access and a null device are refused with the same reason.
        // Only the document's name in the message differs, and the later failure replaces the
        // earlier text.
        QBuffer readOnly;
        readOnly.open(QIODevice::ReadOnly);
        QVERIFY(!net.writeJson(&readOnly));
        QCOMPARE(net.errorString(), QString("cannot write the graph document: the output is not open for writing"));
        QVERIFY(!net.writeExecJson(nullptr, 0));
        QCOMPARE(net.errorString(),
                 QString("cannot write the execution document: the output is not open for writing"));
    }
};

QTEST_APPLESS_MAIN(TestDocumentStream)
#include "tst_documentstream.moc"
