#include "signalcleanup.h"

#include "progress.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <csignal>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

const int slotCount = 16;
const int pathSize = 4096;
// A temporary directory holds files and one level of directories (the
// controller files of a converted network in config/).
const int maxDepth = 4;

struct Slot
{
    // Set last when a path is registered and first when it is released, so
    // that the handler never reads a half-written path.
    volatile sig_atomic_t used = 0;
    char path[pathSize] = {};
};

Slot cleanupSlots[slotCount];

// The layout of one record that getdents64 returns.
struct LinuxDirent64
{
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

void removeTree(int parent, const char* name, int depth);

// Removes everything inside the open directory `fd`.
void removeEntries(int fd, int depth)
{
    alignas(8) char buffer[8192];
    for (;;) {
        const long count = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (count <= 0)
            return;
        for (long offset = 0; offset < count;) {
            const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + offset);
            offset += entry->d_reclen;
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            if (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN)
                removeTree(fd, name, depth + 1);
            else
                unlinkat(fd, name, 0);
        }
    }
}

// Removes `name` in the directory `parent`, a file or a directory with
// what it holds.
void removeTree(int parent, const char* name, int depth)
{
    if (unlinkat(parent, name, 0) == 0 || depth > maxDepth)
        return;
    const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    // A scan that removes entries as it goes may pass over some of them on
    // file systems that hand out directory positions by order of creation,
    // so the directory is scanned again while it is not empty.
    for (int pass = 0; pass < 3; ++pass) {
        removeEntries(fd, depth);
        if (unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno != ENOTEMPTY)
            break;
        lseek(fd, 0, SEEK_SET);
    }
    close(fd);
}

void handleSignal(int signalNumber)
{
    Progress::eraseForSignal();
    for (Slot& slot : cleanupSlots) {
        if (slot.used)
            removeTree(AT_FDCWD, slot.path, 0);
    }
    // Ends the process the way the signal would have, so that the caller
    // sees the signal in the exit status.
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

} // namespace

void SignalCleanup::install()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    // One signal at a time: a second one waits until the first is handled.
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGHUP);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous;
        // A signal ignored by whoever started the tool (nohup) stays ignored.
        if (sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        sigaction(signalNumber, &action, nullptr);
    }
}

int SignalCleanup::watch(const QString& path)
{
    // Absolute, as the handler must not depend on anything but the path.
    const QByteArray encoded = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    if (encoded.isEmpty() || encoded.size() >= pathSize)
        return -1;
    for (int i = 0; i < slotCount; ++i) {
        Slot& slot = cleanupSlots[i];
        if (slot.used)
            continue;
        std::memcpy(slot.path, encoded.constData(), size_t(encoded.size()) + 1);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        slot.used = 1;
        return i;
    }
    return -1;
}

void SignalCleanup::release(int slot)
{
    if (slot >= 0 && slot < slotCount)
        cleanupSlots[slot].used = 0;
}

SignalCleanup::Deferral::Deferral()
{
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGHUP);
    sigprocmask(SIG_BLOCK, &blocked, &m_previous);
}

SignalCleanup::Deferral::~Deferral()
{
    sigprocmask(SIG_SETMASK, &m_previous, nullptr);
}
