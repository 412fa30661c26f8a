#ifndef KOVRA_TOOL_DESCRIPTORDEVICE_H
#define KOVRA_TOOL_DESCRIPTORDEVICE_H

#include "writeonlydevice.h"

// A write-only device over a file descriptor that writes everything it is
// given or fails with the system's reason ("No space left on device",
// "File too large"). QFile reports a write that stops part way through
// (the file-size limit reached, the disk filled) with no reason at all.
class DescriptorDevice : public WriteOnlyDevice
{
public:
    // `closeOnEnd`: close() and the destructor close `fd`.
    DescriptorDevice(int fd, bool closeOnEnd);
    ~DescriptorDevice() override;

    int descriptor() const;
    void close() override;

    // True, with the reason in errorString(), once a write failed.
    bool hasFailed() const;

protected:
    qint64 writeData(const char* data, qint64 size) override;

private:
    int m_fd;
    bool m_closeOnEnd;
    bool m_failed = false;
};

#endif // KOVRA_TOOL_DESCRIPTORDEVICE_H
