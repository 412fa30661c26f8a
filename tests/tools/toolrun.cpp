#include "toolrun.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {

const QRegularExpression& timeStampPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("(\"(?:createdAt|updatedAt)\": \")([^\"]*)(\")"));
    return pattern;
}

} // namespace

ToolRun::ToolRun(const QStringList& arguments)
{
    QProcess process;
    process.setProgram(QStringLiteral(KOVRA_TOOL));
    process.setArguments(arguments);
    process.start();
    m_started = process.waitForStarted(30000);
    if (!m_started)
        return;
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
    return count == 2;
}

QByteArray ToolRun::readFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}
