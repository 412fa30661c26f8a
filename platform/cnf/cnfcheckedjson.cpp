#include "cnfcheckedjson_p.h"

#include "supportjsonscanner.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The first quote or bracket at or after `p`, or `end`. With SSE2, sixteen
// bytes are looked at in one step: a bracket with bit 5 set is '{' or '}'
// for '[' and ']' alike.
const char* nextMark(const char* p, const char* end)
{
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    const __m128i fold = _mm_set1_epi8(0x20);
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i folded = _mm_or_si128(bytes, fold);
        const __m128i marks
            = _mm_or_si128(_mm_cmpeq_epi8(bytes, quote),
                           _mm_or_si128(_mm_cmpeq_epi8(folded, open), _mm_cmpeq_epi8(folded, close)));
        const int mask = _mm_movemask_epi8(marks);
        if (mask != 0)
            return p + __builtin_ctz(unsigned(mask));
        p += 16;
    }
#endif
    while (p < end && *p != '"' && (*p | 0x20) != '{' && (*p | 0x20) != '}')
        ++p;
    return p;
}

} // namespace

const char* CnfCheckedJson::skipSpaceRun(const char* p) const
{
    // An indented file holds long runs of white space.
    return Support::JsonScanner::spaceEnd(p, m_end);
}

const char* CnfCheckedJson::passString(const char* p, bool* plain) const
{
    ++p; // "
    while (p < m_end && *p != '"') {
        const uchar c = uchar(*p);
        if (c == '\\') {
            // An escape never ends a string: its second byte is passed with it.
            *plain = false;
            p += m_end - p >= 2 ? 2 : 1;
            continue;
        }
        if (c == 0 || c >= 0x80)
            *plain = false;
        ++p;
    }
    return p < m_end ? p + 1 : p;
}

bool CnfCheckedJson::plainString(int at, int* first, int* size) const
{
    const char* p = skipSpace(m_begin + at);
    if (p == m_end || *p != '"')
        return false;
    bool plain = true;
    const char* end = passString(p, &plain);
    // A checked string is closed by its quote.
    *first = offset(p + 1);
    *size = int(end - p) - 2;
    return plain && *size >= 0;
}

int CnfCheckedJson::end(int at) const
{
    const char* p = skipSpace(m_begin + at);
    if (p == m_end)
        return offset(p);
    bool plain = true;
    switch (*p) {
    case '"':
        return offset(passString(p, &plain));
    case '{':
    case '[': {
        // Brackets pair up in a checked text, and only strings may hold
        // others.
        int depth = 0;
        for (p = nextMark(p, m_end); p < m_end; p = nextMark(p, m_end)) {
            if (*p == '"') {
                p = passString(p, &plain);
                continue;
            }
            if ((*p | 0x20) == '{')
                ++depth;
            else if (--depth == 0)
                return offset(p + 1);
            ++p;
        }
        return offset(p);
    }
    default:
        // A number or a literal runs up to what ends a value.
        while (p < m_end && *p != ',' && *p != ']' && *p != '}' && *p != ' ' && *p != '\n'
               && *p != '\r' && *p != '\t')
            ++p;
        return offset(p);
    }
}
