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

// "dat" and `tlId` zero-filled to five digits, as QString::arg() spells it;
// all in ASCII lower case.
QByteArray baseName(int tlId)
{
    if (tlId < 0)
        return QStringLiteral("dat%1").arg(tlId, 5, 10, QLatin1Char('0')).toLatin1();
    char digits[16];
    int count = 0;
    for (unsigned value = unsigned(tlId); count == 0 || value != 0; value /= 10)
        digits[count++] = char('0' + value % 10);
    QByteArray name("dat");
    name.reserve(3 + std::max(count, 5) + 5);
    for (int i = count; i < 5; ++i)
        name.append('0');
    while (count > 0)
        name.append(digits[--count]);
    return name;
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

bool ControllerFiles::mayHold(const QByteArray& name) const
{
    return !m_listed || m_folded.contains(name);
}

bool ControllerFiles::readName(const QByteArray& name, QString* path, QByteArray* data, QString* reason,
                               bool* missing) const
{
    *path = m_dir.filePath(QString::fromLatin1(name));
    if (m_handle) {
        return Tesmo::InputFile::readAt(::dirfd(m_handle), name, *path, Tesmo::InputFile::ControllerFile, data,
                                        nullptr, reason, missing);
    }
    return Tesmo::InputFile::read(*path, Tesmo::InputFile::ControllerFile, data, nullptr, reason, missing);
}

ControllerFiles::Lookup ControllerFiles::read(int tlId, QString* path, QByteArray* data, QString* reason) const
{
    const QByteArray base = baseName(tlId);
    const QByteArray cnf = base + ".cnf";
    const QByteArray json = base + ".json";
    bool missing = false;
    if (!mayHold(cnf) && mayHold(json)) {
        // The listing shows the ".json" and no ".cnf". Should the ".json"
        // fail all the same, the two are tried in their order, so that the
        // outcome and its message are the ones without the listing.
        if (readName(json, path, data, reason, &missing))
            return Found;
    }
    for (const QByteArray& name : {cnf, json}) {
        if (readName(name, path, data, reason, &missing))
            return Found;
        if (!missing)
            return Unreadable;
    }
    path->clear();
    return Missing;
}

} // namespace Kovra
