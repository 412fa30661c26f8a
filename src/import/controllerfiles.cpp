#include "controllerfiles.h"

#include "tesmoinputfile.h"

#include <QFile>

#include <algorithm>

namespace Kovra {

namespace {

bool isAscii(const QByteArray& name)
{
    return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

ControllerFiles::ControllerFiles(const QString& directory)
    : m_dir(directory)
{
}

ControllerFiles::~ControllerFiles()
{
    if (m_handle)
        ::closedir(m_handle);
}

void ControllerFiles::open()
{
    if (m_handle || m_dir.path().isEmpty())
        return;
    m_handle = ::opendir(QFile::encodeName(m_dir.path()).constData());
    if (!m_handle)
        return;
    // A name beyond ASCII may match one of the names looked for on a file
    // system that ignores case by rules of its own: the listing then tells
    // nothing, and every name is tried.
    bool ascii = true;
    while (const dirent* entry = ::readdir(m_handle)) {
        const QByteArray name(entry->d_name);
        if (!isAscii(name)) {
            ascii = false;
            break;
        }
        // ASCII letters only: the same in every locale.
        m_folded.insert(name.toLower());
    }
    m_listed = ascii;
    if (!ascii)
        m_folded.clear();
}

bool ControllerFiles::mayHold(const QString& name) const
{
    if (!m_listed)
        return true;
    const QByteArray encoded = QFile::encodeName(name);
    return !isAscii(encoded) || m_folded.contains(encoded.toLower());
}

bool ControllerFiles::readName(const QString& name, QString* path, QByteArray* data, QString* reason,
                               bool* missing) const
{
    *path = m_dir.filePath(name);
    if (m_handle) {
        return Tesmo::InputFile::readAt(::dirfd(m_handle), QFile::encodeName(name), *path,
                                        Tesmo::InputFile::ControllerFile, data, nullptr, reason, missing);
    }
    return Tesmo::InputFile::read(*path, Tesmo::InputFile::ControllerFile, data, nullptr, reason, missing);
}

ControllerFiles::Lookup ControllerFiles::read(int tlId, QString* path, QByteArray* data, QString* reason) const
{
    const QString base = QStringLiteral("dat%1").arg(tlId, 5, 10, QLatin1Char('0'));
    const QString cnf = base + QLatin1String(".cnf");
    const QString json = base + QLatin1String(".json");
    bool missing = false;
    if (!mayHold(cnf) && mayHold(json)) {
        // The listing shows the ".json" and no ".cnf". Should the ".json"
        // fail all the same, the two are tried in their order, so that the
        // outcome and its message are the ones without the listing.
        if (readName(json, path, data, reason, &missing))
            return Found;
    }
    for (const QString& name : {cnf, json}) {
        if (readName(name, path, data, reason, &missing))
            return Found;
        if (!missing)
            return Unreadable;
    }
    path->clear();
    return Missing;
}

} // namespace Kovra
