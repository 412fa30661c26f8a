#ifndef CNFJSONFIELDS_P_H
#define CNFJSONFIELDS_P_H

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSharedDataPointer>
#include <QString>

#include <initializer_list>

class CnfAssembler;
class CnfJsonFieldsPrivate;

// One object of a ".json" controller file together with its JSON path, and
// the checked reading of its fields. Every failure is written as
// "<path>: <problem>" with the path of the offending value
// ("programs[1].phases[0].length: must not be negative").
//
// This one reads the object from a parsed document; CnfJsonTextFields
// reads the same from the text of the file, with the same checks, which
// are the static functions here.
class CnfJsonFields
{
    Q_DECLARE_TR_FUNCTIONS(CnfJsonFields)
public:
    enum Sign { NotNegative, AnySign };
    enum Kind { Missing, Text, Number, Other };

    // A field's value as far as the checks look at it: its kind, and its
    // number or (asked for) its text.
    struct Value
    {
        Kind kind = Missing;
        double number = 0;
        QString text;
    };

    CnfJsonFields();
    CnfJsonFields(const QJsonObject& object, const QString& path);
    CnfJsonFields(const CnfJsonFields& other);
    CnfJsonFields& operator=(const CnfJsonFields& other);
    ~CnfJsonFields();

    // The path of a field of this object, and of an item of an array.
    QString pathOf(const char* key) const;
    static QString itemPath(const QString& arrayPath, int index);
    static QString pathIn(const QString& objectPath, const char* key);
    // How messages name the document itself.
    static QString topLevel();

    bool has(const char* key) const;
    Kind kind(const char* key) const;
    // Whether the field is an array of at least one item.
    bool hasItems(const char* key) const;
    // Writes "<path of key>: <problem>" and returns false.
    bool fail(const char* key, const QString& problem, QString* error) const;
    static bool failAt(const QString& path, const QString& problem, QString* error);

    // False on the first field (in key order) that is not in `keys`.
    bool checkKnown(std::initializer_list<const char*> keys, QString* error) const;
    // "unknown field 'name'" at the object `path`.
    static bool failUnknown(const QString& path, const QString& name, QString* error);

    // Required fields: false when missing or not of the kind asked for.
    bool whole(const char* key, Sign sign, int* value, QString* error) const;
    // Seconds with at most one decimal, as tenths; never negative.
    bool tenths(const char* key, int* value, QString* error) const;
    bool text(const char* key, QString* value, QString* error) const;
    // A non-empty text, or a whole number taken as its decimal text.
    bool identifier(const char* key, QString* value, QString* error) const;

    // Makes room in `assembler` for the bodies of the array "phases" and
    // their green groups, so that their records are not copied as they grow.
    void reservePhases(CnfAssembler* assembler) const;

    // Calls `visit(fields)` for each object of the optional array `key` (a
    // missing field is an empty one); false on the first item that is not
    // an object or for which `visit` is false.
    template<typename Visit>
    bool eachObject(const char* key, QString* error, Visit visit) const;
    // The same for an array of whole numbers: `visit(number, where)`, where
    // `where()` makes the item's path, for a message.
    template<typename Visit>
    bool eachWhole(const char* key, Sign sign, QString* error, Visit visit) const;

    // What is wrong with one value, or a null text when it passes; the
    // result is written only then.
    static QString wholeProblem(const Value& value, Sign sign, int* result);
    static QString tenthsProblem(const Value& value, int* result);
    static QString textProblem(const Value& value, QString* result);
    static QString identifierProblem(const Value& value, QString* result);
    static QString notAnArray();
    static QString notAnObject();

private:
    static Value valueOf(const QJsonValue& value);
    Value valueOf(const char* key) const { return valueOf(field(key)); }
    QJsonValue field(const char* key) const;
    // The array `key`, or false when the field is there and no array.
    bool array(const char* key, QJsonArray* value, QString* error) const;

    QSharedDataPointer<CnfJsonFieldsPrivate> d;
};

template<typename Visit>
bool CnfJsonFields::eachObject(const char* key, QString* error, Visit visit) const
{
    QJsonArray items;
    if (!array(key, &items, error))
        return false;
    for (int i = 0; i < items.size(); ++i) {
        const QString path = itemPath(pathOf(key), i);
        const QJsonValue item = items.at(i);
        if (!item.isObject())
            return failAt(path, notAnObject(), error);
        const CnfJsonFields fields(item.toObject(), path);
        if (!visit(fields))
            return false;
    }
    return true;
}

template<typename Visit>
bool CnfJsonFields::eachWhole(const char* key, Sign sign, QString* error, Visit visit) const
{
    QJsonArray items;
    if (!array(key, &items, error))
        return false;
    int number = 0;
    for (int i = 0; i < items.size(); ++i) {
        const auto where = [&] { return itemPath(pathOf(key), i); };
        const QString problem = wholeProblem(valueOf(items.at(i)), sign, &number);
        if (!problem.isNull())
            return failAt(where(), problem, error);
        if (!visit(number, where))
            return false;
    }
    return true;
}

#endif // CNFJSONFIELDS_P_H
