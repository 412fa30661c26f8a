#include "cnftextstatements_p.h"

#include <cstring>

namespace {

const char byteOrderMark[] = "\xEF\xBB\xBF";

} // namespace

CnfTextStatements::CnfTextStatements(const CnfTextLines& lines)
    : m_lines(lines)
{
}

bool CnfTextStatements::next()
{
    while (m_lines.next()) {
        // The shape was checked when the file was loaded: every line decodes
        // and lexes, and a statement starts with its bare name. A line that
        // starts with a byte-order mark is read without it, as the decoder
        // reads it.
        m_pos = 0;
        if (m_lines.length() >= 3 && std::memcmp(m_lines.bytes(), byteOrderMark, 3) == 0)
            m_pos = 3;
        if (skipSpace()) {
            // A statement starts with its bare name.
            const char* line = m_lines.bytes();
            const int size = m_lines.length();
            m_keywordAt = m_pos;
            while (m_pos < size && line[m_pos] != ' ' && line[m_pos] != '\t' && line[m_pos] != '#')
                ++m_pos;
            m_keywordSize = m_pos - m_keywordAt;
            return true;
        }
    }
    m_keywordAt = 0;
    m_keywordSize = 0;
    return false;
}

bool CnfTextStatements::skipSpace()
{
    const char* line = m_lines.bytes();
    const int size = m_lines.length();
    while (m_pos < size && (line[m_pos] == ' ' || line[m_pos] == '\t'))
        ++m_pos;
    return m_pos < size && line[m_pos] != '#';
}

bool CnfTextStatements::argument(CnfTextToken* token)
{
    CnfTextSpan span;
    if (!argument(&span))
        return false;
    decode(span, token);
    return true;
}

bool CnfTextStatements::argument(CnfTextSpan* span)
{
    if (!skipSpace())
        return false;
    const char* line = m_lines.bytes();
    const int size = m_lines.length();
    int& i = m_pos;
    if (line[i] != '"') {
        // A bare token runs up to a space, a tab or a comment.
        const int start = i;
        while (i < size && line[i] != ' ' && line[i] != '\t' && line[i] != '#')
            ++i;
        *span = CnfTextSpan{start, i - start, false, false};
        return true;
    }
    const int start = ++i;
    bool escaped = false;
    while (i < size && line[i] != '"') {
        if (line[i] == '\\') {
            escaped = true;
            ++i;
        }
        ++i;
    }
    *span = CnfTextSpan{start, qMin(i, size) - start, true, escaped};
    ++i;
    return true;
}

bool CnfTextStatements::atEnd()
{
    return !skipSpace();
}
