#ifndef KOVRA_TOOL_PROGRESS_H
#define KOVRA_TOOL_PROGRESS_H

#include <QString>

// What the tool is doing at the moment ("reading network.json"), for the
// one-line progress indicator on a terminal and for the message when memory
// runs out. The text is kept in a fixed buffer, so that reading it needs no
// memory and is safe inside a signal handler.
class Progress
{
public:
    // Starts a new activity.
    static void begin(const QString& activity);
    // The current activity as UTF-8; "starting" before the first.
    static const char* activity();
    // Erases the indicator from the terminal, before other text goes to
    // standard error.
    static void clearLine();
};

#endif // KOVRA_TOOL_PROGRESS_H
