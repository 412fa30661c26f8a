#include "tesmoinputfile.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tesmo {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Tesmo::InputFile", text);
}

QString kindName(InputFile::Kind kind)
{
    switch (kind) {
    case InputFile::NetworkFile:
        return tr("a network file");
    case InputFile::TrafficStateFile:
        return tr("a traffic state file");
    case InputFile::SumoFile:
        return tr("a SUMO file");
    case InputFile::ControllerFile:
        break;
    }
    return tr("a controller file");
}

// "1 GiB", "2047 MiB", "256 KiB": every limit is a whole number of one.
QString limitText(qint64 bytes)
{
    const qint64 kib = 1024;
    if (bytes % (kib * kib * kib) == 0)
        return tr("%1 GiB").arg(bytes / (kib * kib * kib));
    if (bytes % (kib * kib) == 0)
        return tr("%1 MiB").arg(bytes / (kib * kib));
    return tr("%1 KiB").arg(bytes / kib);
}

QString typeName(mode_t mode)
{
    if (S_ISDIR(mode))
        return tr("a directory");
    if (S_ISFIFO(mode))
        return tr("a FIFO");
    if (S_ISCHR(mode))
        return tr("a character device");
    if (S_ISBLK(mode))
        return tr("a block device");
    if (S_ISSOCK(mode))
        return tr("a socket");
    return tr("not a file");
}

// Network and state files may come through a pipe; the other kinds are
// found by their names.
bool readsStandardInput(const QString& fileName, InputFile::Kind kind)
{
    return fileName == QLatin1String("-")
        && (kind == InputFile::NetworkFile || kind == InputFile::TrafficStateFile);
}

enum class Outcome { Read, TooLarge, ReadError };

// Reads what `fd` holds into `*data`, at most `limit` bytes, until the end
// of the file. `expected`, the size of a regular file when it was opened,
// sizes the buffer at once, so that a file that keeps its size takes one
// read and one more that finds the end; a stream without a size grows the
// buffer as it comes. On ReadError errno says why.
Outcome readUpTo(int fd, bool standardInput, qint64 limit, qint64 expected, QByteArray* data)
{
    // One byte beyond the limit is asked for, which tells a file of exactly
    // the limit from a longer one (a file may grow after it was looked at).
    const qint64 most = limit + 1;
    qint64 capacity = qMin(most, expected > 0 ? expected + 1 : qint64(64) << 10);
    qint64 size = 0;
    data->resize(int(capacity));
    for (;;) {
        if (size == capacity) {
            if (capacity == most) {
                data->clear();
                return Outcome::TooLarge;
            }
            capacity = qMin(most, capacity * 2);
            data->resize(int(capacity));
        }
        const ssize_t got = ::read(fd, data->data() + size, size_t(capacity - size));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // A named file was opened without blocking only to tell a FIFO
            // from a file; should its file system still refuse to wait, it
            // is read as a blocking file. Standard input keeps its mode.
            if (errno == EAGAIN && !standardInput) {
                const int flags = ::fcntl(fd, F_GETFL);
                if (flags >= 0 && (flags & O_NONBLOCK) && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0)
                    continue;
                errno = EAGAIN;
            }
            const int code = errno;
            data->clear();
            errno = code;
            return Outcome::ReadError;
        }
        if (got == 0)
            break;
        size += got;
    }
    data->resize(int(size));
    return Outcome::Read;
}

