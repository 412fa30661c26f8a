#ifndef KOVRA_TOOL_PROGRESS_H
#define KOVRA_TOOL_PROGRESS_H

#include <QString>

// What the tool is doing at the moment ("reading network.json") and how far
// the whole run has got, for two readers: the one-line indicator on a
// terminal and the message when memory runs out.
//
// The indicator is drawn from a timer signal (SIGALRM) on the main thread,
// so that it moves on while the library works, which it does on this one
// thread: the texts are kept in fixed buffers that the handler reads without
// allocating. It shows only once a run has taken a second, only when
// standard error is a terminal, and never after --quiet.
class Progress
{
public:
    // Starts the indicator for a run that wants one, when standard error is
    // a terminal; start(false) shows none.
    static void start(bool wanted);
    // Removes the indicator for good; text written after it starts on a
    // clean line.
    static void stop();

    // Starts a new activity, which begins at `percent` of the whole run
    // (-1: where the run is now).
    static void begin(const QString& activity, int percent = -1);
    // While a document is written: `expectedBytes` is about what the
    // document will take, and the activity ends at `endPercent`.
    static void expectBytes(qint64 expectedBytes, int endPercent);
    // `bytes` more of the document are written.
    static void addBytes(qint64 bytes);

    // Erases the indicator from inside a signal handler, before the process
    // ends by the signal: only calls that are safe there.
    static void eraseForSignal();

    // The current activity as UTF-8; "starting" before the first.
    static const char* activity();

    // Keeps the indicator off the terminal while it lives, for a line of
    // text on standard error; the indicator comes back at the next tick.
    class Pause
    {
    public:
        Pause();
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        bool m_active;
    };
};

#endif // KOVRA_TOOL_PROGRESS_H
