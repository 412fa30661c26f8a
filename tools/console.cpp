/*
 * Writes the tool's text to standard error and standard output as UTF-8. Warnings also go into one
 * process-wide list, whether the tool raises them or a library does through Qt's message handler.
 * The handler sends both by way of warning(), so the list covers library messages only from
 * installMessageHandler() on.
 */
#include "console.h"

#include "progress.h"

#include <QtGlobal>

#include <cstdio>

namespace {

QStringList& printedWarnings()
{
    static QStringList warnings;
    return warnings;
}

bool writeAll(std::FILE* stream, const QByteArray& data)
{
    // Nothing to write counts as success, without a flush.
    if (data.isEmpty())
        return true;
    const size_t written = std::fwrite(data.constData(), 1, size_t(data.size()), stream);
    // The flush is part of the result, because buffered bytes can still fail to reach the stream
    // after fwrite() has accepted them.
    return written == size_t(data.size()) && std::fflush(stream) == 0;
}

void writeLine(const QString& prefix, const QString& text)
{
    const Progress::Pause pause;
    writeAll(stderr, (prefix + text + QLatin1Char('\n')).toUtf8());
}

void printMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    switch (type) {
    case QtWarningMsg:
        Console::warning(message);
        break;
    case QtCriticalMsg:
    // Qt itself ends the program after a fatal message once the handler returns, so printing it is
    // enough.
    case QtFatalMsg:
        Console::error(message);
        break;
    case QtDebugMsg:
    case QtInfoMsg:
        // Lines of a logging category that the user switched on
        // (QT_LOGGING_RULES) say which category they come from.
        writeLine(context.category && qstrcmp(context.category, "default") != 0
                      ? QString::fromLatin1(context.category) + QStringLiteral(": ")
                      : QString(),
                  message);
        break;
    }
}

} // namespace

void Console::installMessageHandler()
{
    qInstallMessageHandler(printMessage);
}

void Console::warning(const QString& text)
{
    printedWarnings().append(text);
    writeLine(QStringLiteral("warning: "), text);
}

QStringList Console::warnings()
{
    return printedWarnings();
}

void Console::error(const QString& text)
{
    writeLine(QStringLiteral("error: "), text);
}

void Console::printError(const QString& text)
{
    const Progress::Pause pause;
    writeAll(stderr, text.toUtf8());
}

void Console::print(const QString& text)
{
    writeAll(stdout, text.toUtf8());
}
