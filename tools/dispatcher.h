#ifndef KOVRA_TOOL_DISPATCHER_H
#define KOVRA_TOOL_DISPATCHER_H

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class Command;

// The kovra tool's entry: reads the options that come before a command
// (--help, --version), picks the command by its word and hands it the rest
// of the arguments. The general help and usage list every command in the
// order they are registered.
class Dispatcher
{
public:
    // Registers every command of the tool.
    Dispatcher();
    ~Dispatcher();
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    // `arguments` as QCoreApplication::arguments() gives them, the program
    // first. Returns the exit status (ExitStatus).
    int run(const QStringList& arguments);

private:
    Command* find(const QString& name) const;
    QString usageText() const;
    QString helpText() const;
    int usageError(const QString& text) const;

    std::vector<std::unique_ptr<Command>> m_commands;
};

#endif // KOVRA_TOOL_DISPATCHER_H
