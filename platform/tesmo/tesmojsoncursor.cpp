/*
 * Turns parsed JSON values into checked C++ values and keeps the first complaint, with the file
 * name and the path that leads to the faulty value. The lookups by key fetch a member and pass it
 * to the matching method for values, which tests for absence, adds the key to the path and
 * converts. Failures end in fail(), whose false result travels up through the callers. Outputs are
 * written only after their checks have passed, and an absent optional member leaves its output
 * alone, so a caller can set defaults beforehand.
 */
#include "tesmojsoncursor_p.h"

#include "tesmojsondocument_p.h"

#include <QCoreApplication>
#include <QJsonValue>
#include <QVarLengthArray>

#include <cmath>
#include <cstring>

namespace Tesmo {

static QString tr(const char* text)
{
    return QCoreApplication::translate("Tesmo::NetworkFile", text);
}

JsonCursor::JsonCursor(const QString& fileName)
    : m_fileName(fileName)
{
    m_path.reserve(16);
}

// A step with a null key is an array index. The steps "nodes", 3, "pos" give "nodes[3].pos": a dot
// goes before a key only when there is text in front of it.
QString JsonCursor::pathText() const
{
    QString text;
    for (const Step& step : m_path) {
        if (step.key) {
            if (!text.isEmpty())
                text += QLatin1Char('.');
            text += QLatin1String(step.key);
        } else {
            text += QStringLiteral("[%1]").arg(step.index);
        }
    }
    return text;
}

// Only the first reason is kept, so a later complaint on the way out cannot replace it. The path
// is read at this moment, so the scopes of the faulty value must still be open.
bool JsonCursor::fail(const QString& reason)
{
    if (m_error.isEmpty()) {
        const QString path = pathText();
        // One arg() call fills all places at once, so a "%1" within a file name or path is not
        // mistaken for a place to fill.
        m_error = path.isEmpty() ? QStringLiteral("%1: %2").arg(m_fileName, reason)
                                 : QStringLiteral("%1: %2: %3").arg(m_fileName, path, reason);
    }
    return false;
}

// Adds the step for the complaint alone, so callers whose check succeeds never touch the path.
bool JsonCursor::failAt(const char* key, const QString& reason)
{
    Scope scope(*this, key);
    return fail(reason);
}

bool JsonCursor::onlyMembers(const JsonObject& object, std::initializer_list<const char*> known)
{
    return onlyMembers(object, known.begin(), int(known.size()));
}

bool JsonCursor::onlyMembers(const JsonObject& object, const char* const* known, int names)
{
    // The lengths are measured once, so that for each key of the object most names drop out on
    // length before any characters are compared.
    QVarLengthArray<int, 32> lengths(names);
    for (int k = 0; k < names; ++k)
        lengths[k] = int(std::strlen(known[k]));
    for (auto it = object.begin(); it != object.end(); ++it) {
        const JsonValue key = it.keyValue();
        const int size = key.stringSize();
        bool found = false;
        for (int k = 0; k < names && !found; ++k)
            found = lengths[k] == size && key.stringEquals(known[k], size);
        if (!found) {
            // The key is not one of ours, so it cannot be a path step; say it
            // in the reason instead.
            return fail(tr("unknown member \"%1\"").arg(it.key()));
        }
    }
    return true;
}

bool JsonCursor::toObject(const JsonValue& value, JsonObject* out)
{
    if (!value.isObject())
        return fail(tr("must be an object"));
    *out = value.toObject();
    return true;
}

bool JsonCursor::toInt(const JsonValue& value, int* out)
{
    // What this call turns down may still be a number; it is then judged as a double, where 3.0
    // passes and 3.5 does not.
    if (value.toInt32(out))
        return true;
    if (!value.isDouble())
        return fail(tr("must be an integer"));
    return toInt(value.toDouble(), out);
}

bool JsonCursor::toInt(double number, int* out)
{
    // Must come first: infinity equals its own floor and would pass the next test.
    if (!std::isfinite(number))
        return fail(tr("must be a finite number"));
    if (number != std::floor(number))
        return fail(tr("must be an integer"));
    // Both bounds are exact as doubles: 2147483647 passes and 2147483648 fails. The test has to
    // precede the cast, which is undefined for a value that int cannot hold.
    if (number < -2147483648.0 || number > 2147483647.0)
        return fail(tr("is out of the integer range"));
    *out = static_cast<int>(number);
    return true;
}

bool JsonCursor::toDouble(const JsonValue& value, double* out, bool nonNegative)
{
    if (!value.isDouble())
        return fail(tr("must be a number"));
    const double number = value.toDouble();
    if (!std::isfinite(number))
        return fail(tr("must be a finite number"));
    if (nonNegative && number < 0.0)
        return fail(tr("must not be negative"));
    *out = number;
    return true;
}

// Numbers come as two kinds of record, and both are read through numberOf().
static bool isNumber(const JsonRecord& record)
{
    return record.kind() == JsonRecord::Number || record.kind() == JsonRecord::Integer;
}

// The point that `value` holds, without a complaint: false when it is not
// an array of two finite numbers.
static bool pointOf(const JsonValue& value, QPointF* out)
{
    const JsonArray pair = value.toArray();
    if (!value.isArray() || pair.count() != 2 || !pair.at(0).isDouble() || !pair.at(1).isDouble())
        return false;
    const double x = pair.at(0).toDouble();
    const double y = pair.at(1).toDouble();
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    *out = QPointF(x, y);
    return true;
}

bool JsonCursor::toPoint(const JsonValue& value, QPointF* out)
{
    if (!pointOf(value, out))
        return fail(tr("must be a point [x, y] of two finite numbers"));
    return true;
}

bool JsonCursor::members(const JsonObject& object, const JsonMembers::Keys& keys, JsonMembers* out)
{
    // Receives the position of the first key that was not accepted, from which the message takes
    // its name.
    int unknown = 0;
    if (out->assign(object, keys, &unknown))
        return true;
    // The key is not one of ours, so it cannot be a path step; say it in
    // the reason instead.
    return fail(tr("unknown member \"%1\"").arg(object.keyAt(unknown).toString()));
}

bool JsonCursor::object(const JsonObject& o, const char* key, JsonObject* out)
{
    return objectValue(o.value(QLatin1String(key)), key, out);
}

bool JsonCursor::array(const JsonObject& o, const char* key, JsonArray* out)
{
    return arrayValue(o.value(QLatin1String(key)), key, out);
}

bool JsonCursor::integer(const JsonObject& o, const char* key, int* out, bool required,
                         bool* present)
{
    return integerValue(o.value(QLatin1String(key)), key, out, required, present);
}

bool JsonCursor::number(const JsonObject& o, const char* key, double* out, bool nonNegative,
                        bool* present)
{
    return numberValue(o.value(QLatin1String(key)), key, out, nonNegative, present);
}

bool JsonCursor::boolean(const JsonObject& o, const char* key, bool* out)
{
    return booleanValue(o.value(QLatin1String(key)), key, out);
}

bool JsonCursor::text(const JsonObject& o, const char* key, QString* out)
{
    return textValue(o.value(QLatin1String(key)), key, out);
}

bool JsonCursor::point(const JsonObject& o, const char* key, QPointF* out, bool* present)
{
    return pointValue(o.value(QLatin1String(key)), key, out, present);
}

bool JsonCursor::polyline(const JsonObject& o, const char* key, GeoPolyline* out)
{
    return polylineValue(o.value(QLatin1String(key)), key, out);
}

// An undefined value means the member is absent, which is no error here: the result is true and
// the caller's object stays as it was.
bool JsonCursor::objectValue(const JsonValue& value, const char* key, JsonObject* out)
{
    if (value.isUndefined())
        return true;
    Scope scope(*this, key);
    return toObject(value, out);
}

bool JsonCursor::arrayValue(const JsonValue& value, const char* key, JsonArray* out)
{
    if (value.isUndefined())
        return true;
    if (!value.isArray())
        return failAt(key, tr("must be an array"));
    *out = value.toArray();
    return true;
}

bool JsonCursor::integerValue(const JsonValue& value, const char* key, int* out, bool required,
                              bool* present)
{
    // Set before any check, so it is also true for a member that is present but then rejected.
    if (present)
        *present = !value.isUndefined();
    if (value.isUndefined())
        return required ? failAt(key, tr("is missing")) : true;
    Scope scope(*this, key);
    return toInt(value, out);
}

// Absence is never an error here; a caller that must tell a default from a value in the file needs
// `present`.
bool JsonCursor::numberValue(const JsonValue& value, const char* key, double* out, bool nonNegative,
                             bool* present)
{
    if (present)
        *present = !value.isUndefined();
    if (value.isUndefined())
        return true;
    Scope scope(*this, key);
    return toDouble(value, out, nonNegative);
}

bool JsonCursor::booleanValue(const JsonValue& value, const char* key, bool* out)
{
    if (value.isUndefined())
        return true;
    if (!value.isBool())
        return failAt(key, tr("must be true or false"));
    *out = value.toBool();
    return true;
}

bool JsonCursor::textValue(const JsonValue& value, const char* key, QString* out)
{
    if (value.isUndefined())
        return true;
    if (!value.isString())
        return failAt(key, tr("must be a text"));
    *out = value.toString();
    return true;
}

bool JsonCursor::pointValue(const JsonValue& value, const char* key, QPointF* out, bool* present)
{
    if (present)
        *present = !value.isUndefined();
    if (value.isUndefined())
        return true;
    Scope scope(*this, key);
    return toPoint(value, out);
}

bool JsonCursor::polylineValue(const JsonValue& value, const char* key, GeoPolyline* out)
{
    if (value.isUndefined())
        return true;
    Scope scope(*this, key);
    if (!value.isArray())
        return fail(tr("must be an array of points [x, y]"));
    const JsonArray points = value.toArray();
    // Filled in place, straight from the records of the points (most of a
    // network file's values); the path steps down to a point only for a
    // complaint. Made with exactly as many points, in one allocation.
    GeoPolyline line;
    static_cast<QVector<QPointF>&>(line) = QVector<QPointF>(points.count());
    // Stays valid through the loop, because the vector already has its final size and is not
    // resized.
    QPointF* next = line.data();
    const JsonDocument* document = points.document();
    const JsonRecord* items = points.records();
    // A point that passes every test ends in the continue; failing any of them falls through to
    // the complaint. For "shape" holding [[0,0],[1]] that names shape[1], and the caller's
    // polyline keeps its old points, since it is assigned only after the loop. An empty array
    // yields an empty polyline.
    for (int i = 0; i < points.count(); ++i) {
        const JsonRecord& item = items[i];
        // The size has to be known to be 2 before the block is read, as pair[0] and pair[1] are
        // taken without further checks.
        if (item.kind() == JsonRecord::Array && document->sizeOf(item) == 2) {
            const JsonRecord* pair = document->block(document->firstOf(item));
            if (isNumber(pair[0]) && isNumber(pair[1])) {
                const double x = document->numberOf(pair[0]);
                const double y = document->numberOf(pair[1]);
                if (std::isfinite(x) && std::isfinite(y)) {
                    *next++ = QPointF(x, y);
                    continue;
                }
            }
        }
        Scope step(*this, i);
        return fail(tr("must be a point [x, y] of two finite numbers"));
    }
    *out = line;
    return true;
}

// The same conditions as toInt() for a double, but without recording an error, since toVariant()
// has another type to fall back on.
bool JsonCursor::isInt(double number)
{
    return std::isfinite(number) && number == std::floor(number) && number >= -2147483648.0
        && number <= 2147483647.0;
}

QVariant JsonCursor::toVariant(const JsonValue& value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        // The value decides the type, not its spelling: 2.0 becomes the int 2, while 2.5 and
        // 3000000000 stay doubles. Code that reads the variant must accept either type.
        if (isInt(number))
            return QVariant(static_cast<int>(number));
        return QVariant(number);
    }
    if (value.isNull() || value.isUndefined())
        return QVariant();
    if (value.isString())
        return QVariant(value.toString());
    if (value.isBool())
        return QVariant(value.toBool());
    // Lists and maps as the JSON library converts them.
    return value.toQJsonValue().toVariant();
}

} // namespace Tesmo
