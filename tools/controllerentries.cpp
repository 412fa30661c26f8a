#include "controllerentries.h"

#include <QFile>

#include <algorithm>
#include <cstring>

#include <dirent.h>
#include <strings.h>

namespace {

bool startsWithIgnoringCase(const char* text, size_t length, const char* prefix)
{
    const size_t prefixLength = std::strlen(prefix);
    return length >= prefixLength && ::strncasecmp(text, prefix, prefixLength) == 0;
}

bool endsWithIgnoringCase(const char* text, size_t length, const char* suffix)
{
    const size_t suffixLength = std::strlen(suffix);
    return length >= suffixLength && ::strncasecmp(text + length - suffixLength, suffix, suffixLength) == 0;
}

// Whether an ASCII name matches "dat*.cnf" or "dat*.json" in any case.
bool isControllerName(const char* name, size_t length)
{
    return startsWithIgnoringCase(name, length, "dat")
        && ((length >= 7 && endsWithIgnoringCase(name, length, ".cnf"))
            || (length >= 8 && endsWithIgnoringCase(name, length, ".json")));
}

// `name` in ASCII lower case; false when it holds a byte beyond ASCII.
bool foldAscii(const char* name, std::string* folded)
{
    folded->clear();
    for (const char* c = name; *c; ++c) {
        const unsigned char byte = static_cast<unsigned char>(*c);
        if (byte >= 0x80)
            return false;
        folded->push_back(byte >= 'A' && byte <= 'Z' ? char(byte - 'A' + 'a') : char(byte));
    }
    return true;
}

} // namespace

void ControllerEntries::read(const QString& directory)
{
    m_listed = false;
    m_controllerFilesPlain = true;
    m_controllerFiles.clear();
    m_plainFiles.clear();
    m_folded.clear();
    DIR* handle = ::opendir(QFile::encodeName(directory).constData());
    if (!handle)
        return;
    bool ascii = true;
    std::string folded;
    while (const dirent* entry = ::readdir(handle)) {
        if (!foldAscii(entry->d_name, &folded)) {
            ascii = false;
            break;
        }
        // An entry whose kind the file system does not give is looked up.
        const bool regular = entry->d_type == DT_REG;
        if (regular)
            m_plainFiles.emplace(entry->d_name);
        m_folded.insert(folded);
        if (isControllerName(folded.data(), folded.size())) {
            if (regular)
                m_controllerFiles.emplace_back(entry->d_name);
            else
                m_controllerFilesPlain = false;
        }
    }
    ::closedir(handle);
    m_listed = ascii;
    if (!ascii) {
        m_controllerFiles.clear();
        m_plainFiles.clear();
        m_folded.clear();
    }
}

bool ControllerEntries::plainControllerFiles(std::vector<std::string>* names) const
{
    if (!m_listed || !m_controllerFilesPlain)
        return false;
    *names = m_controllerFiles;
    // Names that differ only in case keep an order of their own, so that
    // the list does not depend on the order of the directory.
    std::sort(names->begin(), names->end(), [](const std::string& a, const std::string& b) {
        const int order = ::strcasecmp(a.c_str(), b.c_str());
        return order != 0 ? order < 0 : a < b;
    });
    return true;
}

ControllerEntries::Kind ControllerEntries::kind(const QString& name) const
{
    if (!m_listed)
        return LookUp;
    // Names the import looks for are short; a longer one is simply looked up.
    char ascii[32];
    const int length = name.size();
    if (length >= int(sizeof ascii))
        return LookUp;
    for (int i = 0; i < length; ++i) {
        const ushort c = name.at(i).unicode();
        if (c == 0 || c >= 0x80)
            return LookUp;
        ascii[i] = char(c);
    }
    ascii[length] = '\0';
    return kind(ascii);
}

ControllerEntries::Kind ControllerEntries::kind(const char* name) const
{
    std::string folded;
    if (!m_listed || !foldAscii(name, &folded))
        return LookUp;
    // The directory lists the name as it is; a file system that ignores
    // case may still find a name listed in other capitals.
    if (m_plainFiles.count(name) != 0)
        return PlainFile;
    return m_folded.count(folded) != 0 ? LookUp : Absent;
}
