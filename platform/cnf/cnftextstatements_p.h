#ifndef CNFTEXTSTATEMENTS_P_H
#define CNFTEXTSTATEMENTS_P_H

#include "cnftextdocument_p.h"
#include "cnftextlines_p.h"

#include <QString>

#include <cstring>

// Walks the statements of a ".cnf" file whose shape has been checked, and
// hands out the arguments of each one token at a time, so that a line of
// many tokens is never held as a list. The tokens are found in the line's
// bytes and only they are decoded: the characters that part tokens, quote
// and escape are ASCII, and the check has made sure of the rest, so a long
// line is never held as a second, decoded copy.
class CnfTextStatements
{
public:
    explicit CnfTextStatements(const CnfTextLines& lines);

    // Moves to the next line that holds a statement; false after the last.
    bool next();

    int line() const { return m_lines.number(); }
    // Where the line of the statement starts in the text.
    int offset() const { return m_lines.offset(); }
    // The statement's name, which the check made one of the names known
    // where it stands: compared by its bytes, decoded only for a message.
    bool is(QLatin1String name) const
    {
        return m_keywordSize == name.size()
            && std::memcmp(m_lines.bytes() + m_keywordAt, name.data(), size_t(m_keywordSize)) == 0;
    }
    QString keyword() const { return QString::fromUtf8(m_lines.bytes() + m_keywordAt, m_keywordSize); }

    // The next argument of the current statement; false when none is left.
    bool argument(CnfTextToken* token);
    // The same, as where it stands in the line: a number is read from its
    // bytes, which are ASCII when it is one, without decoding them.
    bool argument(CnfTextSpan* span);
    QLatin1String bytes(const CnfTextSpan& span) const
    {
        return QLatin1String(m_lines.bytes() + span.at, span.size);
    }
    void decode(const CnfTextSpan& span, CnfTextToken* token) const
    {
        token->set(m_lines.bytes(), span);
    }
    // Whether the current statement has no argument left.
    bool atEnd();

    // Tokens for a reader of the statements to take arguments into, the
    // same ones for every statement, so that taking one seldom makes a
    // text of its own. A statement needs at most three at once.
    static constexpr int ScratchTokens = 3;
    CnfTextToken* scratch(int slot) { return &m_scratch[slot]; }

private:
    // Moves past spaces and tabs; false at the end of the line or a comment.
    bool skipSpace();

    CnfTextLines m_lines;
    CnfTextToken m_scratch[ScratchTokens];
    int m_pos = 0;
    int m_keywordAt = 0;
    int m_keywordSize = 0;
};

#endif // CNFTEXTSTATEMENTS_P_H
