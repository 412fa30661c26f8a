#include "cnfjsonfields_p.h"

#include "cnfmessages_p.h"

#include <cmath>
#include <limits>

namespace {

bool failAt(const QString& path, const QString& problem, QString* error)
{
    *error = cnfFailure(path, problem);
    return false;
}

bool fitsInt(double value)
{
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

} // namespace

class CnfJsonFieldsPrivate : public QSharedData
{
public:
    QJsonObject object;
    QString path;
};

CnfJsonFields::CnfJsonFields()
    : d(new CnfJsonFieldsPrivate)
{
}

CnfJsonFields::CnfJsonFields(const QJsonObject& object, const QString& path)
    : d(new CnfJsonFieldsPrivate)
{
    d->object = object;
    d->path = path;
}

CnfJsonFields::CnfJsonFields(const CnfJsonFields& other) = default;
CnfJsonFields& CnfJsonFields::operator=(const CnfJsonFields& other) = default;
CnfJsonFields::~CnfJsonFields() = default;

QString CnfJsonFields::pathOf(const char* key) const
{
    const QString name = QString::fromUtf8(key);
    return d->path.isEmpty() ? name : d->path + QLatin1Char('.') + name;
}

QString CnfJsonFields::itemPath(const QString& arrayPath, int index)
{
    return arrayPath + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

QString CnfJsonFields::topLevel()
{
    return tr("top level");
}

bool CnfJsonFields::has(const char* key) const
{
    return d->object.contains(QLatin1String(key));
}

QJsonValue CnfJsonFields::value(const char* key) const
{
    return d->object.value(QLatin1String(key));
}

bool CnfJsonFields::fail(const char* key, const QString& problem, QString* error) const
{
    return failAt(pathOf(key), problem, error);
}

bool CnfJsonFields::checkKnown(std::initializer_list<const char*> keys, QString* error) const
{
    for (auto it = d->object.constBegin(); it != d->object.constEnd(); ++it) {
        bool known = false;
        for (const char* key : keys)
            known = known || it.key() == QLatin1String(key);
        if (!known) {
            return failAt(d->path.isEmpty() ? topLevel() : d->path,
                          tr("unknown field %1").arg(cnfShown(it.key())), error);
        }
    }
    return true;
}

bool CnfJsonFields::wholeValue(const QJsonValue& value, const QString& path, Sign sign, int* result,
                               QString* error)
{
    if (!value.isDouble())
        return failAt(path, tr("must be a whole number"), error);
    const double number = value.toDouble();
    if (!std::isfinite(number))
        return failAt(path, tr("out of range"), error);
    if (std::trunc(number) != number)
        return failAt(path, tr("must be a whole number"), error);
    if (!fitsInt(number))
        return failAt(path, tr("out of range"), error);
    if (sign == NotNegative && number < 0)
        return failAt(path, tr("must not be negative"), error);
    *result = static_cast<int>(number);
    return true;
}

bool CnfJsonFields::whole(const char* key, Sign sign, int* value, QString* error) const
{
    if (!has(key))
        return fail(key, tr("missing"), error);
    return wholeValue(this->value(key), pathOf(key), sign, value, error);
}

bool CnfJsonFields::tenths(const char* key, int* value, QString* error) const
{
    if (!has(key))
        return fail(key, tr("missing"), error);
    const QJsonValue field = this->value(key);
    if (!field.isDouble())
        return fail(key, tr("must be a number of seconds"), error);
    const double tenths = field.toDouble() * 10;
    if (!std::isfinite(tenths) || !fitsInt(tenths))
        return fail(key, tr("out of range"), error);
    const double rounded = std::round(tenths);
    // Decimal fractions are not exact in binary; 90.1 * 10 is 901 only
    // within rounding error.
    if (std::fabs(tenths - rounded) > 1e-6)
        return fail(key, tr("must have at most one decimal"), error);
    if (rounded < 0)
        return fail(key, tr("must not be negative"), error);
    *value = static_cast<int>(rounded);
    return true;
}

bool CnfJsonFields::text(const char* key, QString* value, QString* error) const
{
    if (!has(key))
        return fail(key, tr("missing"), error);
    const QJsonValue field = this->value(key);
    if (!field.isString())
        return fail(key, tr("must be a text"), error);
    *value = field.toString();
    return true;
}

bool CnfJsonFields::identifier(const char* key, QString* value, QString* error) const
{
    if (!has(key))
        return fail(key, tr("missing"), error);
    const QJsonValue field = this->value(key);
    if (field.isString()) {
        if (field.toString().isEmpty())
            return fail(key, tr("must not be empty"), error);
        *value = field.toString();
        return true;
    }
    int number = 0;
    if (!field.isDouble())
        return fail(key, tr("must be a text or a whole number"), error);
    if (!wholeValue(field, pathOf(key), AnySign, &number, error))
        return false;
    *value = QString::number(number);
    return true;
}

bool CnfJsonFields::array(const char* key, QJsonArray* value, QString* error) const
{
    if (!has(key)) {
        *value = QJsonArray();
        return true;
    }
    const QJsonValue field = this->value(key);
    if (!field.isArray())
        return fail(key, tr("must be an array"), error);
    *value = field.toArray();
    return true;
}

bool CnfJsonFields::object(const QJsonValue& value, const QString& path, CnfJsonFields* fields,
                           QString* error)
{
    if (!value.isObject())
        return failAt(path, tr("must be an object"), error);
    *fields = CnfJsonFields(value.toObject(), path);
    return true;
}
