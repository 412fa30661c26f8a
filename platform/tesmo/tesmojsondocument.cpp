#include "tesmojsondocument_p.h"

#include "tesmojsonlog_p.h"

#include "supportjsonscanner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVarLengthArray>
#include <QtAlgorithms>
#include <QtEndian>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>


namespace Tesmo {

namespace {

// Deeper documents are left to the library, which has its own limit.
constexpr int MaxDepth = 256;
// So are documents of more values than a block of records can number
// (its indices are 32 bits), and containers of more items than the
// parser keeps on its stack at once.
constexpr qint64 MaxRecords = qint64(std::numeric_limits<quint32>::max());
constexpr qint64 MaxStack = 100000000;

bool keyLess(const JsonDocument* document, const JsonRecord& a, const JsonRecord& b)
{
    const quint32 aSize = document->sizeOf(a);
    const quint32 bSize = document->sizeOf(b);
    // Most neighbouring keys differ in their first byte.
    if (aSize && bSize) {
        const uchar aFirst = uchar(*document->stringBytes(a));
        const uchar bFirst = uchar(*document->stringBytes(b));
        if (aFirst != bFirst)
            return aFirst < bFirst;
    }
    const int order = std::memcmp(document->stringBytes(a), document->stringBytes(b),
                                  size_t(qMin(aSize, bSize)));
    return order < 0 || (order == 0 && aSize < bSize);
}

bool keyEqual(const JsonDocument* document, const JsonRecord& a, const JsonRecord& b)
{
    const quint32 size = document->sizeOf(a);
    return size == document->sizeOf(b)
            && std::memcmp(document->stringBytes(a), document->stringBytes(b), size_t(size)) == 0;
}

// How many of the eight characters in `chunk` (the first in its lowest
// byte) are digits before the first that is not. A byte is a digit
// when its high nibble is 3 and adding 6 keeps it so; a carry out of a
// byte that is not a digit only spoils the bytes after it.
inline int leadingDigits(quint64 chunk)
{
    const quint64 high = chunk & 0xF0F0F0F0F0F0F0F0ull;
    const quint64 bumped = (chunk + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull;
    const quint64 other = (high ^ 0x3030303030303030ull) | (bumped ^ 0x3030303030303030ull);
    return other ? int(qCountTrailingZeroBits(other) / 8) : 8;
}

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
// The high bit of each byte of `chunk` that is a quote, a backslash, a
// control character or not ASCII. A byte that is not marked is none of
// them, and the lowest marked byte always is one: a borrow that marks a
// byte wrongly comes only from a marked byte below it.
inline quint64 specialStringBytes(quint64 chunk)
{
    constexpr quint64 ones = 0x0101010101010101ull;
    constexpr quint64 high = 0x8080808080808080ull;
    const quint64 quote = chunk ^ (ones * '"');
    const quint64 backslash = chunk ^ (ones * '\\');
    return (((quote - ones) & ~quote) | ((backslash - ones) & ~backslash)
            | ((chunk - ones * 0x20) & ~chunk) | chunk) & high;
}

// The value of the eight decimal digits in `chunk`, the first in its
// lowest byte, each byte holding a digit's value (its character less '0'):
// pairs, then quadruples, then the whole, in three multiplications.
inline quint64 eightDigits(quint64 chunk)
{
    chunk = (chunk * 10 + (chunk >> 8)) & 0x00FF00FF00FF00FFull;
    chunk = (chunk * 100 + (chunk >> 16)) & 0x0000FFFF0000FFFFull;
    return (chunk * 10000 + (chunk >> 32)) & 0xFFFFFFFFull;
}

// The value of the first `digits` (one to eight) characters of `chunk`,
// which are digits. They are shifted to the top of the word, so that the
// bytes below them are leading zeros.
inline quint64 leadingDigitsValue(quint64 chunk, int digits)
{
    const int shift = 8 * (8 - digits);
    return eightDigits((chunk << shift) - (0x3030303030303030ull << shift));
}

// How many of the eight characters of `chunk` are digits before the first
// that is not, as leadingDigits() counts them; `*nonZero` becomes nonzero
// when one of those digits is not '0'.
inline int fractionDigits(quint64 chunk, uint* nonZero)
{
    const int digits = leadingDigits(chunk);
    const quint64 mask = digits == 8 ? ~quint64(0) : (quint64(1) << (8 * digits)) - 1;
    // A digit's byte minus '0' is its value.
    *nonZero |= uint(((chunk ^ 0x3030303030303030ull) & mask) != 0);
    return digits;
}
#endif

// The significant digits of a decimal of `wholeDigits` digits before its
// point and the fraction [fraction, end) after it, as the readers count
// them: a whole part of 0 (`wholeIsZero`) and the zeros that open the
// fraction are no significant digits.
inline qint64 significantDigits(qint64 wholeDigits, bool wholeIsZero, const char* fraction, const char* end)
{
    if (!wholeIsZero)
        return wholeDigits + (end - fraction);
    while (fraction < end && *fraction == '0')
        ++fraction;
    return end - fraction;
}

// Where at least eight characters remain from `p` on, which begin with a
// digit: the value of the digits (one to eight) that open them into
// `*value`, and where they end. Elsewhere `p` itself.
inline const char* leadingValue(const char* p, const char* end, quint64* value)
{
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    if (end - p < 8)
        return p;
    quint64 chunk;
    std::memcpy(&chunk, p, sizeof chunk);
    const int digits = leadingDigits(chunk);
    *value = leadingDigitsValue(chunk, digits);
    return p + digits;
#else
    Q_UNUSED(end);
    Q_UNUSED(value);
    return p;
#endif
}

} // namespace

int JsonDocument::hexValue(char c)
{
    return Support::JsonScanner::hexValue(c);
}

int JsonDocument::utf8SequenceLength(const uchar* p, const uchar* end)
{
    return Support::JsonScanner::utf8SequenceLength(p, end);
}

// A recursive-descent parser for plain JSON. Each value is parsed onto a
// stack; when an array or object closes, its items move from the stack into
// one contiguous block of the document, so that every container's values
// lie side by side. Every function returns false as soon as the text is not
// plain JSON; the document then asks the library.
class JsonDocument::Parser
{
public:
    explicit Parser(JsonDocument* document)
        : m_document(document)
        , m_begin(document->m_text.constData())
        , m_p(m_begin)
        , m_end(m_begin + document->m_text.size())
    {
        m_stack.resize(1024);
    }

