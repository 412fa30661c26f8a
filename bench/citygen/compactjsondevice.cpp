/*
 * Copies JSON text byte by byte into a fixed buffer, leaving out whitespace outside strings, and
 * sends the buffer to the target whenever it fills. The position relative to strings and escapes
 * is kept between writes. The last, partly filled buffer leaves through flush() alone, so a caller
 * must end with it.
 */
#include "compactjsondevice.h"

namespace {

// What the target gets at a time.
constexpr int BufferBytes = 4 * 1024 * 1024;

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

} // namespace

CompactJsonDevice::CompactJsonDevice(QIODevice* target)
    : m_target(target)
{
    m_buffer.resize(BufferBytes);
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool CompactJsonDevice::flush()
{
    if (m_used == 0)
        return true;
    const bool ok = m_target->write(m_buffer.constData(), m_used) == m_used;
    m_used = 0;
    if (!ok)
        setErrorString(m_target->errorString());
    return ok;
}

qint64 CompactJsonDevice::readData(char*, qint64)
{
    return -1;
}

qint64 CompactJsonDevice::writeData(const char* data, qint64 size)
{
    char* out = m_buffer.data();
    for (qint64 i = 0; i < size; ++i) {
        const char c = data[i];
        // A backslash covers just the next character, so an escaped quote does not end the string.
        if (m_inString) {
            if (m_escaped)
                m_escaped = false;
            else if (c == '\\')
                m_escaped = true;
            else if (c == '"')
                m_inString = false;
        } else if (isSpace(c)) {
            continue;
        } else if (c == '"') {
            m_inString = true;
        }
        out[m_used++] = c;
        if (m_used == BufferBytes && !flush())
            return -1;
    }
    return size;
}
