#include "childprocess.h"

#include <QElapsedTimer>
#include <QVector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

ChildProcess::Result ChildProcess::run(const QString& program, const QStringList& arguments,
                                       const QString& outputFile)
{
    Result result;
    QVector<QByteArray> storage;
    storage.append(program.toLocal8Bit());
    for (const QString& argument : arguments)
        storage.append(argument.toLocal8Bit());
    QVector<char*> argv;
    for (QByteArray& text : storage)
        argv.append(text.data());
    argv.append(nullptr);
    const QByteArray output = outputFile.isEmpty() ? QByteArray("/dev/null") : outputFile.toLocal8Bit();
    // Opened here rather than in the child, so that a file that cannot be
    // written is reported as such instead of the output going astray.
    const int fd = open(output.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        result.error = QStringLiteral("cannot write %1: %2")
                               .arg(QString::fromLocal8Bit(output), QString::fromLocal8Bit(strerror(errno)));
        return result;
    }

    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid < 0) {
        result.error = QStringLiteral("cannot start %1: %2").arg(program, QString::fromLocal8Bit(strerror(errno)));
        close(fd);
        return result;
    }
    if (pid == 0) {
        if (dup2(fd, STDOUT_FILENO) < 0)
            _exit(126);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(fd);

    int status = 0;
    struct rusage usage;
    std::memset(&usage, 0, sizeof usage);
    pid_t waited;
    do {
        waited = wait4(pid, &status, 0, &usage);
    } while (waited < 0 && errno == EINTR);
    result.seconds = timer.nsecsElapsed() / 1e9;
    if (waited < 0) {
        result.error = QStringLiteral("lost %1: %2").arg(program, QString::fromLocal8Bit(strerror(errno)));
        return result;
    }
    // Linux reports the peak resident set in KiB (/usr/bin/time prints the
    // same number). It is the larger of the program's own peak and that of
    // the copy of this process that fork() made before the exec, never
    // their sum: a program that peaks above this process's few megabytes
    // is measured exactly.
    result.peakBytes = qint64(usage.ru_maxrss) * 1024;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        result.error = WIFEXITED(status)
                ? QStringLiteral("%1 exited with status %2").arg(program, QString::number(WEXITSTATUS(status)))
                : QStringLiteral("%1 was killed by signal %2").arg(program, QString::number(WTERMSIG(status)));
        return result;
    }
    result.ok = true;
    return result;
}
