#include "supportjsontextwriter.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QLoggingCategory>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>


namespace {

// The writer says at debug level when it leaves its fast path, on the
// category of the documents it writes (the graph and execution documents,
// the network file): QT_LOGGING_RULES="kovra.export.debug=true".
Q_LOGGING_CATEGORY(lcJsonText, "kovra.export", QtInfoMsg)

// The largest QByteArray Qt 5 can hold, with room for its header.
constexpr qsizetype MaxBytes = std::numeric_limits<int>::max() - 64;

// 2^53: below it every integral double is an exact integer.
constexpr double ExactIntegerLimit = 9007199254740992.0;

const char Spaces[] = "                                                                "
                      "                                                                ";
constexpr int SpaceCount = sizeof(Spaces) - 1;
// Spaces copied at a time where the text has room for a whole block: the
// indents of a document's elements, up to eight levels, in one copy.
constexpr int SpaceBlock = 32;
static_assert(SpaceBlock <= SpaceCount, "a block is a stretch of the spaces");

// A character that the JSON library writes as itself inside a string.
inline bool isPlain(ushort c)
{
    return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
}

// Whether none of the eight bytes of `word` is outside 0x20..0x7e or a
// quote or a backslash. It may say no for plain bytes (a carry between
// bytes), never yes for others: a no is checked byte by byte.
inline bool plainWord(quint64 word)
{
    constexpr quint64 ones = 0x0101010101010101ull;
    constexpr quint64 highs = 0x8080808080808080ull;
    const auto hasZero = [](quint64 v) { return (v - ones) & ~v & highs; };
    // A byte below 0x20, one of 0x7f (0x7f + 1 sets its high bit), one
    // with the high bit set, a quote, a backslash.
    const quint64 odd = ((word - 0x20 * ones) & ~word) | (word + ones) | word
            | hasZero(word ^ (quint64('"') * ones)) | hasZero(word ^ (quint64('\\') * ones));
    return (odd & highs) == 0;
}

// Whether `text` holds only characters that the library writes as
// themselves.
inline bool isPlainText(const char* text, int length)
{
    int i = 0;
    for (; i + 8 <= length; i += 8) {
        quint64 word;
        std::memcpy(&word, text + i, sizeof word);
        if (!plainWord(word))
            break;
    }
    for (; i < length; ++i) {
        if (!isPlain(uchar(text[i])))
            return false;
    }
    return true;
}

// Copies `length` bytes, at least the width of `Word` and at most twice
// it, as two overlapping words: the first and the last of the text.
template<typename Word>
inline void copyOverlapping(char* out, const char* text, int length)
{
    Word head;
    Word tail;
    std::memcpy(&head, text, sizeof head);
    std::memcpy(&tail, text + length - int(sizeof tail), sizeof tail);
    std::memcpy(out, &head, sizeof head);
    std::memcpy(out + length - int(sizeof tail), &tail, sizeof tail);
}

// Copies `length` bytes to `out`; returns the end. Names of members are
// short: they go in two overlapping moves of a fixed width (three single
// bytes below four), which read nothing outside the text.
inline char* copyShort(char* out, const char* text, int length)
{
    if (length >= 8 && length <= 16) {
        copyOverlapping<quint64>(out, text, length);
    } else if (length >= 4 && length < 8) {
        copyOverlapping<quint32>(out, text, length);
    } else if (length > 0 && length < 4) {
        out[0] = text[0];
        out[length / 2] = text[length / 2];
        out[length - 1] = text[length - 1];
    } else if (length > 16) {
        std::memcpy(out, text, size_t(length));
    }
    return out + length;
}

// The library's own text of a scalar value, for the rare values whose
// rules are not repeated here (escapes, non-ASCII text, huge integers).
QByteArray libraryText(const QJsonValue& value)
{
    const QByteArray text = QJsonDocument(QJsonArray{ value }).toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2);
}

} // namespace

