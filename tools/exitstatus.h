#ifndef KOVRA_TOOL_EXITSTATUS_H
#define KOVRA_TOOL_EXITSTATUS_H

// Exit status of the kovra tool.
enum ExitStatus {
    ExitSuccess = 0,
    ExitFailure = 1, // a file could not be read or written, or the import failed
    ExitUsage = 2    // wrong arguments
};

#endif // KOVRA_TOOL_EXITSTATUS_H
