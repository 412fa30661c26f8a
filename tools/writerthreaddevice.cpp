#include "writerthreaddevice.h"

#include "descriptordevice.h"

#include <atomic>
#include <csignal>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <vector>

#include <fcntl.h>
#include <pthread.h>

class WriterThreadDevicePrivate
{
public:
    struct Buffer
    {
        std::unique_ptr<char[]> bytes;
        qint64 used = 0;
    };

    WriterThreadDevicePrivate(DescriptorDevice* target, qint64 bufferBytes, int bufferCount);

    // The buffer to fill next, waiting until the thread gives one back
    // when all are in flight; -1 once the file failed.
    int take();
    // Hands a full buffer to the thread, started by the first one.
    void pass(int index);
    // Writes a buffer on the caller's thread.
    void writeNow(int index);
    // Writes a buffer to the file unless the file failed before.
    void writeOut(int index);
    bool startThread();
    void stopThread();
    static void* threadMain(void* self);
    void run();

    DescriptorDevice* const target;
    const qint64 bufferBytes;
    std::vector<Buffer> buffers;
    // Written to the file so far, and up to where it was handed to the
    // disk; used by whichever thread writes.
    qint64 writtenBytes = 0;
    qint64 writebackFrom = 0;
    qint64 writebackStep = 0;
    // The buffer being filled by the caller, or -1.
    int current = -1;
    bool threadRunning = false;
    pthread_t thread;

    // Guarded by `mutex`: buffers that wait for the thread, in order (the
    // first is the one being written), those free to be filled, how many
    // buffers have memory, and whether the thread is to end once nothing
    // waits.
    std::mutex mutex;
    std::condition_variable queued;
    std::condition_variable written;
    std::deque<int> pending;
    std::vector<int> spare;
    int allocated = 0;
    bool stopping = false;

    // Set once a write of the file failed, by whichever thread wrote; the
    // file is not written again.
    std::atomic<bool> failed{false};
};

WriterThreadDevicePrivate::WriterThreadDevicePrivate(DescriptorDevice* target, qint64 bufferBytes, int bufferCount)
    : target(target)
    , bufferBytes(qMax<qint64>(bufferBytes, 1))
    , buffers(size_t(qMax(bufferCount, 2)))
{
}

int WriterThreadDevicePrivate::take()
{
    std::unique_lock<std::mutex> lock(mutex);
    // Memory for a further buffer only when the thread has not given one
    // back: while the file keeps up, two buffers are all there is.
    if (spare.empty() && allocated < int(buffers.size())) {
        buffers[size_t(allocated)].bytes.reset(new char[size_t(bufferBytes)]);
        spare.push_back(allocated++);
    }
    written.wait(lock, [this] { return !spare.empty(); });
    if (failed.load(std::memory_order_acquire))
        return -1;
    const int index = spare.back();
    spare.pop_back();
    buffers[size_t(index)].used = 0;
    return index;
}

void WriterThreadDevicePrivate::pass(int index)
{
    if (!threadRunning && !startThread()) {
        writeNow(index);
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex);
        pending.push_back(index);
    }
    queued.notify_one();
}

void WriterThreadDevicePrivate::writeOut(int index)
{
    const Buffer& buffer = buffers[size_t(index)];
    if (failed.load(std::memory_order_relaxed))
        return;
    if (target->write(buffer.bytes.get(), buffer.used) != buffer.used) {
        failed.store(true, std::memory_order_release);
        return;
    }
    writtenBytes += buffer.used;
    if (writebackStep > 0 && writtenBytes - writebackFrom >= writebackStep) {
        // Only a start: a failure of the disk is for the sync to report.
        sync_file_range(target->descriptor(), writebackFrom, writtenBytes - writebackFrom, SYNC_FILE_RANGE_WRITE);
        writebackFrom = writtenBytes;
    }
}

void WriterThreadDevicePrivate::writeNow(int index)
{
    writeOut(index);
    const std::lock_guard<std::mutex> lock(mutex);
    spare.push_back(index);
}

bool WriterThreadDevicePrivate::startThread()
{
    // The thread leaves the tool's signals to the caller's thread: the one
    // that stops the tool removes the temporary files there, and the tick
    // of the progress indicator is held back there while a warning is
    // printed. A new thread starts with the signals of its creator blocked.
    sigset_t blocked;
    sigset_t previous;
    sigemptyset(&blocked);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGALRM})
        sigaddset(&blocked, signalNumber);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    threadRunning = pthread_create(&thread, nullptr, &WriterThreadDevicePrivate::threadMain, this) == 0;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (threadRunning)
        pthread_setname_np(thread, "kovra writer");
    return threadRunning;
}

void WriterThreadDevicePrivate::stopThread()
{
    if (!threadRunning)
        return;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    queued.notify_one();
    pthread_join(thread, nullptr);
    threadRunning = false;
    stopping = false;
}

void* WriterThreadDevicePrivate::threadMain(void* self)
{
    static_cast<WriterThreadDevicePrivate*>(self)->run();
    return nullptr;
}

void WriterThreadDevicePrivate::run()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        queued.wait(lock, [this] { return !pending.empty() || stopping; });
        if (pending.empty())
            return;
        const int index = pending.front();
        lock.unlock();
        // Only this thread writes the file while it runs.
        try {
            writeOut(index);
        } catch (const std::bad_alloc&) {
            // No memory for the reason of a failed write: the document
            // still ends there, and the caller's thread is told.
            failed.store(true, std::memory_order_release);
        }
        lock.lock();
        pending.pop_front();
        spare.push_back(index);
        written.notify_one();
    }
}

WriterThreadDevice::WriterThreadDevice(DescriptorDevice* target, qint64 bufferBytes, int bufferCount)
    : d(new WriterThreadDevicePrivate(target, bufferBytes, bufferCount))
{
}

WriterThreadDevice::~WriterThreadDevice()
{
    drain();
}

void WriterThreadDevice::setWritebackStep(qint64 bytes)
{
    d->writebackStep = bytes;
}

bool WriterThreadDevice::drain()
{
    if (d->current >= 0) {
        const int index = d->current;
        d->current = -1;
        // A document that never filled a buffer needs no thread.
        if (d->threadRunning)
            d->pass(index);
        else
            d->writeNow(index);
    }
    d->stopThread();
    if (d->failed.load(std::memory_order_acquire)) {
        setErrorString(d->target->errorString());
        return false;
    }
    return true;
}

qint64 WriterThreadDevice::writeData(const char* data, qint64 size)
{
    qint64 done = 0;
    while (done < size && !d->failed.load(std::memory_order_acquire)) {
        if (d->current < 0 && (d->current = d->take()) < 0)
            break;
        WriterThreadDevicePrivate::Buffer& buffer = d->buffers[size_t(d->current)];
        const qint64 count = qMin(size - done, d->bufferBytes - buffer.used);
        std::memcpy(buffer.bytes.get() + buffer.used, data + done, size_t(count));
        buffer.used += count;
        done += count;
        if (buffer.used == d->bufferBytes) {
            const int index = d->current;
            d->current = -1;
            d->pass(index);
        }
    }
    if (d->failed.load(std::memory_order_acquire)) {
        // The thread is done with the file once it failed, so its reason
        // can be read here.
        setErrorString(d->target->errorString());
        return -1;
    }
    return size;
}
