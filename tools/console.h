#ifndef KOVRA_TOOL_CONSOLE_H
#define KOVRA_TOOL_CONSOLE_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// The tool's own output channels. Diagnostics go to standard error, one line
// each, in UTF-8 whatever the locale, so that scripts can match them.
class Console
{
public:
    // "warning: <text>" for a problem that does not stop the tool.
    static void warning(const QString& text);
    // The texts of every warning() so far, for a page that lists them.
    static QStringList warnings();
    // "error: <text>" for the reason the tool gives up.
    static void error(const QString& text);
    // Sends what the libraries report through Qt's message handler
    // (qWarning() and the like) the same way: "warning: <text>" and
    // "error: <text>".
    static void installMessageHandler();
    // Text as it is, to standard error (usage after an argument error).
    static void printError(const QString& text);
    // Text as it is, to standard output (help, version).
    static void print(const QString& text);
};

#endif // KOVRA_TOOL_CONSOLE_H
