// Input files that are no files or far too large: a device, a FIFO, a
// directory, sparse files of gigabytes, and standard input that never ends
// within the limit. Every reader refuses them at once with the file's name
// and the reason, without reading them into memory or waiting for a writer.

#include "cnfcontroller.h"
#include "cnfnative.h"

#include "tesmoinputfile.h"
#include "tesmonetwork.h"
#include "tesmonetworkfile.h"
#include "tesmotrafficstate.h"

#include <QDir>
#include <QFile>
#include <QScopedPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class TestInputLimits : public QObject
{
    Q_OBJECT

private slots:
    void refusedFiles_data();
    void refusedFiles();
    void controllerFileAtTheLimit();
    void standardInput();
    void endlessStandardInput();
    void textLongerThanAString();
};

namespace {

enum class Reader { Network, State, Controller };
enum class Setup { Sparse, DevZero, Fifo, Directory };

const qint64 MiB = qint64(1) << 20;
const qint64 GiB = qint64(1) << 30;

const QByteArray oneNode = R"({ "nodes": [ { "id": 1 } ] })";

// What the reader of `reader` says about `path`; empty when it read it.
QString readError(Reader reader, const QString& path)
{
    QString error;
    switch (reader) {
    case Reader::Network: {
        QScopedPointer<Tesmo::Network> network(Tesmo::NetworkFile::read(path, nullptr, &error));
        return network ? QString() : error;
    }
    case Reader::State: {
        QScopedPointer<Tesmo::Network> network(
            Tesmo::NetworkFile::parse(oneNode, QStringLiteral("n.json"), nullptr, &error));
        QScopedPointer<Tesmo::TrafficState> state(
            Tesmo::NetworkFile::readState(path, network.data(), &error));
        return state ? QString() : error;
    }
    case Reader::Controller:
        break;
    }
    return CnfNative::loadNativeConfig(path, &error) ? QString() : error;
}

// Makes stdin read from a pipe until restore() (or the destructor).
class StandardInputPipe
{
public:
    StandardInputPipe()
    {
        int ends[2];
        m_ok = ::pipe(ends) == 0;
        if (!m_ok)
            return;
        m_saved = ::dup(STDIN_FILENO);
        ::dup2(ends[0], STDIN_FILENO);
        ::close(ends[0]);
        m_writeEnd = ends[1];
    }
    ~StandardInputPipe()
    {
        closeWriteEnd();
        if (m_saved >= 0) {
            ::dup2(m_saved, STDIN_FILENO);
            ::close(m_saved);
        }
    }
    bool isValid() const { return m_ok; }
    int writeEnd() const { return m_writeEnd; }
    // For a writer that closes the end itself when it is done.
    int takeWriteEnd()
    {
        const int end = m_writeEnd;
        m_writeEnd = -1;
        return end;
    }
    void closeWriteEnd()
    {
        if (m_writeEnd >= 0)
            ::close(m_writeEnd);
        m_writeEnd = -1;
    }

private:
    bool m_ok = false;
    int m_saved = -1;
    int m_writeEnd = -1;
};

} // namespace

void TestInputLimits::refusedFiles_data()
{
    QTest::addColumn<int>("reader");
    QTest::addColumn<int>("setup");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("expected"); // %1: the path

    const auto tooLarge = [](const char* limit, const char* kind, qint64 size) {
        return QStringLiteral("%1: the file exceeds the limit of ") + QLatin1String(limit)
            + QStringLiteral(" for ") + QLatin1String(kind) + QStringLiteral(" (")
            + QString::number(size) + QStringLiteral(" bytes)");
    };
    const auto notRegular = [](const char* what) {
        return QStringLiteral("%1: cannot read the file: not a regular file (")
            + QLatin1String(what) + QLatin1Char(')');
    };

    // Network files of 2 GiB and more, which no QByteArray can hold: refused
    // by their size, as is everything above the largest that one can hold.
    const qint64 sizes[] = {2047 * MiB + 1, 2 * GiB, 5 * GiB};
    for (qint64 size : sizes) {
        QTest::addRow("network file of %lld bytes", size)
            << int(Reader::Network) << int(Setup::Sparse) << size
            << tooLarge("2047 MiB", "a network file", size);
    }
    QTest::newRow("state file of 300 MiB")
        << int(Reader::State) << int(Setup::Sparse) << 300 * MiB
        << tooLarge("16 MiB", "a traffic state file", 300 * MiB);
    QTest::newRow("controller file of 1030 MB")
        << int(Reader::Controller) << int(Setup::Sparse) << qint64(1030) * 1000 * 1000
        << tooLarge("256 KiB", "a controller file", qint64(1030) * 1000 * 1000);
    QTest::newRow("controller file of 50 MB")
        << int(Reader::Controller) << int(Setup::Sparse) << qint64(50) * 1000 * 1000
        << tooLarge("256 KiB", "a controller file", qint64(50) * 1000 * 1000);

    const QList<QPair<const char*, Reader>> readers{
        {"network", Reader::Network}, {"state", Reader::State}, {"controller", Reader::Controller}};
    for (const auto& reader : readers) {
        QTest::addRow("/dev/zero as %s file", reader.first)
            << int(reader.second) << int(Setup::DevZero) << qint64(0)
            << notRegular("a character device");
        QTest::addRow("FIFO as %s file", reader.first)
            << int(reader.second) << int(Setup::Fifo) << qint64(0)
            << notRegular("a FIFO");
        QTest::addRow("directory as %s file", reader.first)
            << int(reader.second) << int(Setup::Directory) << qint64(0)
            << notRegular("a directory");
    }
}

