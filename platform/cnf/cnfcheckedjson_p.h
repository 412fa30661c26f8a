#ifndef CNFCHECKEDJSON_P_H
#define CNFCHECKEDJSON_P_H

#include <QByteArray>

// The text of a ".json" controller file that the JSON scanner has read
// through without refusing anything: a reader may walk over it again, to
// the members of an object or the items of an array, without checking its
// syntax a second time. Passing over a value only looks for where it ends
// (quotes, escapes in strings and brackets), so that reading the same bytes
// again costs a few instructions each.
//
// Nothing here may be used on a text the scanner refused.
class CnfCheckedJson
{
public:
    // A member name: its bytes between the quotes. `plain` when they are
    // all ASCII other than a backslash and a NUL: such a name is its own
    // text, and names of that kind compare by their bytes.
    struct Name
    {
        int first = 0;
        int size = 0;
        bool plain = true;
    };

    explicit CnfCheckedJson(const QByteArray& text)
        : m_begin(text.constData())
        , m_end(m_begin + text.size())
    {
    }

    // Where the value that starts at `at` (after white space) ends.
    int end(int at) const;
    // True for a string at `at` (after white space) of plain ASCII other
    // than a backslash and a NUL, which is then its own text: `*first` and
    // `*size` get where its bytes between the quotes are.
    bool plainString(int at, int* first, int* size) const;

    // Calls `visit(index, offset, &end)` for each item of the array whose
    // '[' is at `at`, with the offset of the item; `end` is -1, and the
    // visitor may set it to where the item ends, when it knows. False from
    // the visitor stops the walk with false.
    template<typename Visit>
    bool items(int at, Visit visit) const;
    // The same for the members of the object whose '{' is at `at`:
    // `visit(index, name, offset, end)` with where the member's value
    // starts and ends. `*end` gets where the object ends.
    template<typename Visit>
    bool members(int at, int* end, Visit visit) const;

private:
    const char* skipSpace(const char* p) const
    {
        // Most values stand right after a ',' or a ':', or one space.
        if (p < m_end && uchar(*p) > ' ')
            return p;
        return skipSpaceRun(p);
    }
    const char* skipSpaceRun(const char* p) const;
    // Past the closing quote of the string whose opening quote is at `p`;
    // `*plain` is cleared when it holds anything but plain ASCII.
    const char* passString(const char* p, bool* plain) const;
    int offset(const char* p) const { return int(p - m_begin); }

    const char* m_begin;
    const char* m_end;
};

template<typename Visit>
bool CnfCheckedJson::items(int at, Visit visit) const
{
    const char* p = skipSpace(m_begin + at + 1);
    if (p < m_end && *p == ']')
        return true;
    for (int index = 0; p < m_end; ++index) {
        int itemEnd = -1;
        if (!visit(index, offset(p), &itemEnd))
            return false;
        p = skipSpace(m_begin + (itemEnd >= 0 ? itemEnd : end(offset(p))));
        // A ',' or the closing ']' follows every item of a checked text.
        if (p >= m_end || *p != ',')
            return true;
        p = skipSpace(p + 1);
    }
    return true;
}

template<typename Visit>
bool CnfCheckedJson::members(int at, int* end, Visit visit) const
{
    const char* p = skipSpace(m_begin + at + 1);
    *end = offset(p + 1);
    if (p < m_end && *p == '}')
        return true;
    for (int index = 0; p < m_end; ++index) {
        Name name;
        name.first = offset(p + 1);
        p = passString(p, &name.plain);
        name.size = offset(p) - name.first - 1;
        p = skipSpace(skipSpace(p) + 1); // the ':'
        const int valueEnd = this->end(offset(p));
        if (!visit(index, name, offset(p), valueEnd))
            return false;
        p = skipSpace(m_begin + valueEnd);
        *end = offset(p + 1);
        if (p >= m_end || *p != ',')
            return true;
        p = skipSpace(p + 1);
    }
    return true;
}

#endif // CNFCHECKEDJSON_P_H
