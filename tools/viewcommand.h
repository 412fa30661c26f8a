#ifndef KOVRA_TOOL_VIEWCOMMAND_H
#define KOVRA_TOOL_VIEWCOMMAND_H

class CommandLine;

// "kovra view": reads a graph document and writes the viewer page that
// shows it.
class ViewCommand
{
public:
    explicit ViewCommand(const CommandLine& commandLine);

    // The exit status (ExitStatus).
    int run();

private:
    const CommandLine& m_commandLine;
};

#endif // KOVRA_TOOL_VIEWCOMMAND_H
