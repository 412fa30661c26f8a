#ifndef TESMOJSONVALUE_P_H
#define TESMOJSONVALUE_P_H

// Read-only views of a parsed network file (JsonDocument): a value, an
// array, an object. They behave like the JSON library's QJsonValue,
// QJsonArray and QJsonObject where the reader uses those (a missing member
// is undefined, the wrong kind converts to an empty array or object or to
// 0, members iterate in ascending byte order of their keys), but they only
// point into the document, which must outlive them.

#include <QJsonValue>
#include <QLatin1String>
#include <QString>

namespace Tesmo {

class JsonDocument;
class JsonArray;
class JsonObject;

// One value of the document, 8 bytes. Arrays and objects refer to a block
// of records: an array's items, or an object's members as (key, value)
// pairs sorted by key. The kind, where a string's characters are and the
// size share one word; a size too large for it (a text of 128 MiB or more,
// a container of as many items) is kept, with `first`, in the document's
// table of spans, and the record holds the index of that entry instead.
// Whole numbers that fit 32 bits are held in the record itself, all other
// numbers in the document's table of numbers: most of a network file's
// values are keys, short arrays and small integers, so the block takes
// about half the memory it would with a double in every record.
struct JsonRecord
{
    enum Kind : quint32 { Null, False, True, Number, Integer, String, Array, Object };
    // Where a string's characters are: UTF-8 in the document's text, UTF-8
    // in its decoded text (a string with escapes), or UTF-16 (a string taken
    // over from the JSON library that UTF-8 cannot hold, a lone surrogate).
    // A Number is a decimal in the document's text, its `size` characters
    // read when asked: InText by one exact division where its digits
    // allow, Wide by from_chars; or InTable.
    enum Storage : quint32 { InText, Decoded, Wide, InTable };

    // The size that says "the span is in the document's table".
    static constexpr quint32 Spilled = (quint32(1) << 27) - 1;

    quint32 head = 0;  // kind in bits 0-2, storage in bits 3-4, size above
    // String: byte or unit offset; array, object: index of the block;
    // Integer: the value's two's-complement bits; Number: offset of its
    // text, or index in the table of numbers; spilled size: index in the
    // table of spans.
    quint32 first = 0;

    Kind kind() const { return Kind(head & 7); }
    Storage storage() const { return Storage((head >> 3) & 3); }
    // The size held in the record, or Spilled.
    quint32 ownSize() const { return head >> 5; }

    static JsonRecord make(Kind kind, Storage storage = InText, quint32 size = 0, quint32 first = 0)
    {
        JsonRecord record;
        record.head = quint32(kind) | (quint32(storage) << 3) | (qMin(size, Spilled) << 5);
        record.first = first;
        return record;
    }
};

} // namespace Tesmo

// All zero bytes are an empty record, so blocks may be moved and cleared
// as plain memory.
Q_DECLARE_TYPEINFO(Tesmo::JsonRecord, Q_PRIMITIVE_TYPE);

namespace Tesmo {

class JsonValue
{
public:
    enum Type { Null, Bool, Double, String, Array, Object, Undefined };

    JsonValue() = default;
    JsonValue(const JsonDocument* document, const JsonRecord* record)
        : m_document(document), m_record(record) {}

    Type type() const;
    bool isNull() const { return m_record && m_record->kind() == JsonRecord::Null; }
    bool isBool() const { return m_record && (m_record->kind() == JsonRecord::True || m_record->kind() == JsonRecord::False); }
    bool isDouble() const
    {
        return m_record && (m_record->kind() == JsonRecord::Number || m_record->kind() == JsonRecord::Integer);
    }
    bool isString() const { return m_record && m_record->kind() == JsonRecord::String; }
    bool isArray() const { return m_record && m_record->kind() == JsonRecord::Array; }
    bool isObject() const { return m_record && m_record->kind() == JsonRecord::Object; }
    bool isUndefined() const { return !m_record; }

