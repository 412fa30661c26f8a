#include "cnftextstatements_p.h"

#include <cstring>

namespace {

const char byteOrderMark[] = "\xEF\xBB\xBF";

// The characters of a quoted text: its bytes decoded, then \" and \\ taken
// for what they stand for, in place.
QString decodeQuoted(const char* bytes, int length, bool escaped)
{
    QString text;
    // The decoder drops a byte-order mark that starts its input; inside a
    // line it is a character like any other.
    if (length >= 3 && std::memcmp(bytes, byteOrderMark, 3) == 0) {
        text = QString::fromUtf8(bytes + 3, length - 3);
        text.prepend(QChar(0xFEFF));
    } else {
        text = QString::fromUtf8(bytes, length);
    }
    if (!escaped)
        return text;
    QChar* out = text.data();
    const QChar* in = out;
    const QChar* end = in + text.size();
    while (in < end) {
        if (*in == QLatin1Char('\\') && in + 1 < end)
            ++in;
        *out++ = *in++;
    }
    text.resize(int(out - text.constData()));
    return text;
}

} // namespace

CnfTextStatements::CnfTextStatements(const CnfTextLines& lines)
    : m_lines(lines)
{
}

bool CnfTextStatements::next()
{
    CnfTextToken token;
    while (m_lines.next()) {
        // The shape was checked when the file was loaded: every line decodes
        // and lexes, and a statement starts with its bare name. A line that
        // starts with a byte-order mark is read without it, as the decoder
        // reads it.
        m_pos = 0;
        if (m_lines.length() >= 3 && std::memcmp(m_lines.bytes(), byteOrderMark, 3) == 0)
            m_pos = 3;
        if (argument(&token)) {
            m_keyword = token.text;
            return true;
        }
    }
    m_keyword.clear();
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
    if (!skipSpace())
        return false;
    const char* line = m_lines.bytes();
    const int size = m_lines.length();
    int& i = m_pos;
    token->quoted = line[i] == '"';
    if (!token->quoted) {
        // A bare token runs up to a space, a tab or a comment.
        const int start = i;
        while (i < size && line[i] != ' ' && line[i] != '\t' && line[i] != '#')
            ++i;
        token->text = QString::fromUtf8(line + start, i - start);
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
    token->text = decodeQuoted(line + start, qMin(i, size) - start, escaped);
    ++i;
    return true;
}

bool CnfTextStatements::atEnd()
{
    return !skipSpace();
}
