#ifndef CHILDPROCESS_H
#define CHILDPROCESS_H

#include <QString>
#include <QStringList>

// Runs a program to its end and measures it from outside: wall time from
// start to exit, and the peak resident memory the kernel recorded for it.
class ChildProcess
{
public:
    struct Result
    {
        bool ok = false;       // started and exited with status 0
        double seconds = 0;    // wall time
        qint64 peakBytes = 0;  // maximum resident set size
        QString error;
    };

    // Standard output goes to `outputFile` when it is not empty, else to
    // /dev/null; standard error stays the benchmark's own.
    static Result run(const QString& program, const QStringList& arguments,
                      const QString& outputFile = QString());
};

#endif // CHILDPROCESS_H
