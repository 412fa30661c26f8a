/*
 * Hands each block to the targets in list order and counts it once, after the last one took it.
 */
#include "teedevice.h"

#include "progress.h"

TeeDevice::TeeDevice(const QList<QIODevice*>& targets)
    : m_targets(targets)
{
}

qint64 TeeDevice::writeData(const char* data, qint64 size)
{
    for (QIODevice* target : qAsConst(m_targets)) {
        if (target->write(data, size) != size)
            return -1;
    }
    Progress::addBytes(size);
    return size;
}
