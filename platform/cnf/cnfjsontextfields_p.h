#ifndef CNFJSONTEXTFIELDS_P_H
#define CNFJSONTEXTFIELDS_P_H

#include "cnfcheckedjson_p.h"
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
    // The members of the top-level object as the syntax check passed them,
    // so that the fill takes them without walking over the object again.
    struct TopMembers
    {
        static constexpr int Most = 8;
        Support::JsonScanner::Key keys[Most];
        int offsets[Most] = {};
        // Where each value ends at the latest: the quote of the next name, or
        // the object's '}'.
        int bounds[Most] = {};
        int count = -1; // -1: none kept (an object of more members)
        int end = -1;   // past the object's '}'

        // Keeps the member `index` whose name is `key` and whose value starts
        // at `offset`.
        void keep(int index, const Support::JsonScanner::Key& key, int offset);
        // Ends the object at `end`, past its '}', after `members` members.
        void close(int members, int end);
    };

    // What the objects of one walk over a text share.
    struct Walk
    {
        explicit Walk(const QByteArray& text)
            : text(text)
            , scanner(text)
            , checked(text)
        {
        }
        const QByteArray& text;
        // Reads values and the names it must decode; the walks from one
        // value to the next go through `checked`.
        Support::JsonScanner scanner;
        CnfCheckedJson checked;
        // Set where an object could not be read without the JSON library's
        // document of the whole text: the fill must then be made from it.
        bool needsDocument = false;
        // The top-level object's members, when the syntax check kept them.
        const TopMembers* top = nullptr;
    };

    // The top-level object, whose '{' is at offset `at`.
    CnfJsonTextFields(Walk* walk, int at);

    // The path of the object and of a field of it, made when asked for
    // (for a message or a reference), not for every object passed.
    QString path() const;
    QString pathOf(const char* key) const { return CnfJsonFields::pathIn(path(), key); }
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

    // Makes room in `assembler` for the bodies of the array "phases" and
    // their green groups, as many as the text can hold valid ones of, so
    // that their records are not copied as they grow.
    void reservePhases(CnfAssembler* assembler) const;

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
    // The place of `key` among the names checkKnown() was given, or -1.
    int indexOf(const char* key) const;
    // The value at `offset` (-1: missing); its text only when asked for.
    CnfJsonFields::Value valueAt(int offset, bool withText) const;
    // Item `index` of the array `key` of `parent`, whose '{' is at `at`.
    CnfJsonTextFields(const CnfJsonTextFields* parent, const char* key, int index, int at);

    // Calls `visit(offset, index, &end)` for each item of the optional
    // array `key` until it returns false; the visitor may set `end` to
    // where the item ends, when it knows.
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
    const CnfJsonTextFields* m_parent = nullptr;
    const char* m_key = nullptr;
    int m_index = 0;
    int m_at;
    int m_level;
    int m_end = -1; // where the object ends, once its members were read
    const char* m_names[MaxNames] = {};
    int m_sizes[MaxNames] = {};
    int m_count = 0;
    // The offset of the value of each name, -1 when it is not given.
    int m_offsets[MaxNames] = {-1, -1, -1, -1, -1, -1};
    // Where each of those values ends, or a bound a few bytes beyond that (a
    // member of the top-level object), -1 where neither is known.
    int m_ends[MaxNames] = {-1, -1, -1, -1, -1, -1};
};

template<typename Visit>
bool CnfJsonTextFields::eachItem(const char* key, QString* error, Visit visit) const
{
    bool found = false;
    if (!seekArray(key, &found, error))
        return false;
    if (!found)
        return true;
    bool filled = true;
    m_walk->checked.items(m_walk->scanner.position(), [&](int index, int offset, int* end) {
        filled = visit(offset, index, end);
        return filled;
    });
    return filled;
}

template<typename Visit>
bool CnfJsonTextFields::eachObject(const char* key, QString* error, Visit visit) const
{
    return eachItem(key, error, [&](int offset, int index, int* end) {
        m_walk->scanner.seek(offset);
        if (m_walk->scanner.kind() != Support::JsonScanner::Object) {
            return CnfJsonFields::failAt(CnfJsonFields::itemPath(pathOf(key), index),
                                         CnfJsonFields::notAnObject(), error);
        }
        CnfJsonTextFields fields(this, key, index, offset);
        const bool filled = visit(fields);
        *end = fields.m_end;
        return filled;
    });
}

template<typename Visit>
bool CnfJsonTextFields::eachWhole(const char* key, CnfJsonFields::Sign sign, QString* error,
                                  Visit visit) const
{
    return eachItem(key, error, [&](int offset, int index, int*) {
        const auto where = [&] { return CnfJsonFields::itemPath(pathOf(key), index); };
        int number = 0;
        const QString problem = CnfJsonFields::wholeProblem(valueAt(offset, false), sign, &number);
        if (!problem.isNull())
            return CnfJsonFields::failAt(where(), problem, error);
        return visit(number, where);
    });
}

#endif // CNFJSONTEXTFIELDS_P_H
