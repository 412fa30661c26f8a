#include "supportjsonscanner.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Support {

namespace {

bool isDigit(const char* p, const char* end)
{
    return p < end && *p >= '0' && *p <= '9';
}

bool startsWithByteOrderMark(const char* p, const char* end)
{
    return end - p >= 3 && uchar(p[0]) == 0xEF && uchar(p[1]) == 0xBB && uchar(p[2]) == 0xBF;
}

// The code points of a string, escapes decoded as the library decodes
// them: a \u escape gives one UTF-16 unit (a lone surrogate stays one), an
// unknown escape the byte after the backslash.
class CodePoints
{
public:
    CodePoints(const char* p, const char* end)
        : m_p(p)
        , m_end(end)
    {
    }
    bool next(uint* code);

private:
    const char* m_p;
    const char* m_end;
};

bool CodePoints::next(uint* code)
{
    if (m_p == m_end)
        return false;
    *code = JsonScanner::codeAt(&m_p, m_end);
    return true;
}

} // namespace

int JsonScanner::hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

uint JsonScanner::codeAt(const char** at, const char* end)
{
    const char* p = *at;
    const uchar c = uchar(*p);
    if (c == '\\' && end - p >= 2) {
        const uchar escape = uchar(p[1]);
        *at = p + 2;
        switch (escape) {
        case 'b': return 0x8;
        case 'f': return 0xc;
        case 'n': return 0xa;
        case 'r': return 0xd;
        case 't': return 0x9;
        case 'u': {
            uint code = 0;
            for (p += 2; p < end && p < *at + 4; ++p)
                code = code * 16 + uint(qMax(0, hexValue(*p)));
            *at = p;
            return code;
        }
        default:
            // The library takes the byte as a char, which is signed here.
            return escape < 0x80 ? escape : 0xFFFFFF00u | escape;
        }
    }
    if (c < 0x80) {
        *at = p + 1;
        return c;
    }
    const int length = utf8SequenceLength(reinterpret_cast<const uchar*>(p), reinterpret_cast<const uchar*>(end));
    // Only well-formed sequences were let through; a byte that is none
    // stands for itself rather than being read past the end.
    if (length == 0) {
        *at = p + 1;
        return c;
    }
    uint code = c & (0x7Fu >> length);
    for (int i = 1; i < length; ++i)
        code = code << 6 | (uchar(p[i]) & 0x3Fu);
    *at = p + length;
    return code;
}

bool JsonScanner::sortLikeLibrary(quint32* members, int count, int* kept)
{
    if (count <= 16)
        return false;
    std::sort(members, members + count,
              [](quint32 a, quint32 b) { return (a >> KeepRankShift) < (b >> KeepRankShift); });
    for (int i = 0; i < count; ++i)
        kept[members[i] >> KeepRankShift] = int(members[i] & ((quint32(1) << KeepRankShift) - 1));
    return true;
}

int JsonScanner::utf8SequenceLength(const uchar* p, const uchar* end)
{
    const uchar lead = p[0];
    int length = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (end - p < length || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    }
    return length;
}

JsonScanner::JsonScanner(const QByteArray& text)
    : m_begin(text.constData())
    , m_p(m_begin)
    , m_end(m_begin + text.size())
{
}

bool JsonScanner::refuse()
{
    if (m_refusedAt < 0)
        m_refusedAt = position();
    return false;
}

bool JsonScanner::start(Kind* kind)
{
    if (startsWithByteOrderMark(m_p, m_end))
        m_p += 3;
    skipSpace();
    if (m_p == m_end || (*m_p != '{' && *m_p != '['))
        return refuse();
    *kind = *m_p == '{' ? Object : Array;
    return true;
}

bool JsonScanner::atEnd()
{
    skipSpace();
    return m_p == m_end || refuse();
}

JsonScanner::Kind JsonScanner::kind()
{
    skipSpace();
    if (m_p == m_end)
        return Null;
    switch (*m_p) {
    case '{': return Object;
    case '[': return Array;
    case '"': return String;
    case 't': return True;
    case 'f': return False;
    case 'n': return Null;
    default: return Number;
    }
}

bool JsonScanner::skip(int level)
{
    skipSpace();
    if (m_p == m_end)
        return refuse();
    switch (*m_p) {
    case '{':
        return members(level, [](int, const Key&, int) { return true; });
    case '[':
        return items(level, [](int, int) { return true; });
    case '"':
        return string(nullptr);
    case 't':
        return literal("true", 4);
    case 'f':
        return literal("false", 5);
    case 'n':
        return literal("null", 4);
    default: {
        double unused = 0;
        return numberText(&unused);
    }
    }
}

