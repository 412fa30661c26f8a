#include "embeddingdevice.h"

#include <cstring>

EmbeddingDevice::EmbeddingDevice(QIODevice* target)
    : m_target(target)
{
}

qint64 EmbeddingDevice::writeData(const char* data, qint64 size)
{
    static const char escape[] = "\\u003c";
    const char* run = data;
    const char* const end = data + size;
    while (run < end) {
        const char* less = static_cast<const char*>(std::memchr(run, '<', size_t(end - run)));
        const char* runEnd = less ? less : end;
        if (runEnd > run && m_target->write(run, runEnd - run) != runEnd - run)
            return -1;
        if (!less)
            break;
        if (m_target->write(escape, qint64(sizeof escape - 1)) != qint64(sizeof escape - 1))
            return -1;
        run = less + 1;
    }
    return size;
}
