/*
 * Reads values out of the parsed document's record block. A value pairs the document with one
 * record: type() maps the record's kind to a JSON type, and the conversions ask the document for
 * the number, text or nested block behind it. A value of another type yields a default or empty
 * result rather than an error.
 */
#include "tesmojsonvalue_p.h"

#include "tesmojsondocument_p.h"

#include <QJsonArray>
#include <QJsonObject>

namespace Tesmo {

JsonValue::Type JsonValue::type() const
{
    if (!m_record)
        return Undefined;
    switch (m_record->kind()) {
    case JsonRecord::Null:
        return Null;
    case JsonRecord::False:
    case JsonRecord::True:
        return Bool;
    // Integer and Number differ only in how the document stores them; numberOf() turns either into
    // a double.
    case JsonRecord::Number:
    case JsonRecord::Integer:
        return Double;
    case JsonRecord::String:
        return String;
    case JsonRecord::Array:
        return Array;
    case JsonRecord::Object:
        return Object;
    }
    return Undefined;
}

double JsonValue::toDouble(double defaultValue) const
{
    return isDouble() ? m_document->numberOf(*m_record) : defaultValue;
}

// Counts UTF-8 bytes, or UTF-16 units for a Wide string, so it is not a character count.
// Non-strings give 0.
int JsonValue::stringSize() const
{
    return isString() ? int(m_document->sizeOf(*m_record)) : 0;
}

bool JsonValue::stringEquals(const char* text, int length) const
{
    // A negative length must go before the cast below, which would turn -1 into 4294967295.
    if (!isString() || length < 0)
        return false;
    const quint32 size = m_document->sizeOf(*m_record);
    return size == quint32(length) && m_document->stringEquals(*m_record, size, text);
}

QString JsonValue::toString() const
{
    return isString() ? m_document->stringOf(*m_record) : QString();
}

JsonArray JsonValue::toArray() const
{
    if (!isArray())
        return JsonArray();
    // Hands over a pointer to the first item's record and the count; no item is converted here.
    return JsonArray(m_document, m_document->block(m_document->firstOf(*m_record)),
                     int(m_document->sizeOf(*m_record)));
}

JsonObject JsonValue::toObject() const
{
    if (!isObject())
        return JsonObject();
    return JsonObject(m_document, m_document->block(m_document->firstOf(*m_record)),
                      int(m_document->sizeOf(*m_record)));
}

// Builds a separate library value, recursing once per nesting level and converting every nested
// item and member.
QJsonValue JsonValue::toQJsonValue() const
{
    switch (type()) {
    case Null:
        return QJsonValue(QJsonValue::Null);
    case Bool:
        return QJsonValue(toBool());
    case Double:
        return QJsonValue(toDouble());
    case String:
        return QJsonValue(toString());
    case Array: {
        QJsonArray array;
        const JsonArray items = toArray();
        for (const JsonValue& item : items)
            array.append(item.toQJsonValue());
        return array;
    }
    case Object: {
        QJsonObject object;
        const JsonObject members = toObject();
        for (auto it = members.begin(); it != members.end(); ++it)
            object.insert(it.key(), it.value().toQJsonValue());
        return object;
    }
    case Undefined:
        break;
    }
    return QJsonValue(QJsonValue::Undefined);
}

int JsonObject::indexOf(QLatin1String key) const
{
    // Most keys differ in length or in their first byte from the one
    // looked for.
    const quint32 length = quint32(key.size());
    const char* wanted = key.data();
    for (int i = 0; i < m_count; ++i) {
        const JsonRecord& record = m_members[2 * i];
        // A record's own size settles most mismatches at once; only a Spilled one needs the lookup
        // in the table of spans.
        if (record.ownSize() != length
            && (record.ownSize() != JsonRecord::Spilled || m_document->sizeOf(record) != length))
            continue;
        if (m_document->stringEquals(record, length, wanted))
            return i;
    }
    // The member count, one past the last index, means the key was not found.
    return m_count;
}

} // namespace Tesmo
