#include "tesmojsoncursor_p.h"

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

bool JsonCursor::fail(const QString& reason)
{
    if (m_error.isEmpty()) {
        const QString path = pathText();
        m_error = path.isEmpty() ? QStringLiteral("%1: %2").arg(m_fileName, reason)
                                 : QStringLiteral("%1: %2: %3").arg(m_fileName, path, reason);
    }
    return false;
}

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
    if (!value.isDouble())
        return fail(tr("must be an integer"));
    return toInt(value.toDouble(), out);
}

bool JsonCursor::toInt(double number, int* out)
{
    if (!std::isfinite(number))
        return fail(tr("must be a finite number"));
    if (number != std::floor(number))
        return fail(tr("must be an integer"));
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

bool JsonCursor::toPoint(const JsonValue& value, QPointF* out)
{
    const JsonArray pair = value.toArray();
    if (!value.isArray() || pair.count() != 2 || !pair.at(0).isDouble() || !pair.at(1).isDouble())
        return fail(tr("must be a point [x, y] of two finite numbers"));
    const double x = pair.at(0).toDouble();
    const double y = pair.at(1).toDouble();
    if (!std::isfinite(x) || !std::isfinite(y))
        return fail(tr("must be a point [x, y] of two finite numbers"));
    *out = QPointF(x, y);
    return true;
}

bool JsonCursor::object(const JsonObject& o, const char* key, JsonObject* out)
{
    const auto it = o.constFind(QLatin1String(key));
    if (it == o.constEnd())
        return true;
    Scope scope(*this, key);
    return toObject(it.value(), out);
}

bool JsonCursor::array(const JsonObject& o, const char* key, JsonArray* out)
{
    const auto it = o.constFind(QLatin1String(key));
    if (it == o.constEnd())
        return true;
    if (!it.value().isArray())
        return failAt(key, tr("must be an array"));
    *out = it.value().toArray();
    return true;
}

bool JsonCursor::integer(const JsonObject& o, const char* key, int* out, bool required,
                         bool* present)
{
    const auto it = o.constFind(QLatin1String(key));
    if (present)
        *present = it != o.constEnd();
    if (it == o.constEnd())
        return required ? failAt(key, tr("is missing")) : true;
    Scope scope(*this, key);
    return toInt(it.value(), out);
}

bool JsonCursor::number(const JsonObject& o, const char* key, double* out, bool nonNegative,
                        bool* present)
{
    const auto it = o.constFind(QLatin1String(key));
    if (present)
        *present = it != o.constEnd();
    if (it == o.constEnd())
        return true;
    Scope scope(*this, key);
    return toDouble(it.value(), out, nonNegative);
}

bool JsonCursor::boolean(const JsonObject& o, const char* key, bool* out)
{
    const auto it = o.constFind(QLatin1String(key));
    if (it == o.constEnd())
        return true;
    if (!it.value().isBool())
        return failAt(key, tr("must be true or false"));
    *out = it.value().toBool();
    return true;
}

bool JsonCursor::text(const JsonObject& o, const char* key, QString* out)
{
    const auto it = o.constFind(QLatin1String(key));
    if (it == o.constEnd())
        return true;
    if (!it.value().isString())
        return failAt(key, tr("must be a text"));
    *out = it.value().toString();
    return true;
}

bool JsonCursor::point(const JsonObject& o, const char* key, QPointF* out, bool* present)
{
    const auto it = o.constFind(QLatin1String(key));
    if (present)
        *present = it != o.constEnd();
    if (it == o.constEnd())
        return true;
    Scope scope(*this, key);
    return toPoint(it.value(), out);
}

bool JsonCursor::polyline(const JsonObject& o, const char* key, GeoPolyline* out)
{
    const auto it = o.constFind(QLatin1String(key));
    if (it == o.constEnd())
        return true;
    Scope scope(*this, key);
    if (!it.value().isArray())
        return fail(tr("must be an array of points [x, y]"));
    const JsonArray points = it.value().toArray();
    GeoPolyline line;
    line.reserve(points.count());
    for (int i = 0; i < points.count(); ++i) {
        Scope item(*this, i);
        QPointF p;
        if (!toPoint(points.at(i), &p))
            return false;
        line.append(p);
    }
    *out = line;
    return true;
}

bool JsonCursor::isInt(double number)
{
    return std::isfinite(number) && number == std::floor(number) && number >= -2147483648.0
        && number <= 2147483647.0;
}

QVariant JsonCursor::toVariant(const JsonValue& value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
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
