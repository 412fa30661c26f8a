#ifndef KOVRA_TOOL_WRITEONLYDEVICE_H
#define KOVRA_TOOL_WRITEONLYDEVICE_H

#include <QIODevice>

// The common part of the tool's output devices: sequential, write-only,
// unbuffered (they pass each write on at once), open from the start.
class WriteOnlyDevice : public QIODevice
{
public:
    WriteOnlyDevice();

    bool isSequential() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
};

#endif // KOVRA_TOOL_WRITEONLYDEVICE_H
