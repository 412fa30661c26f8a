/*
 * Finds the controller files of a configuration directory and works out which one counts for its
 * traffic light number. read() fills both the file list and a second listing of raw directory
 * entries, so it has to come before files() and the danglingLinkWarning() that takes a File. That
 * second listing only saves look-ups: a name it shows as a plain file is not examined again.
 */
#include "controllerdirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>

namespace {

// Pads to at least five digits and never cuts: 7 with "cnf" gives "dat00007.cnf", 123456 gives
// "dat123456.cnf".
QString properName(int tlId, const QString& suffix)
{
    return QStringLiteral("dat%1.%2").arg(tlId, 5, 10, QLatin1Char('0')).arg(suffix);
}

} // namespace

bool ControllerDirectory::read(const QString& directory, QString* error)
{
    // Cleared before the checks, so a failed read() leaves files() empty and not with an earlier
    // directory's list.
    m_files.clear();
    const QFileInfo info(directory);
    if (!info.exists()) {
        *error = QStringLiteral("configuration directory %1 does not exist").arg(directory);
        return false;
    }
    if (!info.isDir()) {
        *error = QStringLiteral("configuration directory %1 is not a directory").arg(directory);
        return false;
    }
    // QDir gives an empty list for a directory that cannot be read; the
    // system says why.
    DIR* handle = opendir(QFile::encodeName(directory).constData());
    if (!handle) {
        *error = QStringLiteral("cannot read configuration directory %1: %2")
                     .arg(directory, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    closedir(handle);

    static const QRegularExpression pattern(QStringLiteral("^dat(\\d+)\\.(cnf|json)$"));
    const QDir dir(directory);
    // QDir::System makes QDir list symbolic links whose target is missing; without it they would
    // never reach danglingLinkWarning().
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QSet<QString> present(names.begin(), names.end());
    for (const QString& name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        bool ok = false;
        const int tlId = match.hasMatch() ? match.captured(1).toInt(&ok) : 0;
        // Skips names that do not match and also numbers too large for an int, such as
        // "dat99999999999.cnf", for which toInt() reports failure.
        if (!ok)
            continue;
        File file;
        file.name = name;
        file.path = dir.filePath(name);
        file.tlId = tlId;
        const QString suffix = match.captured(2);
        const QString cnfName = properName(tlId, QStringLiteral("cnf"));
        // With "dat7.json", tlId is 7: if "dat00007.cnf" is present it is named as the file read
        // instead, otherwise "dat00007.json" is, whether or not that exists. A properly named
        // ".json" gives way only to a ".cnf" of its number.
        if (name != properName(tlId, suffix)) {
            file.readInstead = present.contains(cnfName) ? cnfName : properName(tlId, suffix);
        } else if (suffix == QLatin1String("json") && present.contains(cnfName)) {
            file.readInstead = cnfName;
        } else {
            file.isRead = true;
        }
        if (!file.readInstead.isEmpty())
            file.readInstead = dir.filePath(file.readInstead);
        m_files.append(file);
    }
    m_entries.read(directory);
    // Stability keeps QDir's name order among files of one number: "dat00002.json",
    // "dat00010.cnf", "dat2.cnf" become "dat00002.json", "dat2.cnf", "dat00010.cnf".
    std::stable_sort(m_files.begin(), m_files.end(),
                     [](const File& a, const File& b) { return a.tlId < b.tlId; });
    return true;
}

QList<ControllerDirectory::File> ControllerDirectory::files() const
{
    return m_files;
}

QString ControllerDirectory::danglingLinkWarning(const QString& path, bool* exists)
{
    // One lstat() tells a plain file, a missing one and a link apart; only
    // a link is looked at again, through it.
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    const bool named = ::lstat(name.constData(), &info) == 0;
    // The link test has to come first, since stat() overwrites `info` with what the link points
    // to.
    const bool found = named && (!S_ISLNK(info.st_mode) || ::stat(name.constData(), &info) == 0);
    if (exists)
        *exists = found;
    if (!named || found)
        return QString();
    return QStringLiteral("%1: a symbolic link to %2, which does not exist")
        .arg(path, QFileInfo(path).symLinkTarget());
}

QString ControllerDirectory::danglingLinkWarning(const File& file) const
{
    return m_entries.kind(file.name) == ControllerEntries::PlainFile ? QString() : danglingLinkWarning(file.path);
}
