/*
 * Carries a subcommand from its raw arguments to its exit status. execute() builds a parser, lets
 * the derived class declare its options, parses, and then answers --help, reports a usage error or
 * hands over to readOptions() and run(). The static helpers give derived classes shared option
 * definitions and value checks that fit the bool-and-reason form of readOptions().
 */
#include "command.h"

#include "console.h"
#include "exitstatus.h"
#include "progress.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <unistd.h>

Command::Command() = default;

Command::~Command() = default;

int Command::execute(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description());
    parser.addOption(helpOption());
    addOptions(&parser);

    // parse() returns false on an error where process() would end the program. Help is answered
    // before readOptions(), so "--help" works without the required arguments, but an unknown
    // option beside it is still a usage error.
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        Console::print(helpText(parser));
        return ExitSuccess;
    }
    QString error;
    if (!readOptions(parser, &error))
        return usageError(error);
    return run();
}

QCommandLineOption Command::helpOption()
{
    return QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                              QStringLiteral("Display this help and exit."));
}

bool Command::readValue(const QCommandLineParser& parser, const QString& name, QString* value)
{
    // An option that is not given leaves `*value` as it was, so the caller's default survives.
    if (!parser.isSet(name))
        return true;
    *value = parser.value(name);
    return !value->isEmpty();
}

bool Command::reject(QString* error, const QString& reason)
{
    *error = reason;
    return false;
}

bool Command::parseInt(const QString& text, int* value)
{
    bool ok = false;
    // " 42 " gives 42; "0x10", "4 2" and 3000000000 fail, and `*value` then keeps its old content.
    const int result = text.trimmed().toInt(&ok, 10);
    if (ok)
        *value = result;
    return ok;
}

QCommandLineOption Command::outputOption(const QString& what)
{
    return QCommandLineOption(QStringList{QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("Write the %1 to FILE instead of standard output; the file is replaced only "
                       "once the whole %1 is ready.").arg(what),
        QStringLiteral("FILE"));
}

bool Command::readOutputFile(const QCommandLineParser& parser, QString* fileName, QString* error)
{
    // reject() runs only when readValue() fails, and its false becomes the result.
    return readValue(parser, QStringLiteral("o"), fileName) || reject(error, QStringLiteral("the -o value is empty"));
}

QCommandLineOption Command::compactOption()
{
    return QCommandLineOption(QStringLiteral("compact"),
        QStringLiteral("Write the network file without indentation (about a third of the size)."));
}

QCommandLineOption Command::quietOption()
{
    return QCommandLineOption(QStringList{QStringLiteral("q"), QStringLiteral("quiet")},
                              QStringLiteral("Show no progress indicator (shown on a terminal for runs longer "
                                             "than a second)."));
}

void Command::startProgress(bool quiet, bool toStandardOutput)
{
    // With output on standard output, the indicator still runs when that is redirected to a file
    // or pipe, where isatty() gives 0.
    Progress::start(!quiet && !(toStandardOutput && isatty(STDOUT_FILENO)));
}

int Command::failure(const QString& reason)
{
    Console::error(reason);
    return ExitFailure;
}

QString Command::helpText(const QCommandLineParser& parser) const
{
    // The parser's own usage line knows nothing of commands: it is replaced.
    QString text = parser.helpText();
    // Only the first line is dropped; the description, arguments and options after it stay. Text
    // without a line break is kept whole.
    const int lineEnd = text.indexOf(QLatin1Char('\n'));
    if (lineEnd >= 0)
        text.remove(0, lineEnd + 1);
    return QStringLiteral("Usage: ") + usage() + QStringLiteral("\n\n") + text;
}

int Command::usageError(const QString& text) const
{
    Console::error(text);
    Console::printError(QStringLiteral("Usage: %1\nRun 'kovra %2 --help' for the options.\n")
                            .arg(usage(), name()));
    return ExitUsage;
}
