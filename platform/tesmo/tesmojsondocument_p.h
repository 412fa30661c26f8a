#ifndef TESMOJSONDOCUMENT_P_H
#define TESMOJSONDOCUMENT_P_H

// A network file parsed into one compact block of values: 8 bytes per
// value, texts pointing into the file's own bytes. A whole-city file takes
// a little more memory than its text instead of several times as much as a
// tree of the JSON library's objects, and is parsed several times faster.
//
// The document reads exactly what QJsonDocument::fromJson() reads. Plain
// JSON, which every writer of network files produces, is parsed here; any
// text outside it (a syntax error, a byte-order mark, a lone surrogate
// escape, a number such as ".5" that the library accepts) and any text
// where the library has ways of its own (a key given twice, a key with a
// NUL character, a string that starts with a byte-order mark) is handed to
// the library, whose verdict and values are then taken over, error offsets
// included. A leading byte-order mark, tabs and Windows line endings are
// plain JSON.

#include "tesmojsonvalue_p.h"

#include <QByteArray>
#include <QJsonParseError>
#include <QVector>

#include <cstring>
#include <vector>

class QJsonValue;

namespace Tesmo {

class JsonDocument
{
public:
    JsonDocument() = default;
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    // Parses `text`, which the document keeps (it shares the bytes). False
    // with `*error` filled in as QJsonDocument::fromJson() fills it when the
    // text is not JSON. Text that is not plain JSON is said at debug level
    // of kovra.json, naming `fileName`.
    bool parse(const QByteArray& text, QJsonParseError* error, const QString& fileName = QString());

    // The parsed top-level value; undefined before a successful parse.
    JsonValue root() const;

    // How many objects the text holds, as a hint for what is made of them.
    int objectCount() const { return m_objectCount; }

    // The size of a string (in units), an array (items) or an object
    // (members), and where its characters or its block begin.
    quint32 sizeOf(const JsonRecord& record) const
    {
        const quint32 size = record.ownSize();
        return size != JsonRecord::Spilled ? size : m_spans[record.first].size;
    }
    quint32 firstOf(const JsonRecord& record) const
    {
        return record.ownSize() != JsonRecord::Spilled ? record.first : m_spans[record.first].first;
    }
    // The value of an Integer or Number record.
    double numberOf(const JsonRecord& record) const
    {
        if (record.kind() == JsonRecord::Number) {
            if (record.storage() == JsonRecord::InTable)
                return m_numbers[record.first];
            const char* text = m_text.constData() + record.first;
            return record.storage() == JsonRecord::InText ? exactDecimal(text, record.ownSize())
                                                         : textDecimal(text, record.ownSize());
        }
        // Two's complement read back without an implementation-defined
        // conversion.
        return record.first < 0x80000000u ? double(record.first)
                                           : double(qint64(record.first) - (qint64(1) << 32));
    }

    // The UTF-8 bytes of a string record that is not Wide.
    const char* stringBytes(const JsonRecord& record) const
    {
        return (record.storage() == JsonRecord::Decoded ? m_decoded.constData() : m_text.constData())
                + firstOf(record);
    }
    // Whether a string record of `size` units holds the Latin-1 text of
    // that many characters.
    bool stringEquals(const JsonRecord& record, quint32 size, const char* text) const
    {
        if (record.storage() != JsonRecord::Wide)
            return size == 0
                    || (stringBytes(record)[0] == text[0]
                        && std::memcmp(stringBytes(record), text, size) == 0);
        const ushort* units = m_wide.constData() + firstOf(record);
        for (quint32 i = 0; i < size; ++i) {
            if (units[i] != uchar(text[i]))
                return false;
        }
        return true;
    }
    QString stringOf(const JsonRecord& record) const;

    // The value of the `size` characters at `text`: an optional minus, at
    // most 19 significant digits and at most 22 digits after the point,
    // correctly rounded as from_chars reads it (-0.0 reads as 0, as the
    // JSON library reads it). When the digits make at most 2^53, the
    // quotient of two exact doubles gives it; else nearestDecimal().
    static double exactDecimal(const char* text, quint32 size);
    // The double nearest to `digits` / 10^`scale`, for digits above 2^53
    // and a scale from 1 to 22, by one multiplication with a reciprocal of
    // 5^scale; `text` and `size` are the decimal, which from_chars reads
    // in the rare case where that multiplication cannot tell.
    static double nearestDecimal(quint64 digits, int scale, const char* text, quint32 size);
    // The same for any decimal without exponent, through from_chars.
    static double textDecimal(const char* text, quint32 size);
    const JsonRecord* block(quint32 first) const { return m_records.data() + first; }

    // The length of the well-formed UTF-8 sequence (RFC 3629: no overlong
    // forms, no surrogates, nothing above U+10FFFF) that starts at `p`, or 0.
    static int utf8SequenceLength(const uchar* p, const uchar* end);
    // The value of a hex digit, or -1.
    static int hexValue(char c);

private:
    class Parser;
    friend class Parser;

    // Takes over a value that the JSON library parsed: `*out` receives its
    // record, its texts and nested records are appended to ours.
    void adoptValue(const QJsonValue& value, JsonRecord* out);
    // A record of the given kind and span, spilling a large size into the
    // table of spans.
    JsonRecord spanRecord(JsonRecord::Kind kind, JsonRecord::Storage storage, quint32 size, quint32 first);
    // A record for `number`: in the record when it is a whole number of 32
    // bits (not -0), else in the table of numbers.
    JsonRecord numberRecord(double number);

    struct Span
    {
        quint32 first;
        quint32 size;
    };

    QByteArray m_text;
    QByteArray m_decoded; // texts with escapes, decoded to UTF-8
    QVector<ushort> m_wide; // texts that UTF-8 cannot hold, as UTF-16
    // One block for the whole document: a std::vector, whose size is not
    // bounded by 2 GiB as a QVector's is.
    std::vector<JsonRecord> m_records;
    std::vector<double> m_numbers;
    std::vector<Span> m_spans;
    JsonRecord m_root;
    int m_objectCount = 0;
    bool m_parsed = false;
};

} // namespace Tesmo

#endif // TESMOJSONDOCUMENT_P_H
