#ifndef KOVRA_TOOL_WRITERTHREADDEVICE_H
#define KOVRA_TOOL_WRITERTHREADDEVICE_H

#include "writeonlydevice.h"

#include <memory>

class DescriptorDevice;
class WriterThreadDevicePrivate;

// Passes a document on to a file through a thread of its own, so that the
// system's work of taking in one part of the document (setting up and
// filling the pages of the page cache, or waiting for the reader of a pipe)
// happens while the caller makes the next part. What is written is copied
// into one of a few buffers that are used again and again; a full buffer is
// handed to the thread, and a write waits only when every buffer is still
// being written. A document that fits into one buffer never starts the
// thread: drain() writes it on the caller's thread. The thread takes none
// of the signals that the tool handles (SIGINT, SIGTERM, SIGHUP, SIGALRM).
//
// The first failure of the file ends the document: nothing is written after
// it, every later write fails, and drain() gives false; the reason is the
// file's errorString().
class WriterThreadDevice : public WriteOnlyDevice
{
public:
    static constexpr qint64 DefaultBufferBytes = qint64(1) << 20;
    static constexpr int DefaultBufferCount = 4;

    // `target` (open for writing) must outlive this device, and nothing
    // else may write to it until drain() returns.
    explicit WriterThreadDevice(DescriptorDevice* target, qint64 bufferBytes = DefaultBufferBytes,
                                int bufferCount = DefaultBufferCount);
    // Writes what is left, as drain() does.
    ~WriterThreadDevice() override;

    // Asks the system to start putting the file on the disk each time
    // another `bytes` have been written, so that a sync at the end has less
    // left to wait for; 0 (the default) leaves that to the system.
    void setWritebackStep(qint64 bytes);

    // Writes what is left and waits until all of it reached the file and
    // the thread has ended; false once the file failed.
    bool drain();

protected:
    qint64 writeData(const char* data, qint64 size) override;

private:
    std::unique_ptr<WriterThreadDevicePrivate> d;
};

#endif // KOVRA_TOOL_WRITERTHREADDEVICE_H
