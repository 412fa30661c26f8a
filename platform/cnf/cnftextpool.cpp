#include "cnftextpool_p.h"

namespace {

// A string of its own costs about 40 bytes beyond its characters; above
// this length that is little, and the text is not copied.
const int longText = 64;

} // namespace

CnfTextPool::Ref CnfTextPool::add(const QString& text)
{
    Ref ref;
    ref.length = text.size();
    if (text.size() >= longText) {
        ref.at = -1 - m_long.size();
        m_long.append(text);
    } else {
        if (m_block.isEmpty())
            m_block.reserve(256);
        ref.at = m_block.size();
        m_block.append(text);
    }
    return ref;
}

QString CnfTextPool::text(Ref ref) const
{
    if (ref.length < 0)
        return QString();
    if (ref.at < 0)
        return m_long.at(-1 - ref.at);
    return m_block.mid(ref.at, ref.length);
}
