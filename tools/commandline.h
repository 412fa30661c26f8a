#ifndef KOVRA_TOOL_COMMANDLINE_H
#define KOVRA_TOOL_COMMANDLINE_H

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The arguments of one run of the kovra tool: which command, which files and
// which options. Parsing only: nothing is read or checked on disk here.
class CommandLine
{
public:
    enum Command { NoCommand, Graph, Exec, View };
    enum Outcome {
        Run,         // a command with valid arguments
        ShowHelp,    // --help: print helpText() to standard output
        ShowVersion, // --version: print versionText() to standard output
        UsageError   // wrong arguments: print errorText() and usageText()
    };

    CommandLine();

    // `arguments` as QCoreApplication::arguments() gives them, the program
    // first. Forms: "kovra graph NETWORK --config-dir DIR [options]",
    // "kovra exec NETWORK --config-dir DIR [options]", "kovra view GRAPH
    // [-o FILE]", "kovra --help", "kovra --version", "kovra COMMAND --help".
    Outcome parse(const QStringList& arguments);

    Command command() const;
    // The network file; empty when the network is a SUMO network (--sumo).
    QString networkFile() const;
    // --sumo NET.net.xml and its --additional files, for graph and exec.
    QString sumoFile() const;
    QStringList additionalFiles() const;
    // --config-dir; may be empty with --sumo (the controller files then go to
    // a temporary directory).
    QString configDir() const;
    // The traffic state file given with --state; empty for the state inside
    // the network file (or none).
    QString stateFile() const;
    // The --set-intensity ID=N pairs in the order given.
    QList<QPair<int, int>> intensities() const;
    bool fixIntensities() const;
    // --name; without it the graph keeps the name the library gives it.
    bool hasName() const;
    QString name() const;
    // --tl; 0 (the default) stands for every junction.
    int tlId() const;
    // -o; empty for standard output.
    QString outputFile() const;
    // --html of graph: the viewer page to write; empty for none.
    QString htmlFile() const;
    // The graph document that view reads.
    QString graphFile() const;

    QString errorText() const;
    QString helpText() const;
    QString usageText() const;
    static QString versionText();

private:
    Outcome parseCommand(Command command, const QStringList& arguments);
    Outcome parseView(const QStringList& arguments);
    Outcome usageError(const QString& text);

    Command m_command = NoCommand;
    QString m_networkFile;
    QString m_sumoFile;
    QStringList m_additionalFiles;
    QString m_configDir;
    QString m_stateFile;
    QList<QPair<int, int>> m_intensities;
    bool m_fixIntensities = false;
    bool m_hasName = false;
    QString m_name;
    int m_tlId = 0;
    QString m_outputFile;
    QString m_htmlFile;
    QString m_graphFile;
    QString m_errorText;
    QString m_helpText;
};

#endif // KOVRA_TOOL_COMMANDLINE_H
