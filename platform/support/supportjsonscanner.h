#ifndef SUPPORTJSONSCANNER_H
#define SUPPORTJSONSCANNER_H

// A pull reader over the text of a JSON file (a traffic state, a controller
// file). It checks values as it passes over them and hands out what a
// reader asks for (the kind of a value, a number, a text, the members of an
// object, the items of an array) without building a document of all
// values, so that reading a file takes a few words of memory beyond its
// text whatever it holds.
//
// It accepts the text that QJsonDocument::fromJson() reads: plain JSON,
// and also what the library reads its own way (a key given twice, control
// characters and unknown escapes of any byte in a string, a
// lone surrogate escape, a byte-order mark at the start of a string, a
// number such as ".5" or "1.", nesting up to the library's 1024 levels).
// Anything else, a syntax error above all, is refused at the first byte
// that is not read as the library reads it; the library then decides.
// Keys that the library compares its own way (with a NUL character, a
// surrogate escape, an escaped byte above ASCII or a leading byte-order
// mark, or one with escapes and a character beyond the Basic Multilingual
// Plane, which the library orders by UTF-16 code units among escaped keys
// and by code points elsewhere) are accepted but marked `odd`, for the
// caller to decide; JsonKeyOrder gives the library's order of any two keys.

#include <QByteArray>
#include <QString>

namespace Support {

class JsonScanner
{
public:
    enum Kind { Object, Array, String, Number, True, False, Null };

    // The first byte at or after `p` that is no JSON white space, or `end`;
    // sixteen bytes are looked at in one step where SSE2 is there.
    static const char* spaceEnd(const char* p, const char* end);

    // A member name or a text: its bytes between the quotes, escapes
    // undecoded.
    struct Key
    {
        int first = 0;
        int size = 0;
        bool escaped = false;
        bool odd = false;
        // An escape that the library decodes its own way (of a NUL or of a
        // byte above ASCII) or a byte-order mark after the opening quote.
        bool oddText = false;
    };

    explicit JsonScanner(const QByteArray& text);

    // When set, every item of an array and every member of an object that
    // lies wholly before a later complete one is overwritten with spaces in
    // `copy` (a copy of the text; line breaks are kept): the text before
    // the first refusal then keeps its syntax, line numbers and offsets
    // with only a handful of values, so that the library can be asked for
    // its verdict on a large file at little cost.
    void setBlankCopy(QByteArray* copy) { m_blank = copy; }

    int position() const { return int(m_p - m_begin); }
    void seek(int offset) { m_p = m_begin + offset; }
    // Where the text was first refused, or -1.
    int refusedAt() const { return m_refusedAt; }

    // Skips a leading byte-order mark and white space; false unless an
    // object or an array follows, whose kind goes to `*kind`.
    bool start(Kind* kind);
    // True when only white space follows.
    bool atEnd();

    // The kind of the value at the position (white space skipped).
    Kind kind();
    // Checks and passes over one value at nesting `level` (the top-level
    // value is at level 0).
    bool skip(int level);
    // Reads the number at the position, as the library reads it.
    bool number(double* out);
    // Reads the string at the position, as the library reads it.
    bool text(QString* out);
    // A string's text as the library decodes it.
    QString textOf(const Key& text) const;

    // The name in UTF-8, escapes decoded (for keys that are not odd).
    QByteArray keyBytes(const Key& key) const;
    // The name as it stands in the text.
    QByteArray keyText(const Key& key) const { return QByteArray(m_begin + key.first, key.size); }
    // Whether a key that is not odd is the Latin-1 text `name`.
    bool keyIs(const Key& key, const char* name) const;
    // The first `limit` UTF-16 units (or all) of the text of a string that
    // is not odd, as textOf() decodes it; for showing a name that may be
    // long without decoding all of it.
    QString textStart(const Key& text, int limit) const;

    // The length of the well-formed UTF-8 sequence (RFC 3629: no overlong
    // forms, no surrogates, nothing above U+10FFFF) that starts at `p`, or 0.
    static int utf8SequenceLength(const uchar* p, const uchar* end);
    // The value of a hex digit, or -1.
    static int hexValue(char c);
    // The code of the character or escape at `*at` in a string that the
    // scanner passed, as the library decodes it; `*at` moves past it. An
    // escaped byte above ASCII comes back as the library reads it, as a
    // negative char: 0xFFFFFF00 | the byte.
    static uint codeAt(const char** at, const char* end);

