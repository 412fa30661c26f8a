#include "stageddirectory.h"

#include "signalcleanup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

QString systemError(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

// What a conversion writes into its directory, and so what may be replaced:
// the files of from-sumo, and sumo/ with what from-osm had netconvert make.
bool isConversionOutput(const QFileInfo& entry)
{
    const QString name = entry.fileName();
    if (entry.isFile() && !entry.isSymLink())
        return name == QLatin1String("network.json") || name == QLatin1String("state.json");
    if (entry.isDir() && !entry.isSymLink() && name == QLatin1String("sumo"))
        return true;
    if (!entry.isDir() || entry.isSymLink())
        return false;
    // The SUMO files that "kovra from-osm" has netconvert make.
    if (name == QLatin1String("sumo")) {
        const QFileInfoList files = QDir(entry.filePath()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot
                                                                         | QDir::Hidden | QDir::System);
        for (const QFileInfo& file : files) {
            if (!file.isFile() || file.isSymLink())
                return false;
        }
        return true;
    }
    if (name != QLatin1String("config"))
        return false;
    const QFileInfoList files = QDir(entry.filePath()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot
                                                                     | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files) {
        const QString fileName = file.fileName();
        if (!file.isFile() || file.isSymLink() || !fileName.startsWith(QLatin1String("dat"))
            || !(fileName.endsWith(QLatin1String(".json")) || fileName.endsWith(QLatin1String(".cnf"))))
            return false;
    }
    return true;
}

} // namespace

StagedDirectory::StagedDirectory(const QString& directory)
    : m_directory(directory)
{
}

StagedDirectory::~StagedDirectory()
{
    discard();
}

bool StagedDirectory::checkContents(QString* error) const
{
    const QFileInfo info(m_directory);
    if (!info.exists())
        return true;
    if (!info.isDir() || info.isSymLink()) {
        *error = QStringLiteral("%1: cannot create the directory").arg(m_directory);
        return false;
    }
    const QFileInfoList entries = QDir(m_directory).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot
                                                                  | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (!isConversionOutput(entry)) {
            *error = QStringLiteral("cannot replace %1: it holds %2, which a conversion does not write; "
                                    "give a new or empty directory")
                         .arg(m_directory, entry.fileName());
            return false;
        }
    }
    return true;
}

bool StagedDirectory::create(QString* error)
{
    if (!checkContents(error))
        return false;
    // Beside the directory, so that the swap is a rename on one file system.
    const QString directory = QDir::cleanPath(QFileInfo(m_directory).absoluteFilePath());
    // Missing parents are made, as for any output directory.
    QDir().mkpath(QFileInfo(directory).absolutePath());
    QByteArray pattern = QFile::encodeName(directory) + ".kovra-XXXXXX";
    const SignalCleanup::Deferral deferral;
    if (!mkdtemp(pattern.data())) {
        *error = QStringLiteral("%1: cannot create the directory: %2").arg(m_directory, systemError(errno));
        return false;
    }
    m_staging = QFile::decodeName(pattern);
    m_cleanupSlot = SignalCleanup::watch(m_staging);

    // mkdtemp makes it private to the user; it gets the permissions of the
    // directory it replaces, or those of a new directory.
    struct stat existing;
    mode_t mode = 0;
    if (::stat(QFile::encodeName(m_directory).constData(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0777 & ~mask;
    }
    ::chmod(pattern.constData(), mode);
    return true;
}

QString StagedDirectory::path() const
{
    return m_staging;
}

bool StagedDirectory::commit(QString* error)
{
    if (!swap(error))
        return false;
    // The old directory now sits under the temporary name.
    discard();
    return true;
}

bool StagedDirectory::swap(QString* error)
{
    // Which path a signal would remove changes on the way.
    const SignalCleanup::Deferral deferral;
    const QByteArray staging = QFile::encodeName(m_staging);
    const QByteArray target = QFile::encodeName(m_directory);
    if (!QFileInfo::exists(m_directory)) {
        if (::rename(staging.constData(), target.constData()) != 0) {
            *error = QStringLiteral("%1: cannot create the directory: %2").arg(m_directory, systemError(errno));
            return false;
        }
        SignalCleanup::release(m_cleanupSlot);
        m_cleanupSlot = -1;
        m_staging.clear();
        return true;
    }

    // Swapped in one step where the file system can; else the old directory
    // is first moved aside, which leaves a short moment without either.
    if (renameat2(AT_FDCWD, staging.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) != 0) {
        if (errno != EINVAL && errno != ENOSYS) {
            *error = QStringLiteral("cannot replace %1: %2").arg(m_directory, systemError(errno));
            return false;
        }
        QByteArray aside = target + ".kovra-old-XXXXXX";
        if (!mkdtemp(aside.data()) || ::rename(target.constData(), aside.constData()) != 0) {
            *error = QStringLiteral("cannot replace %1: %2").arg(m_directory, systemError(errno));
            return false;
        }
        // A signal now removes the old directory, not the new one.
        SignalCleanup::release(m_cleanupSlot);
        m_cleanupSlot = SignalCleanup::watch(QFile::decodeName(aside));
        if (::rename(staging.constData(), target.constData()) != 0) {
            *error = QStringLiteral("cannot replace %1: %2").arg(m_directory, systemError(errno));
            ::rename(aside.constData(), target.constData());
            return false;
        }
        m_staging = QFile::decodeName(aside);
    }
    return true;
}

QString StagedDirectory::userText(QString message) const
{
    if (!m_staging.isEmpty())
        message.replace(m_staging, m_directory);
    return message;
}

void StagedDirectory::discard()
{
    if (!m_staging.isEmpty()) {
        QDir(m_staging).removeRecursively();
        m_staging.clear();
    }
    SignalCleanup::release(m_cleanupSlot);
    m_cleanupSlot = -1;
}
