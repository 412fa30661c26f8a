/*
 * Sends what is written to the device to a file descriptor, in full or not at all successfully.
 * The first failed write sets a flag that is never reset, so later writes are refused and no
 * output follows a gap. The descriptor is closed only if the device was told to.
 */
#include "descriptordevice.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

DescriptorDevice::DescriptorDevice(int fd, bool closeOnEnd)
    : m_fd(fd)
    , m_closeOnEnd(closeOnEnd)
{
}

DescriptorDevice::~DescriptorDevice()
{
    DescriptorDevice::close();
}

int DescriptorDevice::descriptor() const
{
    return m_fd;
}

void DescriptorDevice::close()
{
    if (m_closeOnEnd && m_fd >= 0) {
        if (::close(m_fd) != 0 && !m_failed) {
            m_failed = true;
            setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
        }
    }
    // Makes a second close(), such as the destructor's, leave the descriptor number alone, which
    // the system may have reused by then.
    m_fd = -1;
    QIODevice::close();
}

bool DescriptorDevice::hasFailed() const
{
    return m_failed;
}

qint64 DescriptorDevice::writeData(const char* data, qint64 size)
{
    if (m_failed || m_fd < 0)
        return -1;
    qint64 written = 0;
    while (written < size) {
        // A short write continues where it stopped: if 4 of 10 bytes are taken, the next call
        // offers the other 6.
        const ssize_t result = ::write(m_fd, data + written, size_t(size - written));
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0) {
            // write() gives 0 only for a request of 0 bytes; anything else
            // that stops short is an error with its reason in errno.
            m_failed = true;
            setErrorString(QString::fromLocal8Bit(std::strerror(result < 0 ? errno : EIO)));
            return -1;
        }
        written += result;
    }
    return written;
}