    bool run(JsonRecord* root)
    {
        // A byte-order mark before the text, as some editors on Windows
        // save it; the library skips it as well.
        if (m_end - m_p >= 3 && uchar(m_p[0]) == 0xEF && uchar(m_p[1]) == 0xBB && uchar(m_p[2]) == 0xBF)
            m_p += 3;
        skipSpace();
        if (m_p == m_end || *m_p != '{')
            return fail("the text is not an object");
        if (!value(0))
            return false;
        skipSpace();
        if (m_p != m_end)
            return fail("text after the object");
        *root = m_stack[m_size - 1];
        return true;
    }

    // Where and why the text left plain JSON, for the debug line.
    qsizetype failureOffset() const { return m_failedAt - m_begin; }
    const char* failure() const { return m_failure; }

private:
    bool fail(const char* reason)
    {
        if (!m_failure) {
            m_failure = reason;
            m_failedAt = m_p;
        }
        return false;
    }

    // The same where the text has been read up to `p`.
    bool failAt(const char* p, const char* reason)
    {
        m_p = p;
        return fail(reason);
    }

    void skipSpace()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }

    void push(const JsonRecord& record)
    {
        if (Q_UNLIKELY(m_size == m_stack.size()))
            m_stack.resize(2 * m_size);
        m_stack[m_size++] = record;
    }

    bool literal(const char* text, int length, JsonRecord::Kind kind)
    {
        if (m_end - m_p < length || std::memcmp(m_p, text, size_t(length)) != 0)
            return fail("not a value");
        m_p += length;
        push(JsonRecord::make(kind));
        return true;
    }

    bool value(int depth)
    {
        if (m_p == m_end)
            return fail("the text ends inside a value");
        if (!room(2))
            return fail("more values than one block holds");
        if ((*m_p == '{' || *m_p == '[') && depth >= MaxDepth)
            return fail("nested too deeply");
        switch (*m_p) {
        case '{':
            return object(depth + 1);
        case '[':
            return array(depth + 1);
        case '"':
            return string();
        case 't':
            return literal("true", 4, JsonRecord::True);
        case 'f':
            return literal("false", 5, JsonRecord::False);
        case 'n':
            return literal("null", 4, JsonRecord::Null);
        default:
            return number();
        }
    }

    // Moves the records from `base` to the top of the stack into a block.
    // False when the document would hold too many values.
    bool room(int count) const
    {
        // Every value on the stack moves into a block later.
        return qint64(m_size) + count < MaxStack
                && qint64(m_size) + qint64(m_document->m_records.size()) + count < MaxRecords;
    }

    quint32 moveToBlock(int base)
    {
        std::vector<JsonRecord>& records = m_document->m_records;
        const size_t first = records.size();
        records.insert(records.end(), m_stack.begin() + base, m_stack.begin() + qptrdiff(m_size));
        m_size = size_t(base);
        return quint32(first);
    }

