#include "descriptordevice.h"
#include "writerthreaddevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtTest>

#include <csignal>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

// A document passed on to a file through the writer thread: every byte in
// order whatever the sizes of the writes and buffers, and the first failure
// of the file ending the document with its reason.
class tst_WriterThreadDevice : public QObject
{
    Q_OBJECT

private slots:
    void allBytesInOrder_data();
    void allBytesInOrder();
    void failureEndsTheDocument_data();
    void failureEndsTheDocument();
    void threadTakesNoSignals();
};

namespace {

const qint64 bufferBytes = 16;
const int bufferCount = 3;

// Bytes that show where a piece went missing or came twice.
QByteArray document(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char('a' + (i * 7 + i / 26) % 26);
    return bytes;
}

// Writes `bytes` in pieces of `piece` bytes; false as soon as one write
// fails.
bool writeInPieces(QIODevice* device, const QByteArray& bytes, int piece)
{
    for (int at = 0; at < bytes.size(); at += piece) {
        const int count = qMin(piece, bytes.size() - at);
        if (device->write(bytes.constData() + at, count) != count)
            return false;
    }
    return true;
}

} // namespace

void tst_WriterThreadDevice::allBytesInOrder_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("piece");
    QTest::addColumn<int>("writebackStep");

    // Buffers of 16 bytes, three of them.
    QTest::newRow("empty") << 0 << 1 << 0;
    QTest::newRow("less than one buffer") << 11 << 4 << 0;
    QTest::newRow("exactly one buffer") << 16 << 16 << 0;
    QTest::newRow("exactly all buffers") << 48 << 5 << 0;
    QTest::newRow("a multiple of the buffer, bytewise") << 160 << 1 << 0;
    QTest::newRow("a multiple of the buffer, in one write") << 4096 << 4096 << 0;
    QTest::newRow("writes across buffers") << 10007 << 37 << 0;
    QTest::newRow("writes across buffers, handed to the disk on the way") << 10007 << 37 << 1000;
}

void tst_WriterThreadDevice::allBytesInOrder()
{
    QFETCH(int, size);
    QFETCH(int, piece);
    QFETCH(int, writebackStep);

    QTemporaryFile file;
    QVERIFY(file.open());
    const QByteArray bytes = document(size);
    DescriptorDevice target(file.handle(), false);
    {
        WriterThreadDevice device(&target, bufferBytes, bufferCount);
        device.setWritebackStep(writebackStep);
        QVERIFY(writeInPieces(&device, bytes, piece));
        QVERIFY(device.drain());
        // Bytes after a drain start the document's next part.
        QCOMPARE(device.write("!", 1), qint64(1));
    }
    QVERIFY(!target.hasFailed());
    QVERIFY(file.seek(0));
    QCOMPARE(file.readAll(), bytes + '!');
}

void tst_WriterThreadDevice::failureEndsTheDocument_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("reason");

    // The file takes 1000 bytes, so that a write stops part way through.
    QTest::newRow("file-size limit") << "limit" << "File too large";
    // The reader goes after 1000 bytes, with SIGPIPE ignored as a shell's
    // trap would.
    QTest::newRow("reader gone") << "pipe" << "Broken pipe";
}

void tst_WriterThreadDevice::failureEndsTheDocument()
{
    QFETCH(QString, failure);
    QFETCH(QString, reason);

    const int taken = 1000;
    const QByteArray bytes = document(200000);
    QTemporaryFile file;
    QVERIFY(file.open());
    int fds[2] = {-1, -1};
    std::thread reader;
    QByteArray received;
    struct rlimit previousLimit;
    QVERIFY(getrlimit(RLIMIT_FSIZE, &previousLimit) == 0);
    const auto previousPipe = std::signal(SIGPIPE, SIG_IGN);
    const auto previousSize = std::signal(SIGXFSZ, SIG_IGN);
    if (failure == QLatin1String("pipe")) {
        QCOMPARE(::pipe(fds), 0);
        reader = std::thread([&] {
            char buffer[100];
            while (received.size() < taken) {
                const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
                if (n <= 0)
                    break;
                received.append(buffer, int(n));
            }
            ::close(fds[0]);
        });
    } else {
        const struct rlimit limit = {rlim_t(taken), previousLimit.rlim_max};
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }

    DescriptorDevice target(failure == QLatin1String("pipe") ? fds[1] : file.handle(), false);
    bool wholeDocumentTaken = true;
    bool drained = true;
    QString deviceReason;
    qint64 laterWrite = 0;
    {
        WriterThreadDevice device(&target, 256, bufferCount);
        wholeDocumentTaken = writeInPieces(&device, bytes, 100);
        drained = device.drain();
        deviceReason = device.errorString();
        laterWrite = device.write("more", 4);
    }
    setrlimit(RLIMIT_FSIZE, &previousLimit);
    if (reader.joinable())
        reader.join();
    if (fds[1] >= 0)
        ::close(fds[1]);
    std::signal(SIGPIPE, previousPipe);
    std::signal(SIGXFSZ, previousSize);

    // The writer learns of the failure while it goes on, and stops.
    QVERIFY(!wholeDocumentTaken);
    QVERIFY(!drained);
    QCOMPARE(laterWrite, qint64(-1));
    QVERIFY(target.hasFailed());
    QCOMPARE(target.errorString(), reason);
    QCOMPARE(deviceReason, reason);
    // What reached the file is the document's beginning.
    if (failure == QLatin1String("pipe")) {
        QVERIFY(received.size() >= taken);
        QCOMPARE(received, bytes.left(received.size()));
    } else {
        QVERIFY(file.seek(0));
        QCOMPARE(file.readAll(), bytes.left(taken));
    }
}

void tst_WriterThreadDevice::threadTakesNoSignals()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    DescriptorDevice target(file.handle(), false);
    WriterThreadDevice device(&target, bufferBytes, bufferCount);
    // Two buffers full: the thread runs until drain(), with its own signal
    // mask once it has written the first.
    QVERIFY(writeInPieces(&device, document(40), 40));
    QTRY_VERIFY(QFileInfo(file.fileName()).size() >= bufferBytes);

    // The signals that the thread blocks, from its status in the system.
    QString blocked;
    const QString tasks = QStringLiteral("/proc/self/task");
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "kovra writer")
            continue;
        QFile status(tasks + QLatin1Char('/') + task + QStringLiteral("/status"));
        QVERIFY(status.open(QIODevice::ReadOnly));
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("SigBlk:"))
                blocked = QString::fromLatin1(line.mid(7).trimmed());
        }
    }
    QVERIFY(device.drain());
    QVERIFY2(!blocked.isEmpty(), "no writer thread found");
    bool ok = false;
    const quint64 mask = blocked.toULongLong(&ok, 16);
    QVERIFY(ok);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGALRM})
        QVERIFY2(mask & (quint64(1) << (signalNumber - 1)), qPrintable(QString::number(signalNumber)));
    // A write to a pipe whose reader has gone ends the tool as it would
    // on the caller's thread.
    sigset_t own;
    QCOMPARE(pthread_sigmask(SIG_BLOCK, nullptr, &own), 0);
    QCOMPARE(bool(mask & (quint64(1) << (SIGPIPE - 1))), sigismember(&own, SIGPIPE) == 1);
}

QTEST_GUILESS_MAIN(tst_WriterThreadDevice)
#include "tst_writerthreaddevice.moc"