    double toDouble(double defaultValue = 0) const;
    // The value of a whole number that the record holds itself (one of 32
    // bits, as most ids and counts are) without a conversion through
    // double; false for any other value.
    bool toInt32(int* out) const
    {
        if (!m_record || m_record->kind() != JsonRecord::Integer)
            return false;
        // Two's complement read back without an implementation-defined
        // conversion.
        const quint32 bits = m_record->first;
        *out = bits < 0x80000000u ? int(bits) : int(qint64(bits) - (qint64(1) << 32));
        return true;
    }
    bool toBool(bool defaultValue = false) const { return isBool() ? m_record->kind() == JsonRecord::True : defaultValue; }
    QString toString() const;
    JsonArray toArray() const;
    JsonObject toObject() const;

    // Whether the value is the string `text` of `length` Latin-1
    // characters, compared without a copy; stringSize() for a quick
    // comparison of lengths first.
    int stringSize() const;
    bool stringEquals(const char* text, int length) const;

    // The same value as the JSON library holds it, for the rare uses that
    // need its conversions (property values that are arrays or objects).
    QJsonValue toQJsonValue() const;

private:
    const JsonDocument* m_document = nullptr;
    const JsonRecord* m_record = nullptr;
};

class JsonArray
{
public:
    JsonArray() = default;
    JsonArray(const JsonDocument* document, const JsonRecord* items, int count)
        : m_document(document), m_items(items), m_count(count) {}

    int count() const { return m_count; }
    int size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    // Undefined outside 0 .. count() - 1.
    JsonValue at(int i) const
    {
        return i >= 0 && i < m_count ? JsonValue(m_document, m_items + i) : JsonValue();
    }

    // The document and the items' records, for walks over many small
    // items without a value object per step.
    const JsonDocument* document() const { return m_document; }
    const JsonRecord* records() const { return m_items; }

    class const_iterator
    {
    public:
        const_iterator(const JsonArray* array, int i) : m_array(array), m_i(i) {}
        JsonValue operator*() const { return m_array->at(m_i); }
        const_iterator& operator++() { ++m_i; return *this; }
        bool operator!=(const const_iterator& other) const { return m_i != other.m_i; }
        bool operator==(const const_iterator& other) const { return m_i == other.m_i; }

    private:
        const JsonArray* m_array;
        int m_i;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_count); }

private:
    const JsonDocument* m_document = nullptr;
    const JsonRecord* m_items = nullptr;
    int m_count = 0;
};

class JsonObject
{
public:
    JsonObject() = default;
    JsonObject(const JsonDocument* document, const JsonRecord* members, int count)
        : m_document(document), m_members(members), m_count(count) {}

    int count() const { return m_count; }
    int size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }

    // Members in ascending byte order of their keys.
    class const_iterator
    {
    public:
        const_iterator(const JsonObject* object, int i) : m_object(object), m_i(i) {}
        QString key() const { return m_object->keyAt(m_i).toString(); }
        // The key as a string value of the document, for comparisons
        // without a copy.
        JsonValue keyValue() const { return m_object->keyAt(m_i); }
        JsonValue value() const { return m_object->valueAt(m_i); }
        const_iterator& operator++() { ++m_i; return *this; }
        bool operator!=(const const_iterator& other) const { return m_i != other.m_i; }
        bool operator==(const const_iterator& other) const { return m_i == other.m_i; }

    private:
        const JsonObject* m_object;
        int m_i;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_count); }
    const_iterator constBegin() const { return begin(); }
    const_iterator constEnd() const { return end(); }

    const_iterator constFind(QLatin1String key) const { return const_iterator(this, indexOf(key)); }
    bool contains(QLatin1String key) const { return indexOf(key) != m_count; }
    // Undefined when the object has no such member.
    JsonValue value(QLatin1String key) const
    {
        const int i = indexOf(key);
        return i == m_count ? JsonValue() : valueAt(i);
    }

    JsonValue keyAt(int i) const { return JsonValue(m_document, m_members + 2 * i); }
    JsonValue valueAt(int i) const { return JsonValue(m_document, m_members + 2 * i + 1); }

    // The document and the (key, value) records, for walks over the keys
    // without a value object per step.
    const JsonDocument* document() const { return m_document; }
    const JsonRecord* memberRecords() const { return m_members; }

private:
    // count() when there is no such member.
    int indexOf(QLatin1String key) const;

    const JsonDocument* m_document = nullptr;
    const JsonRecord* m_members = nullptr;
    int m_count = 0;
};

} // namespace Tesmo

#endif // TESMOJSONVALUE_P_H