    bool array(int depth)
    {
        ++m_p; // [
        const int base = int(m_size);
        skipSpace();
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
        } else {
            for (;;) {
                // Numbers, most of the items, go straight to their reader.
                if (!(m_end - m_p >= PlainReach && room(2) && plainNumber()) && !value(depth))
                    return false;
                skipSpace();
                if (m_p == m_end || (*m_p != ']' && *m_p != ','))
                    return fail("no comma or end of array after an item");
                if (*m_p == ']') {
                    ++m_p;
                    break;
                }
                ++m_p;
                skipSpace();
            }
        }
        const quint32 size = quint32(m_size - size_t(base));
        const quint32 first = moveToBlock(base);
        push(m_document->spanRecord(JsonRecord::Array, JsonRecord::InText, size, first));
        return true;
    }

    bool object(int depth)
    {
        ++m_p; // {
        const int base = int(m_size);
        skipSpace();
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
        } else {
            for (;;) {
                if (m_p == m_end || *m_p != '"')
                    return fail("no key where a member begins");
                if (!string())
                    return false;
                if (hasNul(m_stack[m_size - 1]))
                    return fail("a key with a NUL character");
                skipSpace();
                if (m_p == m_end || *m_p != ':')
                    return fail("no colon after a key");
                ++m_p;
                skipSpace();
                if (!value(depth))
                    return false;
                skipSpace();
                if (m_p == m_end || (*m_p != '}' && *m_p != ','))
                    return fail("no comma or end of object after a member");
                if (*m_p == '}') {
                    ++m_p;
                    break;
                }
                ++m_p;
                skipSpace();
            }
        }
        if (!sortMembers(base))
            return false;
        ++m_document->m_objectCount;
        const quint32 size = quint32((m_size - size_t(base)) / 2);
        const quint32 first = moveToBlock(base);
        push(m_document->spanRecord(JsonRecord::Object, JsonRecord::InText, size, first));
        return true;
    }

    // A key with a NUL character, which the library compares only up to
    // the NUL.
    bool hasNul(const JsonRecord& key) const
    {
        return key.storage() == JsonRecord::Decoded
                && std::memchr(m_document->stringBytes(key), 0, m_document->sizeOf(key)) != nullptr;
    }

    // Members in ascending byte order of their keys, as the library keeps
    // them. An object that gives a key twice is the library's: which of the
    // members it keeps depends on the size of the object.
    bool sortMembers(int base)
    {
        const int count = int(m_size - size_t(base)) / 2;
        const JsonRecord* pairs = m_stack.data() + base;
        bool sorted = true;
        for (int i = 1; i < count && sorted; ++i) {
            const JsonRecord& before = pairs[2 * (i - 1)];
            const JsonRecord& after = pairs[2 * i];
            // Keys in the text whose first bytes differ, as most neighbours'
            // do, are ordered by those bytes.
            if (before.storage() == JsonRecord::InText && after.storage() == JsonRecord::InText
                && before.ownSize() - 1 < JsonRecord::Spilled - 1
                && after.ownSize() - 1 < JsonRecord::Spilled - 1) {
                const uchar first = uchar(m_begin[before.first]);
                const uchar next = uchar(m_begin[after.first]);
                if (first != next) {
                    sorted = first < next;
                    continue;
                }
            }
            sorted = keyLess(m_document, before, after);
        }
        if (sorted)
            return true;

        QVarLengthArray<int, 32> order(count);
        for (int i = 0; i < count; ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [this, pairs](int a, int b) {
            return keyLess(m_document, pairs[2 * a], pairs[2 * b]);
        });
        QVarLengthArray<JsonRecord, 64> members;
        for (int k = 0; k < count; ++k) {
            const int i = order[k];
            if (k + 1 < count && keyEqual(m_document, pairs[2 * i], pairs[2 * order[k + 1]]))
                return fail("a key given twice in one object");
            members.append(pairs[2 * i]);
            members.append(pairs[2 * i + 1]);
        }
        m_size = size_t(base);
        for (const JsonRecord& member : members)
            push(member);
        return true;
    }

    bool string()
    {
        ++m_p; // "
        // The library drops a byte-order mark at the start of a string.
        if (m_end - m_p >= 3 && uchar(m_p[0]) == 0xEF && uchar(m_p[1]) == 0xBB && uchar(m_p[2]) == 0xBF)
            return fail("a string that begins with a byte-order mark");
        // Through a local pointer, as number() reads.
        const char* const start = m_p;
        const char* p = m_p;
        const char* const end = m_end;
        while (p < end) {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
            // Eight characters at a time up to the first that ends the
            // string or needs a look of its own.
            if (end - p >= 8) {
                quint64 chunk;
                std::memcpy(&chunk, p, sizeof chunk);
                const quint64 special = specialStringBytes(chunk);
                if (!special) {
                    p += 8;
                    continue;
                }
                p += qCountTrailingZeroBits(special) / 8;
            }
#endif
            const uchar c = uchar(*p);
            if (c == '"') {
                push(m_document->spanRecord(JsonRecord::String, JsonRecord::InText,
                                            quint32(p - start), quint32(start - m_begin)));
                m_p = p + 1;
                return true;
            }
            if (c < 0x20)
                return failAt(p, "a control character inside a string");
            if (c == '\\') {
                m_p = p;
                return decodedString(start);
            }
            if (c >= 0x80) {
                const int length = utf8SequenceLength(reinterpret_cast<const uchar*>(p),
                                                      reinterpret_cast<const uchar*>(end));
                if (!length)
                    return failAt(p, "a string that is not UTF-8");
                p += length;
                continue;
            }
            ++p;
        }
        return failAt(p, "the text ends inside a string");
    }

    // A string with escapes, from `start` on, decoded into the document's
    // decoded text.
    bool decodedString(const char* start)
    {
        QByteArray& decoded = m_document->m_decoded;
        const int first = decoded.size();
        decoded.append(start, int(m_p - start));
        while (m_p < m_end) {
            const uchar c = uchar(*m_p);
            if (c == '"') {
                push(m_document->spanRecord(JsonRecord::String, JsonRecord::Decoded,
                                            quint32(decoded.size() - first), quint32(first)));
                ++m_p;
                return true;
            }
            if (c < 0x20)
                return fail("a control character inside a string");
            if (c >= 0x80) {
                const int length = utf8SequenceLength(reinterpret_cast<const uchar*>(m_p),
                                                      reinterpret_cast<const uchar*>(m_end));
                if (!length)
                    return fail("a string that is not UTF-8");
                decoded.append(m_p, length);
                m_p += length;
                continue;
            }
            if (c != '\\') {
                decoded.append(char(c));
                ++m_p;
                continue;
            }
            if (m_end - m_p < 2)
                return fail("the text ends inside a string");
            const char escape = m_p[1];
            m_p += 2;
            switch (escape) {
            case '"': decoded.append('"'); break;
            case '\\': decoded.append('\\'); break;
            case '/': decoded.append('/'); break;
            case 'b': decoded.append('\b'); break;
            case 'f': decoded.append('\f'); break;
            case 'n': decoded.append('\n'); break;
            case 'r': decoded.append('\r'); break;
            case 't': decoded.append('\t'); break;
            case 'u': {
                if (m_end - m_p < 4)
                    return fail("the text ends inside a string");
                int code = 0;
                for (int i = 0; i < 4; ++i) {
                    const int digit = hexValue(m_p[i]);
                    if (digit < 0)
                        return fail("a \\u escape without four hex digits");
                    code = code * 16 + digit;
                }
                m_p += 4;
                // Surrogates, paired or not, are the library's business.
                if (code >= 0xD800 && code <= 0xDFFF)
                    return fail("a surrogate escape");
                if (code < 0x80) {
                    decoded.append(char(code));
                } else if (code < 0x800) {
                    decoded.append(char(0xC0 | (code >> 6)));
                    decoded.append(char(0x80 | (code & 0x3F)));
                } else {
                    decoded.append(char(0xE0 | (code >> 12)));
                    decoded.append(char(0x80 | ((code >> 6) & 0x3F)));
                    decoded.append(char(0x80 | (code & 0x3F)));
                }
                break;
            }
            default:
                return fail("an unknown escape");
            }
        }
        return fail("the text ends inside a string");
    }

    static bool isDigit(char c) { return uchar(c - '0') <= 9; }


    // The forms of nearly every number of a network file, where at least
    // PlainReach characters remain, so that no step needs to look for the
    // end of the text: an optional minus, a whole part of up to 15 digits
    // and, for a decimal, up to 23 digits after the point that are not all
    // zeros, followed by a comma or a closing bracket. The record is the one
    // number() makes below; anything else is left to it (false, nothing
    // read).
    static constexpr qptrdiff PlainReach = 48;
    bool plainNumber()
    {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        static constexpr quint64 scales[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
        const char* const start = m_p;
        const bool negative = *start == '-';
        const char* const wholeBegin = start + (negative ? 1 : 0);
        quint64 chunk;
        std::memcpy(&chunk, wholeBegin, sizeof chunk);
        int digits = leadingDigits(chunk);
        // A whole part that opens with 0 is that digit alone.
        if (digits == 0 || (*wholeBegin == '0' && digits > 1))
            return false;
        quint64 magnitude = leadingDigitsValue(chunk, digits);
        const char* p = wholeBegin + digits;
        if (digits == 8) {
            std::memcpy(&chunk, p, sizeof chunk);
            const int more = leadingDigits(chunk);
            if (more == 8)
                return false;
            if (more > 0) {
                magnitude = magnitude * scales[more] + leadingDigitsValue(chunk, more);
                p += more;
                digits += more;
            }
        }
        if (*p == ',' || *p == ']' || *p == '}') {
            if (magnitude > 0x7fffffffu)
                return false;
            // Two's complement of a 32-bit value, as number() holds it.
            const quint32 bits = negative ? quint32(0) - quint32(magnitude) : quint32(magnitude);
            push(JsonRecord::make(JsonRecord::Integer, JsonRecord::InText, 0, bits));
            m_p = p;
            return true;
        }
        if (*p != '.')
            return false;
        const char* const fractionBegin = p + 1;
        p = fractionBegin;
        uint nonZero = 0;
        for (int chunks = 0;; ++chunks) {
            if (chunks == 3)
                return false;
            std::memcpy(&chunk, p, sizeof chunk);
            const int fraction = fractionDigits(chunk, &nonZero);
            p += fraction;
            if (fraction < 8)
                break;
        }
        const qint64 fractionCount = p - fractionBegin;
        if (fractionCount == 0 || !nonZero || (*p != ',' && *p != ']' && *p != '}'))
            return false;
        const qint64 significant = significantDigits(digits, magnitude == 0, fractionBegin, p);
        const bool exact = significant <= 19 && fractionCount <= 22;
        push(JsonRecord::make(JsonRecord::Number, exact ? JsonRecord::InText : JsonRecord::Wide,
                              quint32(p - start), quint32(start - m_begin)));
        m_p = p;
        return true;
#else
        return false;
#endif
    }

    // The text is read through a local pointer, which the compiler keeps in
    // a register (a store through a char pointer could change a member).
    bool number()
    {
        if (m_end - m_p >= PlainReach && plainNumber())
            return true;
        const char* p = m_p;
        const char* const end = m_end;
        const char* start = p;
        bool negative = false;
        if (p < end && *p == '-') {
            negative = true;
            ++p;
        }
        if (p == end || *p < '0' || *p > '9')
            return failAt(p, "not a value");
        quint64 magnitude = 0;
        bool fits = true;
        const char* const wholeBegin = p;
        if (*p == '0') {
            ++p;
        } else {
            // Up to the first eight digits at once (ids have seven to nine).
            p = leadingValue(p, end, &magnitude);
            // 19 digits cannot overflow 64 bits; a longer run wraps here
            // (unsigned) and is read again digit by digit.
            while (p < end && isDigit(*p))
                magnitude = magnitude * 10 + quint64(*p++ - '0');
            if (p - wholeBegin > 19) {
                magnitude = 0;
                for (const char* q = wholeBegin; q < p; ++q) {
                    const quint64 digit = quint64(*q - '0');
                    if (magnitude > (std::numeric_limits<quint64>::max() - digit) / 10)
                        fits = false;
                    else
                        magnitude = magnitude * 10 + digit;
                }
            }
        }
        const qint64 wholeDigits = p - wholeBegin;
        bool integral = true;
        // A decimal without exponent that is not a whole number (the
        // coordinates of a network file) is kept as its text and read when
        // asked, which saves the table of numbers 8 bytes for each: by one
        // exact computation when its digits allow it (exactDecimal()), else
        // by from_chars (textDecimal()).
        constexpr quint64 exactLimit = quint64(1) << 53;
        bool exact = fits && magnitude <= exactLimit;
        bool whole = true;
        bool exponent = false;
        if (p < end && *p == '.') {
            integral = false;
            ++p;
            if (p == end || !isDigit(*p))
                return failAt(p, "a number without digits after its point");
            const char* const fractionBegin = p;
            uint nonZero = 0;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
            // Eight characters at a time: the fractions of coordinates
            // are most of a network file's digits.
            while (end - p >= 8) {
                quint64 chunk;
                std::memcpy(&chunk, p, sizeof chunk);
                const int digits = fractionDigits(chunk, &nonZero);
                p += digits;
                if (digits < 8)
                    break;
            }
#endif
            while (p < end && isDigit(*p))
                nonZero |= uint(*p++ - '0');
            whole = nonZero == 0;
            // Up to 19 significant digits fit 64 bits, which exactDecimal()
            // reads; more go to from_chars straight away. A whole part of 0
            // and the zeros that open its fraction count as no digit.
            const qint64 significant
                    = significantDigits(wholeDigits, fits && magnitude == 0, fractionBegin, p);
            exact = exact && significant <= 19 && p - fractionBegin <= 22;
        }
        if (p < end && (*p == 'e' || *p == 'E')) {
            exact = false;
            exponent = true;
            integral = false;
            ++p;
            if (p < end && (*p == '+' || *p == '-'))
                ++p;
            if (p == end || *p < '0' || *p > '9')
                return failAt(p, "a number without digits in its exponent");
            while (p < end && *p >= '0' && *p <= '9')
                ++p;
        }
        // A number must end where a value ends.
        if (p < end && *p != ',' && *p != ']' && *p != '}' && *p != ' '
            && *p != '\n' && *p != '\r' && *p != '\t')
            return failAt(p, "a number followed by something else");
        m_p = p;

        // Like the library: a whole number that fits a 64-bit integer is
        // read as one (so -0 is 0), anything else as a double.
        const quint64 limit = negative ? quint64(1) << 63 : (quint64(1) << 63) - 1;
        if (integral && fits && magnitude <= limit) {
            if (magnitude <= 0x7fffffffu) {
                // Held in the record: two's complement of a 32-bit value.
                const quint32 bits = negative ? quint32(0) - quint32(magnitude) : quint32(magnitude);
                push(JsonRecord::make(JsonRecord::Integer, JsonRecord::InText, 0, bits));
                return true;
            }
            const qint64 whole = negative ? qint64(0 - magnitude) : qint64(magnitude);
            push(m_document->numberRecord(double(whole)));
        } else if (!exponent && !whole && p - start <= 64) {
            // Without an exponent and in at most 64 characters, always a
            // finite double.
            push(JsonRecord::make(JsonRecord::Number, exact ? JsonRecord::InText : JsonRecord::Wide,
                                  quint32(p - start), quint32(start - m_begin)));
        } else if (exact) {
            push(m_document->numberRecord(exactDecimal(start, quint32(p - start))));
        } else {
            double result = 0;
            const std::from_chars_result parsed = std::from_chars(start, p, result);
            if (parsed.ec != std::errc() || parsed.ptr != p || !std::isfinite(result))
                return failAt(p, "a number beyond the range of a double");
            // The library reads "-0.0" and "-0e1" as 0, too.
            if (result == 0)
                result = 0;
            push(m_document->numberRecord(result));
        }
        return true;
    }

    JsonDocument* m_document;
    const char* m_begin;
    const char* m_p;
    const char* m_end;
    // The records of the values being parsed: the first m_size of the
    // block, which only grows. Kept apart from the block's own size, so
    // that a push, made for every value, is a store and a count.
    std::vector<JsonRecord> m_stack;
    size_t m_size = 0;
    const char* m_failure = nullptr;
    const char* m_failedAt = nullptr;
};

