/*
 * Opens itself when constructed and refuses reads, leaving writeData() to the subclasses.
 */
#include "writeonlydevice.h"

WriteOnlyDevice::WriteOnlyDevice()
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool WriteOnlyDevice::isSequential() const
{
    return true;
}

qint64 WriteOnlyDevice::readData(char*, qint64)
{
    return -1;
}
