#include "toolpaths.h"
#include "toolrun.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <time.h>
#include <sys/wait.h>
#include <unistd.h>

// The progress indicator: on a terminal, a run that takes more than about
// a second shows its activity and percentage on one line, which is gone
// when the run ends; a short run, --quiet and a standard error that is no
// terminal (every other test) show nothing.
class tst_Progress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void onTerminal_data();
    void onTerminal();

private:
    QString m_grid;
    QTemporaryDir m_dir;
};

namespace {

struct TerminalRun
{
    int status = -1;
    QByteArray output; // standard error, as the terminal got it
    QByteArray document; // standard output, when it went to a pipe
};

qint64 millisecondsSince(const timespec& start)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

// Runs the tool on a new pseudo-terminal, which is its standard input and
// error, and its standard output too unless `holdOutputMs` is positive.
// Then standard output is a pipe that is not read for the first
// `holdOutputMs` milliseconds: the tool waits in the middle of writing its
// document, so the run lasts at least that long on any machine.
TerminalRun runOnTerminal(const QStringList& arguments, int holdOutputMs = 0)
{
    TerminalRun run;
    QList<QByteArray> encoded;
    encoded.append(QByteArrayLiteral(KOVRA_TOOL));
    for (const QString& argument : arguments)
        encoded.append(QFile::encodeName(argument));
    QVector<char*> argv;
    for (QByteArray& argument : encoded)
        argv.append(argument.data());
    argv.append(nullptr);

    int pipeEnds[2] = {-1, -1};
    if (holdOutputMs > 0 && pipe2(pipeEnds, O_CLOEXEC) != 0)
        return run;
    struct winsize size = {};
    size.ws_col = 200;
    size.ws_row = 24;
    int master = -1;
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0)
        return run;
    if (pid == 0) {
        if (holdOutputMs > 0 && dup2(pipeEnds[1], STDOUT_FILENO) < 0)
            _exit(126);
        execv(argv.at(0), argv.data());
        _exit(127);
    }
    int output = -1;
    if (holdOutputMs > 0) {
        ::close(pipeEnds[1]);
        output = pipeEnds[0];
    }
    char buffer[65536];
    while (master >= 0 || output >= 0) {
        const bool drain = output >= 0 && millisecondsSince(start) >= holdOutputMs;
        struct pollfd fds[2] = {{master, POLLIN, 0}, {drain ? output : -1, POLLIN, 0}};
        if (::poll(fds, 2, 50) < 0 && errno != EINTR)
            break;
        if (master >= 0 && fds[0].revents) {
            const ssize_t count = ::read(master, buffer, sizeof buffer);
            if (count > 0) {
                run.output.append(buffer, int(count));
            } else if (count == 0 || errno != EINTR) {
                ::close(master); // EIO once the tool has closed the terminal
                master = -1;
            }
        }
        if (drain && fds[1].revents) {
            const ssize_t count = ::read(output, buffer, sizeof buffer);
            if (count > 0) {
                run.document.append(buffer, int(count));
            } else if (count == 0 || errno != EINTR) {
                ::close(output);
                output = -1;
            }
        }
    }
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    return run;
}

} // namespace

void tst_Progress::initTestCase()
{
    // 400 junctions: a graph document of several megabytes, far more than
    // a pipe holds, so the long run waits on its standard output.
    if (m_dir.isValid())
        m_grid = ToolRun::sumoGrid(m_dir.filePath(QStringLiteral("grid.net.xml")), 20);
}

void tst_Progress::onTerminal_data()
{
    QTest::addColumn<bool>("longRun");
    QTest::addColumn<bool>("quiet");
    // Empty: no indicator at all; else the phases separated by "|", any of
    // which may be the one under way when the indicator first shows.
    QTest::addColumn<QString>("activity");

    QTest::newRow("long run") << true << false << "converting |importing |writing ";
    QTest::newRow("long run, --quiet") << true << true << "";
    QTest::newRow("short run") << false << false << "";
}

void tst_Progress::onTerminal()
{
    QFETCH(bool, longRun);
    QFETCH(bool, quiet);
    QFETCH(QString, activity);
    if (longRun && m_grid.isEmpty()) {
        // CI installs SUMO: there a missing netgenerate is a fault.
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            QFAIL("SUMO's netgenerate is missing or failed");
        QSKIP("needs SUMO's netgenerate");
    }

    const QString out = m_dir.filePath(QStringLiteral("graph.json"));
    QStringList arguments = longRun
        ? QStringList{QStringLiteral("graph"), QStringLiteral("--sumo"), m_grid}
        : QStringList{QStringLiteral("graph"), ToolPaths::data(QStringLiteral("t-junction/network.json")),
                      QStringLiteral("--config-dir"), ToolPaths::data(QStringLiteral("t-junction/config"))};
    // The long run writes to a pipe that is held for a second and a half,
    // whatever the speed of the machine; the short one to a file.
    if (!longRun)
        arguments << QStringLiteral("-o") << out;
    if (quiet)
        arguments << QStringLiteral("--quiet");
    const TerminalRun run = runOnTerminal(arguments, longRun ? 1500 : 0);
    QCOMPARE(run.status, 0);
    if (longRun)
        QVERIFY2(run.document.startsWith("{") && run.document.trimmed().endsWith("}"),
                 run.document.left(200).constData());
    else
        QVERIFY(QFileInfo(out).size() > 0);

    // The indicator draws over its line with a carriage return and clears
    // it at the end, so the terminal is left as it would be without it.
    const QByteArray clear("\r\033[K");
    if (activity.isEmpty()) {
        QVERIFY2(!run.output.contains(clear) && !run.output.contains('%'), run.output.constData());
        return;
    }
    // How long the first phase takes depends on the machine: the indicator
    // shows whichever phase is under way after the first second.
    bool shown = false;
    for (const QString& phase : activity.split(QLatin1Char('|')))
        shown = shown || run.output.contains(QByteArray("\r") + phase.toUtf8());
    QVERIFY2(shown, run.output.constData());
    QVERIFY2(run.output.contains("%\033[K"), run.output.constData());
    QVERIFY2(run.output.endsWith(clear), run.output.right(200).constData());
}

QTEST_GUILESS_MAIN(tst_Progress)
#include "tst_progress.moc"
