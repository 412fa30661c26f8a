#ifndef CNFJSONTEXTFIELDS_P_H
#define CNFJSONTEXTFIELDS_P_H

#include "cnfjsonfields_p.h"

#include "supportjsonscanner.h"

#include <QByteArray>
#include <QString>

#include <initializer_list>

// One object of a ".json" controller file read from the file's text, whose
// syntax was checked when it was loaded: the same checked reading of
// fields as CnfJsonFields offers for a parsed document, with the same
// results and messages, but each value taken from the text when it is
// asked for, so that a file costs its text and what is made of it.
//
// Of a field given twice it reads the member that the JSON library keeps,
// and it names the unknown field that comes first in the library's order.
class CnfJsonTextFields
{
public:
    // What the objects of one walk over a text share.
    struct Walk
    {
        explicit Walk(const QByteArray& text)
            : text(text)
            , scanner(text)
        {
        }
        const QByteArray& text;
        Support::JsonScanner scanner;
        // Set where an object could not be read without the JSON library's
        // document of the whole text: the fill must then be made from it.
        bool needsDocument = false;
    };

    // The object whose '{' is at offset `at`, `level` deep (the top-level
    // object is at level 0).
    CnfJsonTextFields(Walk* walk, int at, int level, const QString& path);

    QString pathOf(const char* key) const { return CnfJsonFields::pathIn(m_path, key); }
    bool has(const char* key) const { return offsetOf(key) >= 0; }
    CnfJsonFields::Kind kind(const char* key) const;
    bool hasItems(const char* key) const;
    bool fail(const char* key, const QString& problem, QString* error) const
    {
        return CnfJsonFields::failAt(pathOf(key), problem, error);
    }

    // Reads the members of the object: where each of `keys` is, and the
    // first of the others. Must come first; false on an unknown field.
    bool checkKnown(std::initializer_list<const char*> keys, QString* error);

    bool whole(const char* key, CnfJsonFields::Sign sign, int* value, QString* error) const;
    bool tenths(const char* key, int* value, QString* error) const;
    bool text(const char* key, QString* value, QString* error) const;
    bool identifier(const char* key, QString* value, QString* error) const;

    template<typename Visit>
    bool eachObject(const char* key, QString* error, Visit visit) const;
    template<typename Visit>
    bool eachWhole(const char* key, CnfJsonFields::Sign sign, QString* error, Visit visit) const;

private:
    static constexpr int MaxNames = 6;

    int offsetOf(const char* key) const;
    // The value at `offset` (-1: missing); its text only when asked for.
    CnfJsonFields::Value valueAt(int offset, bool withText) const;
    // Calls `visit(offset, path)` for each item of the optional array `key`
    // until it returns false.
    template<typename Visit>
    bool eachItem(const char* key, QString* error, Visit visit) const;
    // Positions the scanner at the '[' of the array `key`, with `*found`
    // false when the field is missing; false when the field is no array.
    bool seekArray(const char* key, bool* found, QString* error) const;
    enum class Members { Read, Unknown, Document };
    Members collect(QString* unknown);
    Members collectByLibrary(QString* unknown);
    bool offsetsOf(const int* kept);

    Walk* m_walk;
    int m_at;
    int m_level;
    QString m_path;
    const char* m_names[MaxNames] = {};
    int m_count = 0;
    // The offset of the value of each name, -1 when it is not given.
    int m_offsets[MaxNames] = {-1, -1, -1, -1, -1, -1};
};

template<typename Visit>
bool CnfJsonTextFields::eachItem(const char* key, QString* error, Visit visit) const
{
    bool found = false;
    if (!seekArray(key, &found, error))
        return false;
    if (!found)
        return true;
    const QString arrayPath = pathOf(key);
    bool filled = true;
    m_walk->scanner.items(m_level + 1, [&](int index, int offset) {
        filled = visit(offset, CnfJsonFields::itemPath(arrayPath, index));
        return filled;
    });
    return filled;
}

template<typename Visit>
bool CnfJsonTextFields::eachObject(const char* key, QString* error, Visit visit) const
{
    return eachItem(key, error, [&](int offset, const QString& path) {
        if (m_walk->scanner.kind() != Support::JsonScanner::Object)
            return CnfJsonFields::failAt(path, CnfJsonFields::notAnObject(), error);
        CnfJsonTextFields fields(m_walk, offset, m_level + 2, path);
        return visit(fields);
    });
}

template<typename Visit>
bool CnfJsonTextFields::eachWhole(const char* key, CnfJsonFields::Sign sign, QString* error,
                                  Visit visit) const
{
    return eachItem(key, error, [&](int offset, const QString& path) {
        int number = 0;
        return CnfJsonFields::checkWhole(valueAt(offset, false), path, sign, &number, error)
            && visit(number, path);
    });
}

#endif // CNFJSONTEXTFIELDS_P_H