bool JsonDocument::parse(const QByteArray& text, QJsonParseError* error, const QString& fileName)
{
    m_text = text;
    m_decoded.clear();
    m_wide.clear();
    m_records.clear();
    m_numbers.clear();
    m_spans.clear();
    m_objectCount = 0;
    m_parsed = false;
    // About one value per five bytes of a compact file; only what is used
    // of the reservation takes memory. Where the system refuses that much
    // address space up front, the block grows as it fills instead.
    try {
        m_records.reserve(size_t(text.size()) / 4 + 16);
        m_numbers.reserve(size_t(text.size()) / 16 + 16);
    } catch (const std::bad_alloc&) {
    }

    Parser parser(this);
    if (parser.run(&m_root)) {
        m_parsed = true;
        if (error) {
            error->error = QJsonParseError::NoError;
            error->offset = 0;
        }
        return true;
    }

    // Not plain JSON: the library decides, and its values are taken over.
    if (lcJson().isDebugEnabled()) {
        const qsizetype offset = parser.failureOffset();
        const QByteArray before = text.left(int(offset));
        const int line = before.count('\n') + 1;
        const int column = int(offset - (before.lastIndexOf('\n') + 1)) + 1;
        qCDebug(lcJson, "%s: line %d, column %d: %s; the JSON library parses the file instead",
                qPrintable(fileName), line, column, parser.failure() ? parser.failure() : "not plain JSON");
    }
    m_decoded.clear();
    std::vector<JsonRecord>().swap(m_records);
    std::vector<double>().swap(m_numbers);
    m_spans.clear();
    QJsonParseError libraryError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &libraryError);
    if (error)
        *error = libraryError;
    if (libraryError.error != QJsonParseError::NoError)
        return false;
    adoptValue(document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array()),
               &m_root);
    m_parsed = true;
    return true;
}

