#include "stagedfile.h"

#include "descriptordevice.h"
#include "progress.h"
#include "signalcleanup.h"
#include "writerthreaddevice.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The permissions of a new file: what the user's umask leaves of rw-rw-rw-.
mode_t newFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

StagedFile::StagedFile(const QString& fileName)
    : m_fileName(fileName)
{
}

StagedFile::~StagedFile()
{
    discard();
}

QString StagedFile::name() const
{
    return m_fileName.isEmpty() ? QStringLiteral("standard output") : m_fileName;
}

bool StagedFile::fail(const QString& reason, QString* error)
{
    *error = QStringLiteral("cannot write %1: %2").arg(name(), reason);
    discard();
    return false;
}

bool StagedFile::open(QString* error)
{
    Progress::begin(QStringLiteral("writing %1").arg(name()));
    if (m_fileName.isEmpty()) {
        m_inPlace = true;
        attach(STDOUT_FILENO, false);
        return true;
    }

    const QByteArray encoded = QFile::encodeName(m_fileName);
    const QFileInfo info(m_fileName);
    if (info.exists() && !info.isFile() && !info.isDir()) {
        m_inPlace = true;
        const int fd = ::open(encoded.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0)
            return fail(systemError(), error);
        attach(fd, true);
        return true;
    }

    m_target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : m_fileName;
    const QByteArray target = QFile::encodeName(m_target);
    QByteArray pattern = target + ".kovra-XXXXXX";
    const SignalCleanup::Deferral deferral;
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(systemError(), error);
    m_temporary = QFile::decodeName(pattern);
    m_cleanupSlot = SignalCleanup::watch(m_temporary);
    attach(fd, true);
    // finish() syncs the file: the disk takes most of it while the rest is
    // made, so that the sync has only the end left to wait for.
    m_writer->setWritebackStep(qint64(8) << 20);

    // The new file gets the permissions of the one it replaces.
    struct stat existing;
    fchmod(fd, ::stat(target.constData(), &existing) == 0 ? mode_t(existing.st_mode & 07777) : newFileMode());
    return true;
}

void StagedFile::attach(int fd, bool closeOnEnd)
{
    m_device.reset(new DescriptorDevice(fd, closeOnEnd));
    m_writer.reset(new WriterThreadDevice(m_device.get()));
}

QIODevice* StagedFile::device() const
{
    return m_writer.get();
}

bool StagedFile::finish(QString* error)
{
    if (!m_device)
        return fail(QStringLiteral("the file is not open"), error);
    if (!m_writer->drain() || m_device->hasFailed())
        return fail(m_device->errorString(), error);
    if (m_inPlace)
        return true;
    // The data reaches the disk before the rename makes it the file, so
    // that a crash of the system cannot leave an empty file in its place.
    if (fsync(m_device->descriptor()) != 0 && errno != EINVAL)
        return fail(systemError(), error);
    m_device->close();
    if (m_device->hasFailed())
        return fail(m_device->errorString(), error);
    return true;
}

bool StagedFile::commit(QString* error)
{
    if (m_inPlace) {
        m_writer.reset();
        m_device.reset();
        return true;
    }
    if (m_temporary.isEmpty() || !m_device || m_device->isOpen())
        return fail(QStringLiteral("the document is not complete"), error);
    if (::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0)
        return fail(systemError(), error);
    SignalCleanup::release(m_cleanupSlot);
    m_cleanupSlot = -1;
    m_temporary.clear();
    return true;
}

bool StagedFile::prepare(const QByteArray& document, QString* error)
{
    if (!open(error))
        return false;
    // The document is there already: nothing to go on with meanwhile.
    m_device->write(document);
    return finish(error);
}

bool StagedFile::write(const QByteArray& document, QString* error)
{
    return prepare(document, error) && commit(error);
}

void StagedFile::discard()
{
    m_writer.reset();
    m_device.reset();
    if (!m_temporary.isEmpty()) {
        ::unlink(QFile::encodeName(m_temporary).constData());
        m_temporary.clear();
    }
    SignalCleanup::release(m_cleanupSlot);
    m_cleanupSlot = -1;
}