bool JsonScanner::number(double* out)
{
    skipSpace();
    return numberText(out);
}

const char* JsonScanner::spaceEnd(const char* p, const char* end)
{
#ifdef __SSE2__
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i tab = _mm_set1_epi8('\t');
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i white
            = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, space), _mm_cmpeq_epi8(bytes, lineFeed)),
                           _mm_or_si128(_mm_cmpeq_epi8(bytes, carriageReturn), _mm_cmpeq_epi8(bytes, tab)));
        const unsigned other = ~unsigned(_mm_movemask_epi8(white)) & 0xFFFFu;
        if (other != 0)
            return p + __builtin_ctz(other);
        p += 16;
    }
#endif
    while (p < end && isSpace(*p))
        ++p;
    return p;
}

bool JsonScanner::separator(char close, bool* more)
{
    skipSpace();
    if (m_p < m_end && *m_p == close) {
        ++m_p;
        *more = false;
        return true;
    }
    if (m_p == m_end || *m_p != ',')
        return refuse();
    ++m_p;
    skipSpace();
    *more = true;
    return true;
}

bool JsonScanner::literal(const char* text, int length)
{
    if (m_end - m_p < length || std::memcmp(m_p, text, size_t(length)) != 0)
        return refuse();
    m_p += length;
    return true;
}

bool JsonScanner::string(Key* key)
{
    ++m_p; // "
    const char* start = m_p;
    // The library drops a byte-order mark at the start of a string, so
    // such a key may equal another one.
    const bool byteOrderMark = startsWithByteOrderMark(m_p, m_end);
    bool odd = byteOrderMark;
    bool oddText = false;
    bool escaped = false;
    bool supplementary = false;
    while (m_p < m_end) {
        const uchar c = uchar(*m_p);
        if (c == '"') {
            if (key) {
                key->first = int(start - m_begin);
                key->size = int(m_p - start);
                key->escaped = escaped;
                // A string with escapes is kept in UTF-16, whose order
                // differs from that of code points beyond the BMP.
                key->odd = odd || (escaped && supplementary);
                // A string with escapes is decoded without dropping a
                // leading byte-order mark.
                key->oddText = oddText || (escaped && byteOrderMark);
            }
            ++m_p;
            return true;
        }
        // The library takes control characters as they are; it compares
        // a key only up to a NUL.
        if (c == 0)
            odd = true;
        if (c == '\\') {
            escaped = true;
            if (!escape(&odd, &oddText))
                return false;
            continue;
        }
        if (c >= 0x80) {
            const int length = utf8SequenceLength(reinterpret_cast<const uchar*>(m_p),
                                                  reinterpret_cast<const uchar*>(m_end));
            if (!length)
                return refuse();
            supplementary = supplementary || length == 4;
            m_p += length;
            continue;
        }
        ++m_p;
    }
    return refuse();
}

bool JsonScanner::escape(bool* odd, bool* oddText)
{
    if (m_end - m_p < 2)
        return refuse();
    const char escape = m_p[1];
    m_p += 2;
    // The library takes an unknown escape for the byte after the
    // backslash, whatever it is; a NUL or a byte of a UTF-8 sequence makes
    // a key that only the library can order, and a byte above ASCII a
    // character that only it can decode.
    if (escape != 'u') {
        if (escape == 0 || uchar(escape) >= 0x80) {
            *odd = true;
            *oddText = true;
        }
        return true;
    }
    if (m_end - m_p < 4)
        return refuse();
    int code = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hexValue(m_p[i]);
        if (digit < 0)
            return refuse();
        code = code * 16 + digit;
    }
    m_p += 4;
    // The library keeps lone surrogates and compares keys only up to a NUL.
    if (code == 0 || (code >= 0xD800 && code <= 0xDFFF))
        *odd = true;
    return true;
}