QString JsonDocument::stringOf(const JsonRecord& record) const
{
    const int size = int(sizeOf(record));
    if (record.storage() == JsonRecord::Wide)
        return QString(reinterpret_cast<const QChar*>(m_wide.constData() + firstOf(record)), size);
    return QString::fromUtf8(stringBytes(record), size);
}

JsonValue JsonDocument::root() const
{
    return m_parsed ? JsonValue(this, &m_root) : JsonValue();
}

JsonRecord JsonDocument::spanRecord(JsonRecord::Kind kind, JsonRecord::Storage storage, quint32 size,
                                    quint32 first)
{
    if (size < JsonRecord::Spilled)
        return JsonRecord::make(kind, storage, size, first);
    // Far fewer spans than values, so the index fits.
    const quint32 index = quint32(m_spans.size());
    m_spans.push_back(Span{first, size});
    return JsonRecord::make(kind, storage, JsonRecord::Spilled, index);
}

double JsonDocument::exactDecimal(const char* text, quint32 size)
{
    // Digits of at most 2^53 and a power of ten up to 10^22 are both exact
    // doubles, and their quotient, rounded once by the division, is the
    // correctly rounded value of the decimal, which from_chars gives too.
    static constexpr double powers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* const end = text + size;
    const bool negative = text < end && *text == '-';
    const char* p = text + (negative ? 1 : 0);
    // The parser hands over at most 19 significant digits, which cannot
    // overflow, and no more than 22 digits after the point.
    quint64 digits = 0;
    // The whole part (at least one digit) up to eight digits at once.
    p = leadingValue(p, end, &digits);
    while (p < end && *p != '.')
        digits = digits * 10 + quint64(*p++ - '0');
    const int fractionDigits = p < end ? int(end - p - 1) : 0;
    p = qMin(p + 1, end);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // The fraction eight digits at a time, and the last few from the eight
    // characters that end the text, the bytes before them cleared (leading
    // zeros).
    static constexpr quint64 zeros = 0x3030303030303030ull;
    static constexpr quint64 scales[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    for (; end - p >= 8; p += 8) {
        quint64 chunk;
        std::memcpy(&chunk, p, sizeof chunk);
        digits = digits * 100000000 + eightDigits(chunk - zeros);
    }
    const int rest = int(end - p);
    if (rest > 0 && size >= 8) {
        quint64 chunk;
        std::memcpy(&chunk, end - 8, sizeof chunk);
        const quint64 kept = ~quint64(0) << (8 * (8 - rest));
        digits = digits * scales[rest] + eightDigits((chunk & kept) - (zeros & kept));
        p = end;
    }
#endif
    for (; p < end; ++p)
        digits = digits * 10 + quint64(*p - '0');
    const int scale = qMin(fractionDigits, 22);
    if (digits > (quint64(1) << 53)) {
        const double result = nearestDecimal(digits, scale, text, size);
        return negative ? -result : result;
    }
    const double result = double(digits) / powers[scale];
    return negative && result != 0 ? -result : result;
}

double JsonDocument::nearestDecimal(quint64 digits, int scale, const char* text, quint32 size)
{
#ifdef __SIZEOF_INT128__
    // digits / 10^scale = (digits * 2^shift / 5^scale) / 2^(shift + scale).
    // The reciprocal is floor(2^shift / 5^scale), 128 bits, so the product
    // P = digits * reciprocal (192 bits) lies below the exact numerator X
    // by less than `digits` (below 2^64), never on it. Where adding that
    // much cannot carry into the 54th bit of P, X has P's leading 53 bits,
    // P's next bit and bits below that are not all zero: the bit alone
    // rounds X to the nearest double. Else (a tie among them) from_chars
    // decides.
    struct Reciprocal
    {
        quint64 high;
        quint64 low;
        int shift;
    };
    static constexpr Reciprocal reciprocals[23] = {
        {0x8000000000000000ull, 0x0000000000000000ull, 127}, // 5^0
        {0xccccccccccccccccull, 0xccccccccccccccccull, 130}, // 5^1
        {0xa3d70a3d70a3d70aull, 0x3d70a3d70a3d70a3ull, 132}, // 5^2
        {0x83126e978d4fdf3bull, 0x645a1cac083126e9ull, 134}, // 5^3
        {0xd1b71758e219652bull, 0xd3c36113404ea4a8ull, 137}, // 5^4
        {0xa7c5ac471b478423ull, 0x0fcf80dc33721d53ull, 139}, // 5^5
        {0x8637bd05af6c69b5ull, 0xa63f9a49c2c1b10full, 141}, // 5^6
        {0xd6bf94d5e57a42bcull, 0x3d32907604691b4cull, 144}, // 5^7
        {0xabcc77118461cefcull, 0xfdc20d2b36ba7c3dull, 146}, // 5^8
        {0x89705f4136b4a597ull, 0x31680a88f8953030ull, 148}, // 5^9
        {0xdbe6fecebdedd5beull, 0xb573440e5a884d1bull, 151}, // 5^10
        {0xafebff0bcb24aafeull, 0xf78f69a51539d748ull, 153}, // 5^11
        {0x8cbccc096f5088cbull, 0xf93f87b7442e45d3ull, 155}, // 5^12
        {0xe12e13424bb40e13ull, 0x2865a5f206b06fb9ull, 158}, // 5^13
        {0xb424dc35095cd80full, 0x538484c19ef38c94ull, 160}, // 5^14
        {0x901d7cf73ab0acd9ull, 0x0f9d37014bf60a10ull, 162}, // 5^15
        {0xe69594bec44de15bull, 0x4c2ebe687989a9b3ull, 165}, // 5^16
        {0xb877aa3236a4b449ull, 0x09befeb9fad487c2ull, 167}, // 5^17
        {0x9392ee8e921d5d07ull, 0x3aff322e62439fcfull, 169}, // 5^18
        {0xec1e4a7db69561a5ull, 0x2b31e9e3d06c32e5ull, 172}, // 5^19
        {0xbce5086492111aeaull, 0x88f4bb1ca6bcf584ull, 174}, // 5^20
        {0x971da05074da7beeull, 0xd3f6fc16ebca5e03ull, 176}, // 5^21
        {0xf1c90080baf72cb1ull, 0x5324c68b12dd6338ull, 179}, // 5^22
    };
    if (scale >= 1) {
        using Wide = unsigned __int128;
        const Reciprocal& reciprocal = reciprocals[scale];
        const Wide low = Wide(digits) * reciprocal.low;
        // Bits 64 to 191 of P; below 2^128, as digits and both halves are
        // below 2^64.
        const Wide top = Wide(digits) * reciprocal.high + (low >> 64);
        const int width = 128 - int(qCountLeadingZeroBits(quint64(top >> 64)));
        const int cut = width - 54;
        const Wide below = (Wide(1) << cut) - 1;
        if ((top & below) != below) {
            quint64 mantissa = quint64(top >> cut);
            mantissa = (mantissa >> 1) + (mantissa & 1);
            int length = width + 64;
            if (mantissa == (quint64(1) << 53)) {
                mantissa >>= 1;
                ++length;
            }
            // value = mantissa * 2^(length - 53 - shift - scale), a normal
            // double: digits above 2^53 over at most 10^22.
            const int exponent = length - 53 - reciprocal.shift - scale;
            const quint64 bits = (quint64(exponent + 52 + 1023) << 52)
                    | (mantissa & ((quint64(1) << 52) - 1));
            double value;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
    }
#else
    Q_UNUSED(digits);
    Q_UNUSED(scale);
#endif
    const double read = textDecimal(text, size);
    return read < 0 ? -read : read;
}

double JsonDocument::textDecimal(const char* text, quint32 size)
{
    // The parser hands over no whole number (no zero either), so the value
    // needs no care for -0.0.
    double result = 0;
    std::from_chars(text, text + size, result);
    return result;
}

JsonRecord JsonDocument::numberRecord(double number)
{
    if (number >= -2147483648.0 && number <= 2147483647.0 && std::trunc(number) == number
        && !(number == 0 && std::signbit(number))) {
        const qint64 whole = qint64(number);
        const quint32 bits = whole < 0 ? quint32(0) - quint32(0 - whole) : quint32(whole);
        return JsonRecord::make(JsonRecord::Integer, JsonRecord::InText, 0, bits);
    }
    // The number of values is bounded by the 32-bit indices of the block.
    const quint32 index = quint32(m_numbers.size());
    m_numbers.push_back(number);
    return JsonRecord::make(JsonRecord::Number, JsonRecord::InTable, 0, index);
}

void JsonDocument::adoptValue(const QJsonValue& value, JsonRecord* out)
{
    JsonRecord record;
    switch (value.type()) {
    case QJsonValue::Bool:
        record = JsonRecord::make(value.toBool() ? JsonRecord::True : JsonRecord::False);
        break;
    case QJsonValue::Double:
        record = numberRecord(value.toDouble());
        break;
    case QJsonValue::String: {
        const QString text = value.toString();
        const QByteArray utf8 = text.toUtf8();
        if (QString::fromUtf8(utf8) == text) {
            record = spanRecord(JsonRecord::String, JsonRecord::Decoded, quint32(utf8.size()),
                                quint32(m_decoded.size()));
            m_decoded.append(utf8);
        } else {
            record = spanRecord(JsonRecord::String, JsonRecord::Wide, quint32(text.size()),
                                quint32(m_wide.size()));
            for (const QChar c : text)
                m_wide.append(c.unicode());
        }
        break;
    }
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        QVector<JsonRecord> items(array.size());
        for (int i = 0; i < array.size(); ++i)
            adoptValue(array.at(i), &items[i]);
        record = spanRecord(JsonRecord::Array, JsonRecord::InText, quint32(items.size()),
                            quint32(m_records.size()));
        m_records.insert(m_records.end(), items.cbegin(), items.cend());
        break;
    }
    case QJsonValue::Object: {
        // The library's member order is ascending byte order of the keys
        // already.
        const QJsonObject object = value.toObject();
        QVector<JsonRecord> members(2 * object.size());
        int i = 0;
        for (auto it = object.constBegin(); it != object.constEnd(); ++it, ++i) {
            adoptValue(QJsonValue(it.key()), &members[2 * i]);
            adoptValue(it.value(), &members[2 * i + 1]);
        }
        record = spanRecord(JsonRecord::Object, JsonRecord::InText, quint32(object.size()),
                            quint32(m_records.size()));
        m_records.insert(m_records.end(), members.cbegin(), members.cend());
        break;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    *out = record;
}

} // namespace Tesmo
