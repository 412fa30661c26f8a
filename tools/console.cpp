#include "console.h"

#include <cstdio>

namespace {

bool writeAll(std::FILE* stream, const QByteArray& data)
{
    if (data.isEmpty())
        return true;
    const size_t written = std::fwrite(data.constData(), 1, size_t(data.size()), stream);
    return written == size_t(data.size()) && std::fflush(stream) == 0;
}

void writeLine(const QString& prefix, const QString& text)
{
    writeAll(stderr, (prefix + text + QLatin1Char('\n')).toUtf8());
}

} // namespace

void Console::warning(const QString& text)
{
    writeLine(QStringLiteral("warning: "), text);
}

void Console::error(const QString& text)
{
    writeLine(QStringLiteral("error: "), text);
}

void Console::printError(const QString& text)
{
    writeAll(stderr, text.toUtf8());
}

void Console::print(const QString& text)
{
    writeAll(stdout, text.toUtf8());
}