void TestInputLimits::refusedFiles()
{
    QFETCH(int, reader);
    QFETCH(int, setup);
    QFETCH(qint64, size);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(Reader(reader) == Reader::Controller
                                          ? QStringLiteral("dat00001.cnf")
                                          : QStringLiteral("input.json"));
    switch (Setup(setup)) {
    case Setup::Sparse: {
        // A file with a hole: it takes no disk space and no time to make.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(oneNode) == oneNode.size());
        QVERIFY2(file.resize(size), qPrintable(file.errorString()));
        break;
    }
    case Setup::DevZero:
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        break;
    case Setup::Fifo:
        // Nobody ever writes to it: a reader that opened it for reading
        // the ordinary way would wait forever.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case Setup::Directory:
        QVERIFY(QDir().mkdir(path));
        break;
    }

    QCOMPARE(readError(Reader(reader), path), QString(expected).replace(QLatin1String("%1"), path));
}

void TestInputLimits::controllerFileAtTheLimit()
{
    // A controller file of exactly the limit is read; one byte more is not.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("dat00001.cnf"));
    const QByteArray start = "controller 7\n# ";
    QByteArray content = start + QByteArray(256 * 1024 - start.size() - 1, 'x') + '\n';
    QCOMPARE(qint64(content.size()), Tesmo::InputFile::sizeLimit(Tesmo::InputFile::ControllerFile));

    for (int extra : {0, 1}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.write(content + QByteArray(extra, '\n')) == content.size() + extra);
        file.close();
        CnfController controller;
        const QString problem = CnfNative::checkConfig(path, &controller);
        if (extra == 0) {
            QCOMPARE(problem, QString());
            QCOMPARE(controller.number(), 7);
        } else {
            QCOMPARE(problem, path + QStringLiteral(": the file exceeds the limit of 256 KiB for a "
                                                    "controller file (262145 bytes)"));
        }
    }

    // "-" is a file name like any other for a controller file.
    QCOMPARE(readError(Reader::Controller, QStringLiteral("-")),
             QStringLiteral("-: not a controller file; the name must end in .cnf or .json"));
}

void TestInputLimits::standardInput()
{
    // "-" reads a network file from standard input, a pipe here.
    StandardInputPipe input;
    QVERIFY(input.isValid());
    QCOMPARE(::write(input.writeEnd(), oneNode.constData(), size_t(oneNode.size())),
             ssize_t(oneNode.size()));
    input.closeWriteEnd();

    QString error;
    QScopedPointer<Tesmo::Network> network(
        Tesmo::NetworkFile::read(QStringLiteral("-"), nullptr, &error));
    QVERIFY2(network, qPrintable(error));
    QVERIFY(network->findObject(1));
}

void TestInputLimits::endlessStandardInput()
{
    // A stream that goes on past the limit is cut off there: the reader
    // stops after the limit and one byte, and the writer sees the pipe
    // close.
    StandardInputPipe input;
    QVERIFY(input.isValid());
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    const int writeEnd = input.writeEnd();
    std::thread writer([writeEnd] {
        const QByteArray spaces(int(MiB), ' ');
        while (::write(writeEnd, spaces.constData(), size_t(spaces.size())) > 0) {
        }
    });

    QScopedPointer<Tesmo::Network> network(
        Tesmo::NetworkFile::parse(oneNode, QStringLiteral("n.json"), nullptr, nullptr));
    QString error;
    QScopedPointer<Tesmo::TrafficState> state(
        Tesmo::NetworkFile::readState(QStringLiteral("-"), network.data(), &error));
    // Closing the reading end lets the writer fail and end.
    ::close(STDIN_FILENO);
    writer.join();
    std::signal(SIGPIPE, previous);

    QVERIFY(!state);
    QCOMPARE(error, QStringLiteral("standard input: the file exceeds the limit of 16 MiB for a "
                                   "traffic state file"));
}

void TestInputLimits::textLongerThanAString()
{
    // A network file of 1.1 GB holding one name of 1.1 GB: the file is
    // within its limit, the name longer than any QString. It is made as a
    // stream through standard input, so that it never lies on a disk.
    StandardInputPipe input;
    QVERIFY(input.isValid());
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    const int writeEnd = input.takeWriteEnd();
    const qint64 nameSize = 1100 * 1000 * 1000;
    std::thread writer([writeEnd, nameSize] {
        const auto put = [writeEnd](const QByteArray& bytes) {
            return ::write(writeEnd, bytes.constData(), size_t(bytes.size())) == bytes.size();
        };
        const QByteArray chunk(int(MiB), 'x');
        bool open = put(R"({ "nodes": [ { "id": 1, "name": ")");
        for (qint64 written = 0; open && written < nameSize; written += chunk.size())
            open = put(chunk.left(int(qMin<qint64>(chunk.size(), nameSize - written))));
        if (open)
            put(R"(" } ] })");
        ::close(writeEnd);
    });
    QString error;
    QScopedPointer<Tesmo::Network> network(
        Tesmo::NetworkFile::read(QStringLiteral("-"), nullptr, &error));
    writer.join();
    std::signal(SIGPIPE, previous);
    QVERIFY(!network);
    QCOMPARE(error, QStringLiteral("standard input: nodes[0].name: a text of 1100000000 bytes exceeds the limit "
                                   "of 1023 MiB for a text"));
}

QTEST_GUILESS_MAIN(TestInputLimits)
#include "tst_inputlimits.moc"
