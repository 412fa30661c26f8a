#ifndef KOVRA_TOOL_GRAPHCOMMAND_H
#define KOVRA_TOOL_GRAPHCOMMAND_H

class CommandLine;

// "kovra graph": imports the network, applies the intensity options in the
// order given and writes the graph document.
class GraphCommand
{
public:
    explicit GraphCommand(const CommandLine& commandLine);

    // The exit status (ExitStatus).
    int run();

private:
    const CommandLine& m_commandLine;
};

#endif // KOVRA_TOOL_GRAPHCOMMAND_H
