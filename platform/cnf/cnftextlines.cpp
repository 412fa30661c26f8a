/*
 * Cuts the bytes into lines by offset and length, without copying them. next() sets the fields
 * that the accessors and decode() read, so it must have returned true first.
 */
#include "cnftextlines_p.h"

#include <cstring>

CnfTextLines::CnfTextLines(const QByteArray& data)
    : m_data(data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        m_next = 3;
}

CnfTextLines::CnfTextLines(const QByteArray& data, int offset, int number)
    : m_data(data)
    , m_next(offset)
    , m_number(number - 1)
{
}

bool CnfTextLines::next()
{
    const int size = m_data.size();
    // Equality still yields a line: after "a\n" the position is 2, the size, and the empty last
    // line follows.
    if (m_next > size)
        return false;
    m_start = m_next;
    const char* begin = m_data.constData();
    const void* lineBreak = std::memchr(begin + m_start, '\n', size_t(size - m_start));
    const int end = lineBreak ? int(static_cast<const char*>(lineBreak) - begin) : size;
    m_length = end - m_start;
    if (m_length > 0 && begin[m_start + m_length - 1] == '\r')
        --m_length;
    m_next = end + 1;
    ++m_number;
    return true;
}

bool CnfTextLines::decode(QString* text) const
{
    const char* bytes = m_data.constData() + m_start;
    *text = QString::fromUtf8(bytes, m_length);
    if (!text->contains(QChar::ReplacementCharacter))
        return true;
    // A bad byte such as 0xFF comes back as the three bytes of U+FFFD and so differs.
    return text->toUtf8() == QByteArray::fromRawData(bytes, m_length);
}
