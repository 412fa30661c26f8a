#ifndef KOVRA_TOOL_COMMAND_H
#define KOVRA_TOOL_COMMAND_H

#include <QString>
#include <QStringList>

class QCommandLineOption;
class QCommandLineParser;

// One subcommand of the kovra tool ("kovra graph", "kovra view", ...): its
// options, reading them, and running. execute() does what every command
// shares: parsing with the same parser settings, --help in the same layout,
// and usage errors in the same form (exit status 2, the reason, the usage
// line and where to find the options).
//
// A new command is one class derived from this one and one line in the
// Dispatcher's constructor.
class Command
{
public:
    virtual ~Command();
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // The word that selects the command: "graph".
    virtual QString name() const = 0;
    // The usage line without "Usage: ": "kovra view GRAPH [-o FILE]".
    virtual QString usage() const = 0;
    // What the command does, one sentence (may be wrapped with '\n'), for
    // the list of commands in the tool's help.
    virtual QString summary() const = 0;

    // Runs the command. `arguments` are the program name followed by the
    // command's own arguments (without the command word). Returns the exit
    // status (ExitStatus).
    int execute(const QStringList& arguments);

    // -h/--help, for the dispatcher and every command. The parser's built-in
    // help option would also announce --help-all and Qt's own options, which
    // this tool does not have.
    static QCommandLineOption helpOption();
    // The value of option `name` into `*value` when it is given; false
    // when it is given empty.
    static bool readValue(const QCommandLineParser& parser, const QString& name, QString* value);
    // Sets `*error` to `reason` and returns false, for readOptions().
    static bool reject(QString* error, const QString& reason);
    // A decimal integer with optional surrounding spaces that fits an int.
    static bool parseInt(const QString& text, int* value);

protected:
    Command();

    // The paragraph at the top of the command's --help.
    virtual QString description() const = 0;
    // Declares the positional arguments and options, in the order --help
    // lists them (the help option is already there).
    virtual void addOptions(QCommandLineParser* parser) const = 0;
    // Takes the values of a successful parse; false with the reason in
    // `*error` for arguments that cannot be used. Reads nothing on disk.
    virtual bool readOptions(const QCommandLineParser& parser, QString* error) = 0;
    // Does the work once the arguments are read; the exit status.
    virtual int run() = 0;

    // -o/--output FILE for a command that writes `what` ("document",
    // "page") to standard output without it.
    static QCommandLineOption outputOption(const QString& what);
    // Its value into `*fileName` (left empty for standard output); false
    // with the reason in `*error` when it is given empty.
    static bool readOutputFile(const QCommandLineParser& parser, QString* fileName, QString* error);

    // --compact, for a command that writes a network file.
    static QCommandLineOption compactOption();
    // -q/--quiet, for a command that shows its progress on a terminal.
    static QCommandLineOption quietOption();
    // Starts the progress indicator unless `quiet` (--quiet) or the
    // document goes to standard output on a terminal (the two would mix).
    static void startProgress(bool quiet, bool toStandardOutput);

    // Prints "error: <reason>" and gives ExitFailure, for run().
    static int failure(const QString& reason);

private:
    QString helpText(const QCommandLineParser& parser) const;
    int usageError(const QString& text) const;
};

#endif // KOVRA_TOOL_COMMAND_H
