#include "embeddingdevice.h"

#include <cstring>

namespace {

const char escape[] = "\\u003c";
const size_t escapeSize = sizeof escape - 1;
// What is collected before it is passed on; room is kept for one escape
// and one escaped pair beyond it.
const size_t chunkSize = size_t(1) << 20;
const size_t bufferSize = chunkSize + 16;

} // namespace

EmbeddingDevice::EmbeddingDevice(QIODevice* target)
    : m_target(target)
    , m_buffer(new char[bufferSize])
{
}

EmbeddingDevice::~EmbeddingDevice() = default;

qint64 EmbeddingDevice::writeData(const char* data, qint64 size)
{
    // Byte by byte into a plain buffer: the document's tokens are short, so
    // copying runs of them would cost more in calls than it saves.
    char* const buffer = m_buffer.get();
    char* out = buffer + m_used;
    const char* at = data;
    const char* const end = data + size;
    if (m_escaped && at < end) {
        // The character after a backslash that ended the last write.
        *out++ = *at++;
        m_escaped = false;
    }
    for (; at < end; ++at) {
        const char c = *at;
        if (c == '<') {
            std::memcpy(out, escape, escapeSize);
            out += escapeSize;
        } else if (m_inString) {
            *out++ = c;
            if (c == '"') {
                m_inString = false;
            } else if (c == '\\') {
                // The escaped character passes as it is, even a quote.
                if (at + 1 < end)
                    *out++ = *++at;
                else
                    m_escaped = true;
            }
        } else if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
            // Whitespace between tokens is left out.
            *out++ = c;
            m_inString = c == '"';
        }
        if (size_t(out - buffer) >= chunkSize) {
            m_used = size_t(out - buffer);
            if (!flushOut())
                return -1;
            out = buffer;
        }
    }
    m_used = size_t(out - buffer);
    return flushOut() ? size : -1;
}

bool EmbeddingDevice::flushOut()
{
    const qint64 used = qint64(m_used);
    m_used = 0;
    return used == 0 || m_target->write(m_buffer.get(), used) == used;
}