bool JsonScanner::numberText(double* out)
{
    // The span the library takes for a number: a sign, the whole part (a
    // zero stands alone), a fraction and an exponent, where the library
    // lets every part but one digit be missing (".5", "1.").
    const char* start = m_p;
    const char* p = m_p;
    const bool negative = p < m_end && *p == '-';
    if (negative)
        ++p;
    const char* whole = p;
    if (p < m_end && *p == '0') {
        ++p;
    } else {
        while (isDigit(p, m_end))
            ++p;
    }
    const char* wholeEnd = p;
    if (p < m_end && *p == '.') {
        ++p;
        while (isDigit(p, m_end))
            ++p;
    }
    if (p < m_end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < m_end && (*p == '+' || *p == '-'))
            ++p;
        while (isDigit(p, m_end))
            ++p;
    }
    // A number must end where a value ends.
    if (p == start
        || (p < m_end && *p != ',' && *p != ']' && *p != '}' && *p != ' ' && *p != '\n' && *p != '\r'
            && *p != '\t'))
        return refuse();

    // Like the library: a whole number that fits a 64-bit integer is read
    // as one (so -0 is 0), anything else as a double.
    if (wholeEnd == p && wholeEnd > whole) {
        quint64 magnitude = 0;
        bool fits = true;
        for (const char* d = whole; d < wholeEnd && fits; ++d) {
            const quint64 digit = quint64(*d - '0');
            fits = magnitude <= (std::numeric_limits<quint64>::max() - digit) / 10;
            magnitude = magnitude * 10 + digit;
        }
        const quint64 limit = negative ? quint64(1) << 63 : (quint64(1) << 63) - 1;
        if (fits && magnitude <= limit) {
            // The negation is done unsigned: -2^63 has no positive int64.
            *out = negative ? -double(magnitude) : double(magnitude);
            m_p = p;
            return true;
        }
    }
    double result = 0;
    const std::from_chars_result parsed = std::from_chars(start, p, result);
    if (parsed.ec != std::errc() || parsed.ptr != p || !std::isfinite(result))
        return refuse();
    // The library reads "-0.0" as 0, too.
    *out = result == 0 ? 0 : result;
    m_p = p;
    return true;
}

bool JsonScanner::text(QString* out)
{
    skipSpace();
    Key text;
    if (m_p == m_end || *m_p != '"' || !string(&text))
        return refuse();
    *out = textOf(text);
    return true;
}

QString JsonScanner::textOf(const Key& text) const
{
    const char* p = m_begin + text.first;
    // Like the library, which also drops a leading byte-order mark here.
    if (!text.escaped)
        return QString::fromUtf8(p, text.size);
    if (text.oddText)
        return QJsonDocument::fromJson("[\"" + keyText(text) + "\"]").array().at(0).toString();
    return textStart(text, text.size);
}

QString JsonScanner::textStart(const Key& text, int limit) const
{
    const char* p = m_begin + text.first;
    const char* end = p + text.size;
    // The library's decoding of a string with escapes: each escape and each
    // UTF-8 sequence one character.
    QString out;
    out.reserve(qMin(text.size, limit + 1));
    CodePoints codes(p, end);
    uint code = 0;
    while (out.size() < limit && codes.next(&code)) {
        if (QChar::requiresSurrogates(code)) {
            out += QChar(QChar::highSurrogate(code));
            out += QChar(QChar::lowSurrogate(code));
        } else {
            out += QChar(code);
        }
    }
    return out;
}

QByteArray JsonScanner::keyBytes(const Key& key) const
{
    const QByteArray raw = keyText(key);
    if (!key.escaped)
        return raw;
    // Rare enough to leave the escapes to the library, which decodes a key
    // that is not odd to the same UTF-8.
    return QJsonDocument::fromJson("[\"" + raw + "\"]").array().at(0).toString().toUtf8();
}

bool JsonScanner::keyIs(const Key& key, const char* name) const
{
    const int length = int(std::strlen(name));
    if (!key.escaped)
        return key.size == length && std::memcmp(m_begin + key.first, name, size_t(length)) == 0;
    CodePoints codes(m_begin + key.first, m_begin + key.first + key.size);
    uint code = 0;
    for (int i = 0; i < length; ++i) {
        if (!codes.next(&code) || code != uchar(name[i]))
            return false;
    }
    return !codes.next(&code);
}

void JsonScanner::blank(const char* from, const char* to, Hole hole)
{
    char* out = m_blank->data();
    const auto spaces = [out](qsizetype i, qsizetype end) {
        for (; i < end; ++i) {
            if (out[i] != '\n')
                out[i] = ' ';
        }
    };
    if (!hole.from || hole.from < from || hole.to > to) {
        spaces(from - m_begin, to - m_begin);
        return;
    }
    spaces(from - m_begin, hole.from - m_begin);
    spaces(hole.to - m_begin, to - m_begin);
}

} // namespace Support
