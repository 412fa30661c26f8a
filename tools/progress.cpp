#include "progress.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include <sys/ioctl.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

const int activitySize = 512;
// Nothing is shown for runs that end within this time.
const long showAfterMilliseconds = 1000;
const long tickMilliseconds = 200;

// Two buffers: the main thread writes the one not shown and then switches,
// so that the handler never reads a half-written text.
char activities[2][activitySize] = {"starting", "starting"};
volatile sig_atomic_t shownActivity = 0;
volatile sig_atomic_t percentDone = 0;
volatile sig_atomic_t enabled = 0;
// Whether the line on the terminal holds the indicator now.
volatile sig_atomic_t onTerminal = 0;
volatile sig_atomic_t paused = 0;
// Counts the activities, so that the handler draws only what changed.
volatile sig_atomic_t activityNumber = 0;
sig_atomic_t drawnActivity = -1;
sig_atomic_t drawnPercent = -1;
struct timespec startTime;

// Bytes of the document being written, for the percentage within writing.
qint64 expected = 0;
qint64 written = 0;
int writeStartPercent = 0;
int writeEndPercent = 0;

long elapsedMilliseconds()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return long(now.tv_sec - startTime.tv_sec) * 1000 + (now.tv_nsec - startTime.tv_nsec) / 1000000;
}

void writeAll(const char* text, size_t size)
{
    while (size > 0) {
        const ssize_t result = ::write(STDERR_FILENO, text, size);
        if (result <= 0)
            return;
        text += result;
        size -= size_t(result);
    }
}

void clearTerminalLine()
{
    static const char clear[] = "\r\033[K";
    writeAll(clear, sizeof clear - 1);
    onTerminal = 0;
}

// Draws "ACTIVITY  NN%" over the line, cut to the terminal's width so that
// it never wraps (a wrapped line cannot be drawn over).
void draw()
{
    if (!enabled || paused || elapsedMilliseconds() < showAfterMilliseconds)
        return;
    if (onTerminal && drawnActivity == activityNumber && drawnPercent == percentDone)
        return;
    drawnActivity = activityNumber;
    drawnPercent = percentDone;
    struct winsize size;
    int columns = 80;
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        columns = size.ws_col;

    char line[activitySize + 32];
    size_t length = 0;
    line[length++] = '\r';
    const char* activity = activities[shownActivity];
    size_t activityLength = std::strlen(activity);
    const size_t room = columns > 8 ? size_t(columns - 8) : 1;
    if (activityLength > room) {
        activityLength = room;
        // Not inside a UTF-8 sequence.
        while (activityLength > 0 && (static_cast<unsigned char>(activity[activityLength]) & 0xC0) == 0x80)
            --activityLength;
    }
    std::memcpy(line + length, activity, activityLength);
    length += activityLength;
    const int percent = std::min(std::max(int(percentDone), 0), 100);
    line[length++] = ' ';
    if (percent >= 100)
        line[length++] = '1';
    if (percent >= 10)
        line[length++] = char('0' + (percent / 10) % 10);
    line[length++] = char('0' + percent % 10);
    line[length++] = '%';
    static const char clearRest[] = "\033[K";
    std::memcpy(line + length, clearRest, sizeof clearRest - 1);
    length += sizeof clearRest - 1;
    writeAll(line, length);
    onTerminal = 1;
}

void tick(int)
{
    const int savedErrno = errno;
    draw();
    errno = savedErrno;
}

void setTimer(long milliseconds)
{
    struct itimerval timer;
    std::memset(&timer, 0, sizeof timer);
    timer.it_interval.tv_sec = milliseconds / 1000;
    timer.it_interval.tv_usec = (milliseconds % 1000) * 1000;
    timer.it_value = timer.it_interval;
    setitimer(ITIMER_REAL, &timer, nullptr);
}

void blockTicks(int how)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGALRM);
    sigprocmask(how, &set, nullptr);
}

} // namespace

void Progress::start(bool wanted)
{
    if (!wanted || !isatty(STDERR_FILENO))
        return;
    clock_gettime(CLOCK_MONOTONIC, &startTime);
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = tick;
    sigemptyset(&action.sa_mask);
    // Reads and writes that the tick interrupts go on where they were.
    action.sa_flags = SA_RESTART;
    sigaction(SIGALRM, &action, nullptr);
    enabled = 1;
    setTimer(tickMilliseconds);
}

void Progress::stop()
{
    if (!enabled)
        return;
    setTimer(0);
    enabled = 0;
    if (onTerminal)
        clearTerminalLine();
}

void Progress::begin(const QString& activity, int percent)
{
    QByteArray text = activity.toUtf8();
    // Cut at a character boundary, never inside one.
    if (text.size() >= activitySize) {
        int end = activitySize - 1;
        while (end > 0 && (uchar(text.at(end)) & 0xC0) == 0x80)
            --end;
        text.truncate(end);
    }
    const int next = 1 - shownActivity;
    std::memcpy(activities[next], text.constData(), size_t(text.size()) + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    shownActivity = next;
    activityNumber = activityNumber + 1;
    if (percent >= 0)
        percentDone = percent;
    expected = 0;
}

void Progress::expectBytes(qint64 expectedBytes, int endPercent)
{
    expected = expectedBytes;
    written = 0;
    writeStartPercent = percentDone;
    writeEndPercent = endPercent;
}

void Progress::addBytes(qint64 bytes)
{
    if (expected <= 0)
        return;
    written += bytes;
    // An estimate: the document may come out longer than expected, and the
    // run is not done before it ends.
    const double share = std::min(double(written) / double(expected), 0.95);
    percentDone = writeStartPercent + int(share * (writeEndPercent - writeStartPercent));
}

void Progress::eraseForSignal()
{
    enabled = 0;
    if (onTerminal)
        clearTerminalLine();
}

const char* Progress::activity()
{
    return activities[shownActivity];
}

Progress::Pause::Pause()
    : m_active(enabled)
{
    if (!m_active)
        return;
    blockTicks(SIG_BLOCK);
    paused = 1;
    if (onTerminal)
        clearTerminalLine();
}

Progress::Pause::~Pause()
{
    if (!m_active)
        return;
    paused = 0;
    blockTicks(SIG_UNBLOCK);
}
