#ifndef TESMOJSONCURSOR_P_H
#define TESMOJSONCURSOR_P_H

// Typed access to a JSON document with the path of the value being read
// (e.g. edges[3].lanes[1].width), so that every complaint names the file,
// the place and the reason. The path is kept as a stack of steps and only
// turned into text when something is wrong, which keeps big files fast.

#include "tesmogeopolyline.h"
#include "tesmojsonmembers_p.h"
#include "tesmojsonvalue_p.h"

#include <QPointF>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <vector>

namespace Tesmo {

class JsonCursor
{
public:
    explicit JsonCursor(const QString& fileName);

    QString fileName() const { return m_fileName; }

    bool failed() const { return !m_error.isEmpty(); }
    // "file: path: reason", or "file: reason" at the top of the document.
    QString error() const { return m_error; }

    // Records the first failure, at the current path; always returns false.
    bool fail(const QString& reason);
    // The same one step further down: at member `key` or at item `index`.
    bool failAt(const char* key, const QString& reason);

    // Moves the path down one step for the lifetime of the scope.
    class Scope
    {
    public:
        // Inline: the reader takes a step for every member and item it reads.
        Scope(JsonCursor& cursor, const char* key)
            : m_cursor(cursor)
        {
            m_cursor.m_path.push_back({key, 0});
        }
        Scope(JsonCursor& cursor, int index)
            : m_cursor(cursor)
        {
            m_cursor.m_path.push_back({nullptr, index});
        }
        ~Scope() { m_cursor.m_path.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        JsonCursor& m_cursor;
    };

    // Fails for the first member of `object` that is not in `known`.
    bool onlyMembers(const JsonObject& object, std::initializer_list<const char*> known);
    bool onlyMembers(const JsonObject& object, const char* const* known, int count);
    // The same, finding every member's place in `keys` on the way: the
    // members are then asked for by place (the overloads below).
    bool members(const JsonObject& object, const JsonMembers::Keys& keys, JsonMembers* out);

    // The value at the current path as the wanted type.
    bool toObject(const JsonValue& value, JsonObject* out);
    bool toInt(const JsonValue& value, int* out);
    // A number read elsewhere as an int, with the same complaints.
    bool toInt(double number, int* out);
    bool toDouble(const JsonValue& value, double* out, bool nonNegative = false);
    bool toPoint(const JsonValue& value, QPointF* out);

    // Members. A missing member leaves `out` alone and succeeds, unless an
    // integer is `required`; `*present` (when not null) tells which.
    bool object(const JsonObject& o, const char* key, JsonObject* out);
    bool array(const JsonObject& o, const char* key, JsonArray* out);
    bool integer(const JsonObject& o, const char* key, int* out, bool required = false,
                 bool* present = nullptr);
    bool number(const JsonObject& o, const char* key, double* out, bool nonNegative = false,
                bool* present = nullptr);
    bool boolean(const JsonObject& o, const char* key, bool* out);
    bool text(const JsonObject& o, const char* key, QString* out);
    bool point(const JsonObject& o, const char* key, QPointF* out, bool* present = nullptr);
    bool polyline(const JsonObject& o, const char* key, GeoPolyline* out);

    // The same for member `k` of checked members.
    bool object(const JsonMembers& m, int k, JsonObject* out)
    {
        return objectValue(m.value(k), m.name(k), out);
    }
    bool array(const JsonMembers& m, int k, JsonArray* out)
    {
        return arrayValue(m.value(k), m.name(k), out);
    }
    bool integer(const JsonMembers& m, int k, int* out, bool required = false,
                 bool* present = nullptr)
    {
        return integerValue(m.value(k), m.name(k), out, required, present);
    }
    bool number(const JsonMembers& m, int k, double* out, bool nonNegative = false,
                bool* present = nullptr)
    {
        return numberValue(m.value(k), m.name(k), out, nonNegative, present);
    }
    bool boolean(const JsonMembers& m, int k, bool* out)
    {
        return booleanValue(m.value(k), m.name(k), out);
    }
    bool text(const JsonMembers& m, int k, QString* out)
    {
        return textValue(m.value(k), m.name(k), out);
    }
    bool point(const JsonMembers& m, int k, QPointF* out, bool* present = nullptr)
    {
        return pointValue(m.value(k), m.name(k), out, present);
    }
    bool polyline(const JsonMembers& m, int k, GeoPolyline* out)
    {
        return polylineValue(m.value(k), m.name(k), out);
    }

    // A JSON value as a property value: integral numbers in the int range
    // become ints, other numbers doubles, texts texts, arrays and objects
    // lists and maps; null gives an invalid QVariant.
    static QVariant toVariant(const JsonValue& value);

    // True when `number` is an integer in the int range.
    static bool isInt(double number);

private:
    struct Step
    {
        const char* key;
        int index;
    };
    QString pathText() const;

    // The typed readers of a member `key` whose value is `value`, undefined
    // when the object has no such member.
    bool objectValue(const JsonValue& value, const char* key, JsonObject* out);
    bool arrayValue(const JsonValue& value, const char* key, JsonArray* out);
    bool integerValue(const JsonValue& value, const char* key, int* out, bool required,
                      bool* present);
    bool numberValue(const JsonValue& value, const char* key, double* out, bool nonNegative,
                     bool* present);
    bool booleanValue(const JsonValue& value, const char* key, bool* out);
    bool textValue(const JsonValue& value, const char* key, QString* out);
    bool pointValue(const JsonValue& value, const char* key, QPointF* out, bool* present);
    bool polylineValue(const JsonValue& value, const char* key, GeoPolyline* out);

    QString m_fileName;
    QString m_error;
    std::vector<Step> m_path;
};

} // namespace Tesmo

#endif // TESMOJSONCURSOR_P_H
