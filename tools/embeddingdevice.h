#ifndef KOVRA_TOOL_EMBEDDINGDEVICE_H
#define KOVRA_TOOL_EMBEDDINGDEVICE_H

#include "writeonlydevice.h"

// Passes JSON text on to another device as it may stand inside an HTML
// script element: every "<" becomes \u003c. "<" can only occur inside JSON
// strings, where the escape stands for the same character, so the text
// parses to the same value and a string such as "</script>" can never end
// the element early.
class EmbeddingDevice : public WriteOnlyDevice
{
public:
    // `target` (open for writing) must outlive this device.
    explicit EmbeddingDevice(QIODevice* target);

protected:
    qint64 writeData(const char* data, qint64 size) override;

private:
    QIODevice* m_target;
};

#endif // KOVRA_TOOL_EMBEDDINGDEVICE_H
