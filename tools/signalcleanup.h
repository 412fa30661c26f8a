#ifndef KOVRA_TOOL_SIGNALCLEANUP_H
#define KOVRA_TOOL_SIGNALCLEANUP_H

#include <QString>

#include <signal.h>

// Removes the tool's temporary files and directories when the tool is
// stopped by SIGINT, SIGTERM or SIGHUP, then lets the signal end the process
// as it would have. The handler only uses system calls that are safe inside
// a signal handler: the paths are copied into fixed buffers when they are
// registered, and a directory is removed by walking it with
// open/getdents64/unlinkat (to a small depth: the tool's temporaries are at
// most a directory with one level of subdirectories).
class SignalCleanup
{
public:
    // Installs the handlers; once, early in main().
    static void install();

    // Registers `path` (a file or a directory) for removal on a signal; the
    // slot to pass to release(), or -1 when every slot is taken or the path
    // is too long (the path is then only not removed on a signal).
    static int watch(const QString& path);
    // Forgets the path of `slot` once it is renamed into place or removed.
    // -1 is ignored.
    static void release(int slot);

    // Holds the signals back while it lives, so that a temporary can be
    // made and watched, or renamed and released, without a signal falling
    // in between; a signal that came meanwhile is handled at the end.
    class Deferral
    {
    public:
        Deferral();
        ~Deferral();
        Deferral(const Deferral&) = delete;
        Deferral& operator=(const Deferral&) = delete;

    private:
        sigset_t m_previous;
    };
};

#endif // KOVRA_TOOL_SIGNALCLEANUP_H