// Closes a descriptor that was opened here when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd, bool owned) : m_fd(fd), m_owned(owned) {}
    ~Descriptor()
    {
        // A descriptor that was only read from loses nothing when close()
        // fails, so its result is not looked at.
        if (m_owned && m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int fd() const { return m_fd; }

private:
    int m_fd;
    bool m_owned;
};

class Failure
{
public:
    Failure(const QString& name, QString* error, QString* reason)
        : m_name(name), m_error(error), m_reason(reason)
    {
    }

    bool cannotRead(const QString& why) const
    {
        return fail(tr("%1: cannot read the file: %2"), why);
    }
    bool tooLarge(InputFile::Kind kind, qint64 size) const
    {
        const qint64 limit = InputFile::sizeLimit(kind);
        const QString why = size > limit
            ? tr("the file exceeds the limit of %1 for %2 (%3 bytes)")
                  .arg(limitText(limit), kindName(kind), QString::number(size))
            : tr("the file exceeds the limit of %1 for %2").arg(limitText(limit), kindName(kind));
        return fail(tr("%1: %2"), why);
    }

private:
    bool fail(const QString& pattern, const QString& why) const
    {
        if (m_error)
            *m_error = pattern.arg(m_name, why);
        if (m_reason)
            *m_reason = why;
        return false;
    }

    QString m_name;
    QString* m_error;
    QString* m_reason;
};

} // namespace

qint64 InputFile::sizeLimit(Kind kind)
{
    // A network file is read into one QByteArray, which holds at most
    // 2 GiB less its header: 2047 MiB is the largest whole number of MiB
    // below that. A traffic state holds one entry per movement and road
    // edge and a controller file a few programs; their limits lie far
    // above the files of whole cities and keep what a wrong file can cost
    // small.
    switch (kind) {
    case NetworkFile:
        return qint64(2047) << 20;
    case TrafficStateFile:
        return qint64(16) << 20;
    case SumoFile:
        return qint64(1) << 30;
    case ControllerFile:
        break;
    }
    return qint64(256) << 10;
}

bool InputFile::read(const QString& fileName, Kind kind, QByteArray* data, QString* error,
                     QString* reason)
{
    return read(fileName, kind, data, error, reason, nullptr);
}

bool InputFile::read(const QString& fileName, Kind kind, QByteArray* data, QString* error,
                     QString* reason, bool* missing)
{
    return readAt(AT_FDCWD, QFile::encodeName(fileName), fileName, kind, data, error, reason, missing);
}

bool InputFile::readAt(int directoryFd, const QByteArray& name, const QString& fileName, Kind kind,
                       QByteArray* data, QString* error, QString* reason, bool* missing)
{
    data->clear();
    if (missing)
        *missing = false;
    const bool standardInput = readsStandardInput(fileName, kind);
    const Failure failure(displayName(fileName, kind), error, reason);

    // Opened without blocking, so that a FIFO is seen for what it is instead
    // of waiting for a writer; the kind of file is then taken from the open
    // file itself, which nothing can swap after the check.
    int fd = STDIN_FILENO;
    if (!standardInput) {
        do
            fd = ::openat(directoryFd, name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            const int code = errno;
            if (missing)
                *missing = code == ENOENT || code == ENOTDIR;
            return failure.cannotRead(qt_error_string(code));
        }
    }
    const Descriptor file(fd, !standardInput);

    struct stat status;
    if (::fstat(fd, &status) != 0)
        return failure.cannotRead(qt_error_string(errno));
    qint64 expected = 0;
    if (S_ISREG(status.st_mode)) {
        if (status.st_size > sizeLimit(kind))
            return failure.tooLarge(kind, status.st_size);
        expected = status.st_size;
    } else if (!standardInput) {
        return failure.cannotRead(tr("not a regular file (%1)").arg(typeName(status.st_mode)));
    }

    switch (readUpTo(fd, standardInput, sizeLimit(kind), expected, data)) {
    case Outcome::Read:
        break;
    case Outcome::TooLarge:
        return failure.tooLarge(kind, 0);
    case Outcome::ReadError:
        return failure.cannotRead(qt_error_string(errno));
    }
    if (error)
        error->clear();
    if (reason)
        reason->clear();
    return true;
}

QString InputFile::displayName(const QString& fileName, Kind kind)
{
    return readsStandardInput(fileName, kind) ? tr("standard input") : fileName;
}

InputFile::Presence InputFile::presence(const QString& path, QString* reason)
{
    if (path.isEmpty())
        return Missing;
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) == 0)
        return Present;
    const int code = errno;
    if (code == ENOENT || code == ENOTDIR)
        return Missing;
    if (reason)
        *reason = qt_error_string(code);
    return Unknown;
}

} // namespace Tesmo
