#ifndef KOVRA_TOOL_EMBEDDINGDEVICE_H
#define KOVRA_TOOL_EMBEDDINGDEVICE_H

#include "writeonlydevice.h"

#include <memory>

// Passes JSON text on to another device as it may stand inside an HTML
// script element: every "<" becomes \u003c. "<" can only occur inside JSON
// strings, where the escape stands for the same character, so the text
// parses to the same value and a string such as "</script>" can never end
// the element early. The whitespace between tokens is left out on the way
// (the indented graph document of a city is two and a half times its
// compact form, and the browser reads and parses every byte of the page);
// strings pass unchanged, so the text still parses to the same value.
class EmbeddingDevice : public WriteOnlyDevice
{
public:
    // `target` (open for writing) must outlive this device.
    explicit EmbeddingDevice(QIODevice* target);
    ~EmbeddingDevice() override;

protected:
    qint64 writeData(const char* data, qint64 size) override;

private:
    // Passes on what is collected; false when the target takes no more.
    bool flushOut();

    QIODevice* m_target;
    std::unique_ptr<char[]> m_buffer;
    size_t m_used = 0;
    // Where the text written so far ends: inside a string, and right after
    // a backslash there.
    bool m_inString = false;
    bool m_escaped = false;
};

#endif // KOVRA_TOOL_EMBEDDINGDEVICE_H
