#include "cnftexttoken_p.h"

#include <cstring>

namespace {

const char byteOrderMark[] = "\xEF\xBB\xBF";

// Sets `text` to the UTF-8 `bytes`: in place when they are all ASCII.
void setUtf8(QString* text, const char* bytes, int size)
{
    for (int i = 0; i < size; ++i) {
        if (uchar(bytes[i]) >= 0x80) {
            *text = QString::fromUtf8(bytes, size);
            return;
        }
    }
    text->resize(size);
    QChar* out = text->data();
    for (int i = 0; i < size; ++i)
        out[i] = QLatin1Char(bytes[i]);
}

} // namespace

void CnfTextToken::setBare(const char* bytes, int size)
{
    quoted = false;
    setUtf8(&text, bytes, size);
}

void CnfTextToken::setQuoted(const char* bytes, int size, bool escaped)
{
    quoted = true;
    // The decoder drops a byte-order mark that starts its input; inside a
    // line it is a character like any other.
    if (size >= 3 && std::memcmp(bytes, byteOrderMark, 3) == 0) {
        text = QString::fromUtf8(bytes + 3, size - 3);
        text.prepend(QChar(0xFEFF));
    } else {
        setUtf8(&text, bytes, size);
    }
    if (!escaped)
        return;
    QChar* out = text.data();
    const QChar* in = out;
    const QChar* end = in + text.size();
    while (in < end) {
        if (*in == QLatin1Char('\\') && in + 1 < end)
            ++in;
        *out++ = *in++;
    }
    text.resize(int(out - text.constData()));
}
