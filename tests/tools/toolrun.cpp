/*
 * Runs the kovra binary as a child process and keeps its outcome for the tests, with helpers to
 * prepare inputs and compare results. The constructor does all the work and blocks until the tool
 * ends or a time limit passes; the accessors then only hand out what it stored. The static helpers
 * need no run of their own, except runUnprivileged(), which starts the tool itself.
 */
#include "toolrun.h"

#include "../nobodyprocess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sys/resource.h>

namespace {

// Group 1 is the key up to the opening quote, group 2 the time, group 3 the closing quote. The
// single space after the colon is part of the pattern, so compact JSON does not match.
const QRegularExpression& timeStampPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("(\"(?:createdAt|updatedAt)\": \")([^\"]*)(\")"));
    return pattern;
}

// A process with resource limits, set in the child before the tool starts.
class LimitedProcess : public QProcess
{
public:
    explicit LimitedProcess(const ToolRun::Limits& limits)
        : m_limits(limits)
    {
    }

protected:
    // Runs in the child between fork and exec, so the limits bind the tool and leave the test
    // program alone.
    void setupChildProcess() override
    {
        setLimit(RLIMIT_FSIZE, m_limits.fileSize);
        setLimit(RLIMIT_AS, m_limits.addressSpace);
    }

private:
    static void setLimit(int resource, qint64 value)
    {
        if (value <= 0)
            return;
        const struct rlimit limit = {rlim_t(value), rlim_t(value)};
        setrlimit(resource, &limit);
    }

    ToolRun::Limits m_limits;
};

} // namespace

ToolRun::ToolRun(const QStringList& arguments)
    : ToolRun(arguments, Limits())
{
}

ToolRun::ToolRun(const QStringList& arguments, const Limits& limits)
{
    LimitedProcess process(limits);
    process.setProgram(QStringLiteral(KOVRA_TOOL));
    process.setArguments(arguments);
    process.start();
    m_started = process.waitForStarted(30000);
    if (!m_started)
        return;
    // False after a crash as well as after five minutes without an end. The exit code means
    // something only when this is true, so test finished() first.
    m_finished = process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit;
    m_exitCode = process.exitCode();
    m_stdout = process.readAllStandardOutput();
    m_stderr = process.readAllStandardError();
}

QStringList ToolRun::errorLines() const
{
    return QString::fromUtf8(m_stderr).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QByteArray ToolRun::normalised(const QByteArray& document)
{
    QString text = QString::fromUtf8(document);
    // With three groups in the pattern, \12 is read as group 1 followed by the digit 2. With
    // twelve or more it would mean group 12.
    text.replace(timeStampPattern(), QStringLiteral("\\12000-01-01T00:00:00\\3"));
    return text.toUtf8();
}

bool ToolRun::hasLocalTimeStamps(const QByteArray& document)
{
    static const QRegularExpression localTime(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}$"));
    const QString text = QString::fromUtf8(document);
    int count = 0;
    QRegularExpressionMatchIterator it = timeStampPattern().globalMatch(text);
    while (it.hasNext()) {
        if (!localTime.match(it.next().captured(2)).hasMatch())
            return false;
        ++count;
    }
    // Both stamps must be there: a document with none would otherwise pass without a single check.
    return count == 2;
}

bool ToolRun::runUnprivileged(const QStringList& arguments, int* exitCode, QString* messages)
{
    // Root is not held back by file permissions, so a test of a refused write would prove nothing
    // when run as root.
    if (::geteuid() != 0) {
        const ToolRun run(arguments);
        *exitCode = run.finished() ? run.exitCode() : -1;
        *messages = QString::fromUtf8(run.standardError());
        return run.started();
    }
    QByteArray text;
    *exitCode = execAsNobody(QByteArray(KOVRA_TOOL), arguments, &text);
    *messages = QString::fromUtf8(text);
    return *exitCode != 127;
}

QByteArray ToolRun::readFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QMap<QString, QByteArray> ToolRun::snapshot(const QString& path)
{
    QMap<QString, QByteArray> entries;
    const QDir root(path);
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // Directories get a marker in place of bytes, so an empty directory that appears or
        // vanishes is noticed too. QDir::System above makes the iterator list broken links as
        // well.
        entries.insert(root.relativeFilePath(file), it.fileInfo().isDir() ? QByteArray("<dir>") : readFile(file));
    }
    return entries;
}

QString ToolRun::sumoGrid(const QString& fileName, int size)
{
    const QString netgenerate = QStandardPaths::findExecutable(QStringLiteral("netgenerate"));
    if (netgenerate.isEmpty())
        return QString();
    QProcess process;
    process.start(netgenerate, {QStringLiteral("--grid"), QStringLiteral("--grid.number"), QString::number(size),
                                QStringLiteral("--tls.guess"), QStringLiteral("true"), QStringLiteral("-o"), fileName});
    // waitForFinished() is also false when the program could not be started, so that case ends in
    // an empty name too.
    if (!process.waitForFinished(120000) || process.exitCode() != 0 || !QFileInfo::exists(fileName))
        return QString();
    return fileName;
}
