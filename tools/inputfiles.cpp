#include "inputfiles.h"

#include "controllerentries.h"
#include "importoptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The device and inode of `fileName` (following links); false when it does
// not exist.
bool identify(const QString& fileName, quint64* device, quint64* inode)
{
    struct stat info;
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0)
        return false;
    *device = quint64(info.st_dev);
    *inode = quint64(info.st_ino);
    return true;
}

const QStringList& controllerNameFilters()
{
    static const QStringList filters{QStringLiteral("dat*.cnf"), QStringLiteral("dat*.json")};
    return filters;
}

// The filters of QDir for the controller files: files or links to them that
// may be read.
const QDir::Filters controllerFilters = QDir::Files | QDir::Readable;

} // namespace

InputFiles::InputFiles() = default;

void InputFiles::add(const QString& fileName, const QString& role)
{
    Input input;
    if (fileName.isEmpty() || !identify(fileName, &input.device, &input.inode))
        return;
    input.fileName = fileName;
    input.role = role;
    input.canonicalPath = QFileInfo(fileName).canonicalFilePath();
    m_inputs.append(input);
}

void InputFiles::addInDirectory(const QString& canonicalDir, const QString& fileName, const QString& name,
                                const QString& role)
{
    struct stat info;
    if (canonicalDir.isEmpty() || ::lstat(QFile::encodeName(fileName).constData(), &info) != 0
        || S_ISLNK(info.st_mode)) {
        add(fileName, role);
        return;
    }
    appendInDirectory(canonicalDir, fileName, name, role, quint64(info.st_dev), quint64(info.st_ino));
}

void InputFiles::appendInDirectory(const QString& canonicalDir, const QString& fileName, const QString& name,
                                   const QString& role, quint64 device, quint64 inode)
{
    Input input;
    input.fileName = fileName;
    input.role = role;
    input.canonicalPath = canonicalDir.endsWith(QLatin1Char('/')) ? canonicalDir + name
                                                                   : canonicalDir + QLatin1Char('/') + name;
    input.device = device;
    input.inode = inode;
    m_inputs.append(input);
}

void InputFiles::addControllerFiles(const QString& configDir)
{
    if (configDir.isEmpty())
        return;
    const QDir dir(configDir);
    const QString role = QStringLiteral("the controller file");
    // A city has thousands of controller files. The canonical path of one
    // that is no link is the directory's own followed by its name, so the
    // directory is resolved once and each such file takes one look-up
    // instead of one of every component of its path.
    const QString canonicalDir = QFileInfo(configDir).canonicalFilePath();
    // Nearly always every controller file is a plain file with an ASCII
    // name: those are taken straight from one listing of the directory; a
    // name that matches the filters in any case is a controller file. Its
    // device and inode are looked up only when an output is compared with
    // it, and whether it may be read only when an output turns out to be
    // it. Anything else that could be one (a link, a name beyond ASCII, a
    // file system that does not give the kind of its entries) QDir sorts
    // out with all its rules.
    ControllerEntries listing;
    if (!canonicalDir.isEmpty())
        listing.read(configDir);
    std::vector<std::string> entries;
    if (!listing.plainControllerFiles(&entries)) {
        const QStringList names = dir.entryList(controllerNameFilters(), controllerFilters);
        for (const QString& name : names)
            addInDirectory(canonicalDir, dir.filePath(name), name, role);
        return;
    }
    for (const std::string& entry : entries) {
        const QString name = QString::fromLatin1(entry.data(), int(entry.size()));
        appendInDirectory(canonicalDir, dir.filePath(name), name, role, 0, 0);
        Input& input = m_inputs.last();
        // Only a file that may be read is an input, as QDir's filter has it.
        input.readabilityPending = true;
        input.identityPending = true;
        input.entryName = QByteArray(entry.data(), int(entry.size()));
    }
    if (!entries.empty())
        m_pendingDirectory = configDir;
}

void InputFiles::identifyPending() const
{
    if (m_pendingDirectory.isEmpty())
        return;
    int dirFd = -1;
    do
        dirFd = ::open(QFile::encodeName(m_pendingDirectory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (dirFd < 0 && errno == EINTR);
    m_pendingDirectory.clear();
    for (auto it = m_inputs.begin(); it != m_inputs.end();) {
        if (!it->identityPending) {
            ++it;
            continue;
        }
        it->identityPending = false;
        struct stat info;
        const bool found = dirFd >= 0
            ? ::fstatat(dirFd, it->entryName.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0
            : ::lstat(QFile::encodeName(it->fileName).constData(), &info) == 0;
        if (found && !S_ISLNK(info.st_mode)) {
            it->device = quint64(info.st_dev);
            it->inode = quint64(info.st_ino);
            ++it;
            continue;
        }
        // No longer a plain file: like any other input, it stands for the
        // file it leads to, and for nothing when that does not exist.
        if (identify(it->fileName, &it->device, &it->inode)) {
            it->canonicalPath = QFileInfo(it->fileName).canonicalFilePath();
            ++it;
        } else {
            it = m_inputs.erase(it);
        }
    }
    if (dirFd >= 0)
        ::close(dirFd);
}

void InputFiles::addImport(const ImportOptions& options)
{
    add(options.networkFile(), QStringLiteral("the network file"));
    add(options.sumoFile(), QStringLiteral("the SUMO network"));
    const QStringList additionalFiles = options.additionalFiles();
    for (const QString& file : additionalFiles)
        add(file, QStringLiteral("the additional file"));
    add(options.stateFile(), QStringLiteral("the traffic state file"));
    addControllerFiles(options.configDir());
}

bool InputFiles::isReadable(const Input& input)
{
    return !input.readabilityPending || ::access(QFile::encodeName(input.fileName).constData(), R_OK) == 0;
}

bool InputFiles::checkOutput(const QString& output, QString* error) const
{
    quint64 device = 0;
    quint64 inode = 0;
    QString canonicalPath;
    if (output.isEmpty()) {
        // Standard output sent to an input ("kovra graph net.json ... >>
        // net.json") would append the document to it.
        struct stat info;
        if (fstat(STDOUT_FILENO, &info) != 0 || !S_ISREG(info.st_mode))
            return true;
        device = quint64(info.st_dev);
        inode = quint64(info.st_ino);
    } else {
        if (!identify(output, &device, &inode))
            return true;
        canonicalPath = QFileInfo(output).canonicalFilePath();
    }
    identifyPending();
    for (const Input& input : m_inputs) {
        if (((input.device == device && input.inode == inode)
             || (!canonicalPath.isEmpty() && input.canonicalPath == canonicalPath))
            && isReadable(input)) {
            *error = QStringLiteral("cannot write %1: it is %2 %3, which this command reads")
                         .arg(output.isEmpty() ? QStringLiteral("standard output") : output, input.role,
                              input.fileName);
            return false;
        }
    }
    return true;
}

bool InputFiles::checkOutputDirectory(const QString& directory, QString* error) const
{
    const QString root = QFileInfo(directory).canonicalFilePath();
    if (root.isEmpty())
        return true;
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    identifyPending();
    for (const Input& input : m_inputs) {
        if ((input.canonicalPath == root || input.canonicalPath.startsWith(prefix)) && isReadable(input)) {
            *error = QStringLiteral("cannot replace %1: it holds %2 %3, which this command reads")
                         .arg(directory, input.role, input.fileName);
            return false;
        }
    }
    return true;
}
