#include "supportjsonkeyorder.h"

#include "supportjsonscanner.h"

#include <QChar>

namespace Support {

namespace {

// The UTF-16 code units that the library decodes a name with escapes to.
class Units
{
public:
    Units(const char* p, const char* end)
        : m_p(p)
        , m_end(end)
    {
    }
    bool next(ushort* unit);

private:
    const char* m_p;
    const char* m_end;
    ushort m_low = 0; // the second unit of a pair, still to come
};

bool Units::next(ushort* unit)
{
    if (m_low) {
        *unit = m_low;
        m_low = 0;
        return true;
    }
    if (m_p == m_end)
        return false;
    const uint code = JsonScanner::codeAt(&m_p, m_end);
    // The library's own surrogates, computed in 16 bits: an escaped byte
    // above ASCII (beyond 0xFFFF as a negative char) becomes 0xD7BF and
    // 0xDF00 + the byte.
    if (QChar::requiresSurrogates(code)) {
        *unit = QChar::highSurrogate(code);
        m_low = QChar::lowSurrogate(code);
    } else {
        *unit = ushort(code);
    }
    return true;
}

// The code points of a name with escapes as the library walks its UTF-16
// units when comparing it with UTF-8: a pair of surrogates is one code
// point, a lone surrogate is U+FFFD.
class UnitCodes
{
public:
    UnitCodes(const char* p, const char* end)
        : m_units(p, end)
    {
        m_hasAhead = m_units.next(&m_ahead);
    }
    bool next(uint* code);

private:
    Units m_units;
    ushort m_ahead = 0;
    bool m_hasAhead = false;
};

bool UnitCodes::next(uint* code)
{
    if (!m_hasAhead)
        return false;
    const ushort unit = m_ahead;
    m_hasAhead = m_units.next(&m_ahead);
    if (QChar::isHighSurrogate(unit) && m_hasAhead && QChar::isLowSurrogate(m_ahead)) {
        *code = QChar::surrogateToUcs4(unit, m_ahead);
        m_hasAhead = m_units.next(&m_ahead);
    } else {
        *code = QChar::isSurrogate(unit) ? uint(QChar::ReplacementCharacter) : unit;
    }
    return true;
}

int sign(qint64 value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

int compareBytes(const JsonKeyOrder::Name& a, const JsonKeyOrder::Name& b)
{
    const int common = qMin(a.size, b.size);
    for (int i = 0; i < common; ++i) {
        const uchar x = uchar(a.text[i]);
        const uchar y = uchar(b.text[i]);
        if (x != y)
            return x < y ? -1 : 1;
        // The library compares C strings here: a shared NUL ends the
        // comparison of the bytes, and the lengths decide.
        if (x == 0)
            break;
    }
    return sign(qint64(a.size) - b.size);
}

int compareUnits(const JsonKeyOrder::Name& a, const JsonKeyOrder::Name& b)
{
    Units x(a.text, a.text + a.size);
    Units y(b.text, b.text + b.size);
    ushort ux = 0;
    ushort uy = 0;
    for (;;) {
        const bool hasX = x.next(&ux);
        const bool hasY = y.next(&uy);
        if (!hasX || !hasY)
            return int(hasX) - int(hasY);
        if (ux != uy)
            return ux < uy ? -1 : 1;
    }
}

// A name without escapes against one with escapes.
int compareMixed(const JsonKeyOrder::Name& plain, const JsonKeyOrder::Name& escaped)
{
    const char* p = plain.text;
    const char* end = plain.text + plain.size;
    UnitCodes codes(escaped.text, escaped.text + escaped.size);
    uint code = 0;
    for (;;) {
        const bool hasX = p < end;
        const bool hasY = codes.next(&code);
        if (!hasX || !hasY)
            return int(hasX) - int(hasY);
        const uint x = JsonScanner::codeAt(&p, end);
        if (x != code)
            return x < code ? -1 : 1;
    }
}

} // namespace

int JsonKeyOrder::compare(const Name& a, const Name& b)
{
    if (!a.escaped && !b.escaped)
        return compareBytes(a, b);
    if (a.escaped && b.escaped)
        return compareUnits(a, b);
    return a.escaped ? -compareMixed(b, a) : compareMixed(a, b);
}

} // namespace Support
