#ifndef KOVRA_TEST_NOBODYPROCESS_H
#define KOVRA_TEST_NOBODYPROCESS_H

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QVector>

#include <functional>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

// The superuser reads and searches everything, so a test that a permission
// is refused runs its subject as someone else when the suite runs as root:
// `body` runs in a child process that has become the user "nobody". What
// the child writes to standard output and standard error comes back in
// `*output`. The result is the child's exit status (the value `body`
// returns), 126 when it could not become nobody, or -1 when it did not
// exit.
inline int runAsNobody(const std::function<int()>& body, QByteArray* output)
{
    output->clear();
    int ends[2];
    if (::pipe(ends) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(ends[1], STDOUT_FILENO);
        ::dup2(ends[1], STDERR_FILENO);
        ::close(ends[0]);
        ::close(ends[1]);
        const gid_t nobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            ::_exit(126);
        ::_exit(body());
    }
    ::close(ends[1]);
    char buffer[4096];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        output->append(buffer, int(got));
    ::close(ends[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Runs `program` with `arguments` as the user "nobody", as runAsNobody()
// runs its body; 127 when the program cannot be started.
inline int execAsNobody(const QByteArray& program, const QStringList& arguments, QByteArray* output)
{
    QVector<QByteArray> words{program};
    for (const QString& argument : arguments)
        words.append(QFile::encodeName(argument));
    QVector<char*> argv;
    for (QByteArray& word : words)
        argv.append(word.data());
    argv.append(nullptr);
    return runAsNobody(
        [&argv] {
            ::execv(argv.first(), argv.data());
            return 127;
        },
        output);
}

#endif // KOVRA_TEST_NOBODYPROCESS_H