namespace Support {

JsonTextWriter::JsonTextWriter(qsizetype sizeHint)
{
    grow(qBound<qsizetype>(4096, sizeHint, MaxBytes));
}

JsonTextWriter::JsonTextWriter(QIODevice* device, qsizetype chunkBytes)
    : m_device(device)
    , m_chunkBytes(qBound<qsizetype>(1, chunkBytes, MaxBytes / 2))
{
    if (!device || !device->isWritable()) {
        m_failed = true;
        m_error = QStringLiteral("the output is not open for writing");
        return;
    }
    // A chunk and a little more: an element that starts just before the
    // chunk is full ends in the same buffer.
    grow(qMin(m_chunkBytes + 64 * 1024, MaxBytes));
}

void JsonTextWriter::grow(qsizetype bytes)
{
    const qsizetype used = m_cursor ? m_cursor - m_bytes.constData() : 0;
    if (m_failed || used + bytes > MaxBytes) {
        // Beyond what a QByteArray holds (for a device: one element that
        // large): the rest is dropped and the document is not written.
        if (!m_failed && m_error.isEmpty())
            m_error = QStringLiteral("the text is larger than 2 GiB");
        m_failed = true;
        return;
    }
    const qsizetype size = qMin(qMax(used + bytes, qsizetype(m_bytes.size()) * 2), MaxBytes);
    m_bytes.resize(int(size));
    m_cursor = m_bytes.data() + used;
    m_limit = m_bytes.data() + m_bytes.size();
}

void JsonTextWriter::flush()
{
    if (!m_device || !m_cursor)
        return;
    const char* data = m_bytes.constData();
    const qint64 length = m_cursor - data;
    qint64 done = 0;
    while (!m_failed && done < length) {
        const qint64 count = m_device->write(data + done, length - done);
        if (count <= 0) {
            m_failed = true;
            m_error = m_device->errorString();
            if (m_error.isEmpty() || m_error == QLatin1String("Unknown error"))
                m_error = QStringLiteral("the output took no more bytes");
        }
        done += qMax<qint64>(count, 0);
    }
    m_written += done;
    m_cursor = m_bytes.data();
}

JsonTextWriter::Mark JsonTextWriter::mark() const
{
    const Mark mark = { m_cursor ? m_cursor - m_bytes.constData() : 0, int(m_frames.size()),
                        m_top ? m_top->count : 0, m_orderBreaks };
    return mark;
}

void JsonTextWriter::rewrite(const Mark& mark, const char* kind, const QJsonObject& object)
{
    qCDebug(lcJsonText, "a %s came out of key order; the JSON library writes it", kind);
    // Nothing was flushed since the mark: the element's text is still in
    // the buffer.
    m_orderBreaks = mark.orderBreaks;
    if (m_failed)
        return;
    m_cursor = m_bytes.data() + mark.offset;
    m_frames.resize(mark.depth);
    syncTop();
    if (m_top)
        m_top->count = mark.count;
    beforeValue();

    // The library's text of the element alone, moved to the element's depth:
    // JSON text has line breaks only between members and items, never inside
    // a string.
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
    const qsizetype end = text.endsWith('\n') ? text.size() - 1 : text.size();
    const char* chars = text.constData();
    qsizetype from = 0;
    while (from < end) {
        const char* lineBreak = static_cast<const char*>(std::memchr(chars + from, '\n', size_t(end - from)));
        const qsizetype to = lineBreak ? lineBreak - chars + 1 : end;
        put(chars + from, to - from);
        if (lineBreak)
            putIndent(int(m_frames.size()));
        from = to;
    }
}

void JsonTextWriter::put(const char* text, qsizetype length)
{
    reserve(length);
    if (m_limit - m_cursor < length)
        return;
    std::memcpy(m_cursor, text, size_t(length));
    m_cursor += length;
}

void JsonTextWriter::putIndent(int depth)
{
    const int count = depth * 4;
    reserve(count);
    if (m_limit - m_cursor >= count)
        putSpaces(count);
}

void JsonTextWriter::putSpaces(int count)
{
    // Room for `count` bytes is reserved.
    while (count > 0) {
        const int chunk = qMin(count, SpaceCount);
        std::memcpy(m_cursor, Spaces, size_t(chunk));
        m_cursor += chunk;
        count -= chunk;
    }
}

char* JsonTextWriter::putBlockIndent(char* out, int indent)
{
    // Room for `indent` and a block more is reserved: the spaces go out in
    // whole blocks, the last one reaching past the indent, and what comes
    // next overwrites the excess.
    for (int written = 0; written < indent; written += SpaceBlock)
        std::memcpy(out + written, Spaces, SpaceBlock);
    return out + indent;
}

void JsonTextWriter::putInteger(qint64 value)
{
    // The digits go straight into the text: room for the longest is asked
    // for, and the cursor moves by what was written.
    constexpr int Longest = 20;
    reserve(Longest);
    if (m_limit - m_cursor < Longest)
        return;
    m_cursor = std::to_chars(m_cursor, m_cursor + Longest, value).ptr;
}

void JsonTextWriter::beforeItem()
{
    // An item of the open array: after a comma, on a line of its own.
    Frame& frame = *m_top;
    const int indent = frame.indent;
    reserve(2 + indent + SpaceBlock);
    if (m_limit - m_cursor < 2 + indent + SpaceBlock)
        return;
    char* out = m_cursor;
    if (frame.count++ > 0) {
        std::memcpy(out, ",\n", 2);
        out += 2;
    }
    m_cursor = putBlockIndent(out, indent);
}

void JsonTextWriter::pushFrame(bool isObject)
{
    const int indent = 4 * (int(m_frames.size()) + 1);
    m_frames.append(Frame{ isObject, 0, indent, QLatin1String() });
    syncTop();
}

void JsonTextWriter::open(char bracket, bool isObject)
{
    beforeValue();
    reserve(2);
    if (m_limit - m_cursor >= 2) {
        m_cursor[0] = bracket;
        m_cursor[1] = '\n';
        m_cursor += 2;
    }
    pushFrame(isObject);
}

void JsonTextWriter::close(char bracket)
{
    if (!m_top)
        return;
    const bool empty = m_top->count == 0;
    m_frames.removeLast();
    syncTop();
    // The line break, the indent and the bracket in one reserved stretch.
    const int indent = m_top ? m_top->indent : 0;
    reserve(2 + indent + SpaceBlock);
    if (m_limit - m_cursor < 2 + indent + SpaceBlock)
        return;
    char* out = m_cursor;
    if (!empty)
        *out++ = '\n';
    out = putBlockIndent(out, indent);
    *out++ = bracket;
    m_cursor = out;
}

void JsonTextWriter::beginObject()
{
    open('{', true);
}

void JsonTextWriter::endObject()
{
    close('}');
}

void JsonTextWriter::beginArray()
{
    open('[', false);
}

void JsonTextWriter::endArray()
{
    close(']');
}

void JsonTextWriter::key(QLatin1String key)
{
    if (!m_top || !m_top->isObject) {
        orderBroken();
        return;
    }
    Frame& frame = *m_top;
    if (frame.count > 0 && !keyLess(frame.lastKey, key))
        orderBroken();
    frame.lastKey = key;
    // Keys are names of this library, plain ASCII: the line is written in
    // one go.
    const int indent = frame.indent;
    // The indent goes out in whole blocks of spaces, up to a block past its
    // end, which the key then overwrites: room for that block is asked for.
    const qsizetype length = 2 + indent + key.size() + 4 + SpaceBlock;
    reserve(length);
    if (m_limit - m_cursor < length)
        return;
    // Through a local cursor: a store through the text's char pointer could
    // change the writer's own members as far as the compiler knows, and it
    // would read the cursor back after every byte.
    char* out = m_cursor;
    if (frame.count++ > 0) {
        std::memcpy(out, ",\n", 2);
        out += 2;
    }
    out = putBlockIndent(out, indent);
    *out++ = '"';
    out = copyShort(out, key.data(), key.size());
    std::memcpy(out, "\": ", 3);
    m_cursor = out + 3;
}

const JsonTextWriter::FixedText& JsonTextWriter::fixedText(const FixedMember* members, int count, int depth)
{
    for (const FixedText& known : m_fixedTexts) {
        if (known.members == members && known.count == count && known.depth == depth)
            return known;
    }
    // Written once by the writer's own steps into a writer of its own, at
    // the same depth: the same bytes as member by member.
    JsonTextWriter scratch;
    for (int i = 0; i < depth; ++i)
        scratch.pushFrame(true);
    const char* start = scratch.m_cursor;
    JsonSink& sink = scratch;
    sink.JsonSink::fixedMembers(members, count);
    FixedText made{ members, count, depth, scratch.m_orderBreaks == 0,
                    QByteArray(start, int(scratch.m_cursor - start)) };
    if (m_fixedTexts.size() == m_fixedTexts.capacity())
        m_fixedTexts.remove(0);
    m_fixedTexts.append(made);
    return m_fixedTexts.last();
}

void JsonTextWriter::fixedMembers(const FixedMember* members, int count)
{
    if (count <= 0 || !m_top || !m_top->isObject) {
        JsonSink::fixedMembers(members, count);
        return;
    }
    const FixedText& fixed = fixedText(members, count, int(m_frames.size()));
    Frame& frame = *m_top;
    if (!fixed.inOrder || (frame.count > 0 && !keyLess(frame.lastKey, members[0].key)))
        orderBroken();
    const qsizetype length = 2 + fixed.text.size();
    reserve(length);
    if (m_limit - m_cursor < length)
        return;
    if (frame.count > 0) {
        m_cursor[0] = ',';
        m_cursor[1] = '\n';
        m_cursor += 2;
    }
    std::memcpy(m_cursor, fixed.text.constData(), size_t(fixed.text.size()));
    m_cursor += fixed.text.size();
    frame.count += count;
    frame.lastKey = members[count - 1].key;
}

void JsonTextWriter::keyText(const QString& key)
{
    // Keys of objects that the library built itself, and so ordered.
    if (!m_top || !m_top->isObject) {
        orderBroken();
        return;
    }
    beforeItem();
    quoted(key);
    put(": ", 2);
}

void JsonTextWriter::number(int value)
{
    beforeValue();
    putInteger(value);
}

void JsonTextWriter::number(double value)
{
    beforeValue();
    if (!std::isfinite(value)) {
        put("null", 4);
        return;
    }
    const double magnitude = std::abs(value);
    if (value == std::trunc(value)) {
        // Integral values without fraction or exponent; -0 is written 0.
        if (magnitude < ExactIntegerLimit) {
            putInteger(qint64(value));
        } else {
            const QByteArray text = libraryText(QJsonValue(value));
            put(text.constData(), text.size());
        }
        return;
    }
    // Other values in the shortest form that reads back to the same double,
    // in the library's notation: fixed from 0.001 on, where it never uses an
    // exponent for a value with a fraction; the library itself elsewhere.
    if (magnitude >= 1e-3 && magnitude < 1e15) {
        // The shortest digits that read back to the value, in fixed
        // notation: at most 17 digits, a sign, a point and two zeros.
        constexpr int Longest = 24;
        static_assert(DecimalTexts::Longest <= Longest, "a kept text is copied at its full length");
        reserve(Longest);
        if (m_limit - m_cursor < Longest)
            return;
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        if (const int length = m_decimalTexts.find(bits, m_cursor)) {
            m_cursor += length;
            return;
        }
        const std::to_chars_result result = std::to_chars(m_cursor, m_cursor + Longest, value, std::chars_format::fixed);
        if (result.ec == std::errc()) {
            m_decimalTexts.store(bits, m_cursor, int(result.ptr - m_cursor));
            m_cursor = result.ptr;
            return;
        }
    }
    const QByteArray text = QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
    put(text.constData(), text.size());
}

void JsonTextWriter::boolean(bool value)
{
    beforeValue();
    // Both words in one reserved stretch, copied at a fixed length.
    reserve(5);
    if (m_limit - m_cursor < 5)
        return;
    if (value) {
        std::memcpy(m_cursor, "true", 4);
        m_cursor += 4;
    } else {
        std::memcpy(m_cursor, "false", 5);
        m_cursor += 5;
    }
}

void JsonTextWriter::quoted(const QString& text)
{
    const ushort* chars = text.utf16();
    const int length = text.size();
    reserve(length + 2);
    if (m_limit - m_cursor < length + 2)
        return;
    // Checked and narrowed in one pass; the cursor moves only once the
    // whole text was plain.
    char* out = m_cursor;
    *out++ = '"';
    for (int i = 0; i < length; ++i) {
        const ushort c = chars[i];
        if (!isPlain(c)) {
            const QByteArray escaped = libraryText(QJsonValue(text));
            put(escaped.constData(), escaped.size());
            return;
        }
        *out++ = char(c);
    }
    *out++ = '"';
    m_cursor = out;
}

void JsonTextWriter::string(const QString& value)
{
    beforeValue();
    quoted(value);
}

void JsonTextWriter::string(QLatin1String value)
{
    const char* chars = value.data();
    const int length = value.size();
    if (!isPlainText(chars, length)) {
        string(QString(value));
        return;
    }
    beforeValue();
    putQuoted(chars, length);
}

void JsonTextWriter::plainString(QLatin1String value)
{
    beforeValue();
    putQuoted(value.data(), value.size());
}

void JsonTextWriter::putQuoted(const char* text, int length)
{
    reserve(length + 2);
    if (m_limit - m_cursor < length + 2)
        return;
    char* out = m_cursor;
    *out++ = '"';
    out = copyShort(out, text, length);
    *out++ = '"';
    m_cursor = out;
}

void JsonTextWriter::null()
{
    beforeValue();
    put("null", 4);
}

void JsonTextWriter::json(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        boolean(value.toBool());
        break;
    case QJsonValue::Double:
        number(value.toDouble());
        break;
    case QJsonValue::String:
        string(value.toString());
        break;
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        beginArray();
        for (const QJsonValue& item : array)
            json(item);
        endArray();
        break;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        beginObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            keyText(it.key());
            json(it.value());
        }
        endObject();
        break;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        null();
        break;
    }
}

bool JsonTextWriter::finish()
{
    put('\n');
    flush();
    m_frames.clear();
    m_top = nullptr;
    return !m_failed;
}

QByteArray JsonTextWriter::takeDocument()
{
    put('\n');
    QByteArray result;
    if (!m_failed && m_cursor) {
        m_bytes.resize(int(m_cursor - m_bytes.constData()));
        result.swap(m_bytes);
    }
    m_bytes = QByteArray();
    m_cursor = m_limit = nullptr;
    m_frames.clear();
    m_top = nullptr;
    return result;
}

} // namespace Support
