#ifndef KOVRA_TOOL_TEEDEVICE_H
#define KOVRA_TOOL_TEEDEVICE_H

#include "writeonlydevice.h"

#include <QList>

// Writes a document to several devices in turn, so that one pass of the
// writer fills them all; a write fails as soon as one device fails. The
// bytes count towards the progress of the run.
class TeeDevice : public WriteOnlyDevice
{
public:
    // The devices (open for writing) must outlive this one.
    explicit TeeDevice(const QList<QIODevice*>& targets);

protected:
    qint64 writeData(const char* data, qint64 size) override;

private:
    QList<QIODevice*> m_targets;
};

#endif // KOVRA_TOOL_TEEDEVICE_H
