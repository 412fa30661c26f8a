/*
 * Reads typed fields out of one parsed JSON object and turns each fault into a message that
 * carries the path of the value. A member reader looks the field up, reduces it to a Value through
 * valueOf and hands that to the static check for its type. The check returns a null text and
 * writes the result, or returns the problem and leaves the result alone. The member then passes a
 * problem on to fail, which adds the path and ends in failAt.
 */
#include "cnfjsonfields_p.h"

#include "cnfassembler_p.h"
#include "cnfmessages_p.h"

#include <cmath>
#include <limits>

namespace {

bool fitsInt(double value)
{
    // Both int limits are exact as doubles, so the comparison does not round at the edges. NaN
    // compares false and does not fit.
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

// Defaulted here, where CnfJsonFieldsPrivate is complete, as QSharedDataPointer needs to copy or
// delete it. Copies share one private object.
CnfJsonFields::CnfJsonFields(const CnfJsonFields& other) = default;
CnfJsonFields& CnfJsonFields::operator=(const CnfJsonFields& other) = default;
CnfJsonFields::~CnfJsonFields() = default;

QString CnfJsonFields::pathOf(const char* key) const
{
    return pathIn(d->path, key);
}

QString CnfJsonFields::pathIn(const QString& objectPath, const char* key)
{
    const QString name = QString::fromUtf8(key);
    // A field of the top-level object has no leading dot: "cycle" there, but "programs[1].cycle"
    // under the path "programs[1]".
    return objectPath.isEmpty() ? name : objectPath + QLatin1Char('.') + name;
}

QString CnfJsonFields::itemPath(const QString& arrayPath, int index)
{
    return arrayPath + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

QString CnfJsonFields::topLevel()
{
    return tr("top level");
}

QString CnfJsonFields::notAnArray()
{
    return tr("must be an array");
}

QString CnfJsonFields::notAnObject()
{
    return tr("must be an object");
}

bool CnfJsonFields::has(const char* key) const
{
    return d->object.contains(QLatin1String(key));
}

QJsonValue CnfJsonFields::field(const char* key) const
{
    return d->object.value(QLatin1String(key));
}

CnfJsonFields::Value CnfJsonFields::valueOf(const QJsonValue& value)
{
    Value result;
    // Only an absent field is undefined. An explicit null falls through to Other, so it is
    // reported as a wrong type and not as missing.
    if (value.isUndefined())
        result.kind = Missing;
    else if (value.isDouble())
        result.kind = Number;
    else if (value.isString())
        result.kind = Text;
    else
        result.kind = Other;
    // The conversions give 0 and a null text for a value of another kind, so number and text mean
    // something only after kind was checked.
    result.number = value.toDouble();
    result.text = value.toString();
    return result;
}

CnfJsonFields::Kind CnfJsonFields::kind(const char* key) const
{
    return valueOf(key).kind;
}

bool CnfJsonFields::hasItems(const char* key) const
{
    return !field(key).toArray().isEmpty();
}

void CnfJsonFields::reservePhases(CnfAssembler* assembler) const
{
    // Runs before the phases are checked, so it must bear any shape: a value of the wrong type
    // converts to an empty array or object and adds nothing to the counts.
    const QJsonArray phases = field("phases").toArray();
    int greenGroups = 0;
    for (const QJsonValue phase : phases)
        greenGroups += phase.toObject().value(QLatin1String("green")).toArray().size();
    assembler->reservePhases(phases.size(), greenGroups);
}

bool CnfJsonFields::failAt(const QString& path, const QString& problem, QString* error)
{
    *error = cnfFailure(path, problem);
    return false;
}

bool CnfJsonFields::fail(const char* key, const QString& problem, QString* error) const
{
    return failAt(pathOf(key), problem, error);
}

bool CnfJsonFields::failUnknown(const QString& path, const QString& name, QString* error)
{
    return failAt(path.isEmpty() ? topLevel() : path, tr("unknown field %1").arg(cnfShown(name)),
                  error);
}

bool CnfJsonFields::checkKnown(std::initializer_list<const char*> keys, QString* error) const
{
    // QJsonObject iterates in key order, so with unknown "zeta" written before "beta" the message
    // names "beta".
    for (auto it = d->object.constBegin(); it != d->object.constEnd(); ++it) {
        bool known = false;
        for (const char* key : keys)
            known = known || it.key() == QLatin1String(key);
        if (!known)
            return failUnknown(d->path, it.key(), error);
    }
    return true;
}

QString CnfJsonFields::wholeProblem(const Value& value, Sign sign, int* result)
{
    if (value.kind == Missing)
        return tr("missing");
    if (value.kind != Number)
        return tr("must be a whole number");
    const double number = value.number;
    // Must come before the trunc test, which infinity would pass and NaN would fail with the wrong
    // message.
    if (!std::isfinite(number))
        return tr("out of range");
    if (std::trunc(number) != number)
        return tr("must be a whole number");
    // The cast below is undefined for a double outside the range of int, so this has to precede
    // it.
    if (!fitsInt(number))
        return tr("out of range");
    if (sign == NotNegative && number < 0)
        return tr("must not be negative");
    *result = static_cast<int>(number);
    return QString();
}

QString CnfJsonFields::tenthsProblem(const Value& value, int* result)
{
    if (value.kind == Missing)
        return tr("missing");
    if (value.kind != Number)
        return tr("must be a number of seconds");
    const double tenths = value.number * 10;
    if (!std::isfinite(tenths) || !fitsInt(tenths))
        return tr("out of range");
    // 90.1 gives 901 and passes; 90.15 gives about 901.5, which is half a unit from its rounded
    // value and is refused.
    const double rounded = std::round(tenths);
    // Decimal fractions are not exact in binary; 90.1 * 10 is 901 only
    // within rounding error.
    if (std::fabs(tenths - rounded) > 1e-6)
        return tr("must have at most one decimal");
    // Tests the rounded value, so a tiny negative within the tolerance counts as 0.
    if (rounded < 0)
        return tr("must not be negative");
    *result = static_cast<int>(rounded);
    return QString();
}

QString CnfJsonFields::textProblem(const Value& value, QString* result)
{
    if (value.kind == Missing)
        return tr("missing");
    if (value.kind != Text)
        return tr("must be a text");
    *result = value.text;
    return QString();
}

QString CnfJsonFields::identifierProblem(const Value& value, QString* result)
{
    if (value.kind == Missing)
        return tr("missing");
    if (value.kind == Text) {
        if (value.text.isEmpty())
            return tr("must not be empty");
        *result = value.text;
        return QString();
    }
    int number = 0;
    if (value.kind != Number)
        return tr("must be a text or a whole number");
    // A number takes the same form as its text: 7, 7.0 and "7" all give the identifier "7", and -3
    // gives "-3".
    const QString problem = wholeProblem(value, AnySign, &number);
    if (!problem.isNull())
        return problem;
    *result = QString::number(number);
    return QString();
}

bool CnfJsonFields::whole(const char* key, Sign sign, int* value, QString* error) const
{
    const QString problem = wholeProblem(valueOf(key), sign, value);
    // The test is for null, the mark of success; fail returns false, so error is written only when
    // there is a problem.
    return problem.isNull() || fail(key, problem, error);
}

bool CnfJsonFields::tenths(const char* key, int* value, QString* error) const
{
    const QString problem = tenthsProblem(valueOf(key), value);
    return problem.isNull() || fail(key, problem, error);
}

bool CnfJsonFields::text(const char* key, QString* value, QString* error) const
{
    const QString problem = textProblem(valueOf(key), value);
    return problem.isNull() || fail(key, problem, error);
}

bool CnfJsonFields::identifier(const char* key, QString* value, QString* error) const
{
    const QString problem = identifierProblem(valueOf(key), value);
    return problem.isNull() || fail(key, problem, error);
}

bool CnfJsonFields::array(const char* key, QJsonArray* value, QString* error) const
{
    const QJsonValue field = this->field(key);
    // An absent array reads as empty, but an explicit null is not undefined and is refused below.
    if (field.isUndefined()) {
        *value = QJsonArray();
        return true;
    }
    if (!field.isArray())
        return fail(key, notAnArray(), error);
    *value = field.toArray();
    return true;
}
