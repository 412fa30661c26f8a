#ifndef CNFJSONFIELDS_P_H
#define CNFJSONFIELDS_P_H

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSharedDataPointer>
#include <QString>

#include <initializer_list>

class CnfJsonFieldsPrivate;

// One object of a ".json" controller file together with its JSON path, and
// the checked reading of its fields. Every failure is written as
// "<path>: <problem>" with the path of the offending value
// ("programs[1].phases[0].length: must not be negative").
class CnfJsonFields
{
    Q_DECLARE_TR_FUNCTIONS(CnfJsonFields)
public:
    enum Sign { NotNegative, AnySign };

    CnfJsonFields();
    CnfJsonFields(const QJsonObject& object, const QString& path);
    CnfJsonFields(const CnfJsonFields& other);
    CnfJsonFields& operator=(const CnfJsonFields& other);
    ~CnfJsonFields();

    // The path of a field of this object, and of an item of an array.
    QString pathOf(const char* key) const;
    static QString itemPath(const QString& arrayPath, int index);
    // How messages name the document itself.
    static QString topLevel();

    bool has(const char* key) const;
    QJsonValue value(const char* key) const;
    // Writes "<path of key>: <problem>" and returns false.
    bool fail(const char* key, const QString& problem, QString* error) const;

    // False on the first field (in key order) that is not in `keys`.
    bool checkKnown(std::initializer_list<const char*> keys, QString* error) const;

    // Required fields: false when missing or not of the kind asked for.
    bool whole(const char* key, Sign sign, int* value, QString* error) const;
    // Seconds with at most one decimal, as tenths; never negative.
    bool tenths(const char* key, int* value, QString* error) const;
    bool text(const char* key, QString* value, QString* error) const;
    // A non-empty text, or a whole number taken as its decimal text.
    bool identifier(const char* key, QString* value, QString* error) const;

    // An optional array: a missing field gives an empty one.
    bool array(const char* key, QJsonArray* value, QString* error) const;

    static bool wholeValue(const QJsonValue& value, const QString& path, Sign sign, int* result,
                           QString* error);
    // The object at `path`, or false when the value is not an object.
    static bool object(const QJsonValue& value, const QString& path, CnfJsonFields* fields,
                       QString* error);

private:
    QSharedDataPointer<CnfJsonFieldsPrivate> d;
};

#endif // CNFJSONFIELDS_P_H