    // Which member of each name the library keeps in an object that gives
    // names more than once. `members` holds, in text order, one entry
    // `rank << KeepRankShift | index` for every member whose name is one of
    // those asked about (rank: the name's place in the library's order,
    // below 8; index: the member's, below 2^KeepRankShift). The library
    // sorts an object's members and keeps the last of equal names; up to
    // 16 members its sort is an insertion sort, which keeps equal names in
    // their order, so that the last one given is kept: then nothing is
    // sorted and false comes back. Beyond that std::sort moves equal names
    // about, so the same sort is made on the ranks, and `kept[rank]` gets
    // the index of the member kept (-1 is left for a rank without one).
    static constexpr int KeepRankShift = 29;
    static bool sortLikeLibrary(quint32* members, int count, int* kept);

    // Calls `visit(index, offset)` for each item of the array at the
    // position (at `level`) with the offset of the item, then passes over
    // the item. `visit` may seek; false from it stops with false.
    template<typename Visit>
    bool items(int level, Visit visit);
    // The same for the members of an object: `visit(index, key, offset)`
    // with the offset of the member's value.
    template<typename Visit>
    bool members(int level, Visit visit);

private:
    bool refuse();
    static bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
    void skipSpace()
    {
        // Most tokens follow one space or none; the longer runs of an
        // indented file go to skipSpaceRun().
        if (m_p < m_end && isSpace(*m_p) && ++m_p < m_end && isSpace(*m_p))
            skipSpaceRun();
    }
    void skipSpaceRun() { m_p = spaceEnd(m_p, m_end); }
    bool string(Key* key);
    // Passes over an escape; `*odd` is set for one that makes a key odd,
    // `*oddText` for one that the library decodes its own way.
    bool escape(bool* odd, bool* oddText);
    bool literal(const char* text, int length);
    bool numberText(double* out);
    // What a container blanked of itself: all items before its last one.
    struct Hole
    {
        const char* from = nullptr;
        const char* to = nullptr;
    };
    // Blanks the item or member [from, to) in the copy, keeping line
    // breaks, around `hole`, the part that its value blanked already: a
    // byte is so blanked about once however deep it lies.
    void blank(const char* from, const char* to, Hole hole);
    // Checks the separator after an item or member: true with `*more`
    // telling whether another one follows.
    bool separator(char close, bool* more);

    const char* m_begin;
    const char* m_p;
    const char* m_end;
    QByteArray* m_blank = nullptr;
    Hole m_hole; // of the container passed over last
    int m_refusedAt = -1;
};

template<typename Visit>
bool JsonScanner::items(int level, Visit visit)
{
    if (level >= 1024)
        return refuse();
    ++m_p; // [
    skipSpace();
    const char* first = m_p;
    const char* last = nullptr; // the start of the last complete item
    Hole lastHole;
    if (m_p < m_end && *m_p == ']') {
        ++m_p;
        m_hole = Hole();
        return true;
    }
    for (int index = 0;; ++index) {
        const char* item = m_p;
        if (!visit(index, position()))
            return false;
        m_p = item;
        m_hole = Hole();
        if (!skip(level + 1))
            return false;
        if (m_blank && last)
            blank(last, item, lastHole);
        last = item;
        lastHole = m_hole;
        bool more = false;
        if (!separator(']', &more))
            return false;
        if (!more) {
            m_hole = Hole{first, last};
            return true;
        }
    }
}

template<typename Visit>
bool JsonScanner::members(int level, Visit visit)
{
    if (level >= 1024)
        return refuse();
    ++m_p; // {
    skipSpace();
    const char* first = m_p;
    const char* last = nullptr;
    Hole lastHole;
    if (m_p < m_end && *m_p == '}') {
        ++m_p;
        m_hole = Hole();
        return true;
    }
    for (int index = 0;; ++index) {
        const char* member = m_p;
        Key key;
        if (m_p == m_end || *m_p != '"' || !string(&key))
            return refuse();
        skipSpace();
        if (m_p == m_end || *m_p != ':')
            return refuse();
        ++m_p;
        skipSpace();
        const char* value = m_p;
        if (!visit(index, key, position()))
            return false;
        m_p = value;
        m_hole = Hole();
        if (!skip(level + 1))
            return false;
        if (m_blank && last)
            blank(last, member, lastHole);
        last = member;
        lastHole = m_hole;
        bool more = false;
        if (!separator('}', &more))
            return false;
        if (!more) {
            m_hole = Hole{first, last};
            return true;
        }
    }
}

} // namespace Support

#endif // SUPPORTJSONSCANNER_H
