#ifndef KOVRA_TEST_TOOLRUN_H
#define KOVRA_TEST_TOOLRUN_H

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// One run of the real kovra binary (KOVRA_TOOL) with its exit status and
// the two output streams.
class ToolRun
{
public:
    // What the run may use: 0 for no limit.
    struct Limits
    {
        qint64 fileSize = 0;     // bytes per file written (ulimit -f)
        qint64 addressSpace = 0; // bytes of virtual memory (ulimit -v)
    };

    // Runs the tool with `arguments` and waits for it to end; started() and
    // finished() tell whether that worked at all.
    explicit ToolRun(const QStringList& arguments);
    ToolRun(const QStringList& arguments, const Limits& limits);

    bool started() const { return m_started; }
    bool finished() const { return m_finished; }
    int exitCode() const { return m_exitCode; }
    QByteArray standardOutput() const { return m_stdout; }
    QByteArray standardError() const { return m_stderr; }
    QStringList errorLines() const;

    // A document with the two time stamps of the graph document replaced by
    // a fixed time, so that documents of different runs compare equal.
    static QByteArray normalised(const QByteArray& document);
    // True when every "createdAt"/"updatedAt" of the document has the form
    // yyyy-MM-ddTHH:mm:ss.
    static bool hasLocalTimeStamps(const QByteArray& document);

    // Runs the tool with `arguments` as a user without the superuser's
    // rights (as "nobody" when the tests run as root), for a run whose
    // document goes to a file: its exit code and its messages, from
    // standard error (as "nobody", from both streams). False when that user
    // cannot run the tool from this build directory.
    static bool runUnprivileged(const QStringList& arguments, int* exitCode, QString* messages);

    static QByteArray readFile(const QString& fileName);
    // A SUMO grid of `size` x `size` signalised junctions made by SUMO's
    // netgenerate as `fileName`; empty without netgenerate.
    static QString sumoGrid(const QString& fileName, int size);
    // Every entry below `path` (relative to it) with its bytes, to see that
    // a run changed nothing there.
    static QMap<QString, QByteArray> snapshot(const QString& path);

private:
    bool m_started = false;
    bool m_finished = false;
    int m_exitCode = -1;
    QByteArray m_stdout;
    QByteArray m_stderr;
};

#endif // KOVRA_TEST_TOOLRUN_H
