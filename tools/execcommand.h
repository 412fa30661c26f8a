#ifndef KOVRA_TOOL_EXECCOMMAND_H
#define KOVRA_TOOL_EXECCOMMAND_H

class CommandLine;

// "kovra exec": imports the network and writes the execution document of
// one junction (--tl N) or of every junction.
class ExecCommand
{
public:
    explicit ExecCommand(const CommandLine& commandLine);

    // The exit status (ExitStatus).
    int run();

private:
    const CommandLine& m_commandLine;
};

#endif // KOVRA_TOOL_EXECCOMMAND_H
