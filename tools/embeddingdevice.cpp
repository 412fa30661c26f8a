#include "embeddingdevice.h"

#include <QByteArray>

EmbeddingDevice::EmbeddingDevice(QIODevice* target)
    : m_target(target)
{
}

qint64 EmbeddingDevice::writeData(const char* data, qint64 size)
{
    static const char escape[] = "\\u003c";
    QByteArray out;
    out.reserve(int(qMin<qint64>(size, 1 << 20)));
    for (qint64 i = 0; i < size; ++i) {
        const char c = data[i];
        if (m_inString) {
            if (m_escaped)
                m_escaped = false;
            else if (c == '\\')
                m_escaped = true;
            else if (c == '"')
                m_inString = false;
        } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            continue;
        } else if (c == '"') {
            m_inString = true;
        }
        if (c == '<')
            out.append(escape, int(sizeof escape - 1));
        else
            out.append(c);
        if (out.size() >= (1 << 20)) {
            if (m_target->write(out) != out.size())
                return -1;
            out.clear();
        }
    }
    if (!out.isEmpty() && m_target->write(out) != out.size())
        return -1;
    return size;
}
