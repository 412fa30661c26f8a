#ifndef CNFTEXTLEXER_P_H
#define CNFTEXTLEXER_P_H

#include "cnftextdocument_p.h"

#include <QCoreApplication>
#include <QString>

// Reads the tokens of one line of a ".cnf" file, one at a time. Tokens are
// separated by spaces or tabs; a "#" outside a quoted text starts a comment
// that runs to the end of the line. A bare token is a run of letters, digits
// and the characters _ - + . : /; a quoted text is enclosed in double quotes,
// in which \" stands for a quote and \\ for a backslash.
class CnfTextLexer
{
    Q_DECLARE_TR_FUNCTIONS(CnfTextLexer)
public:
    enum Result { Token, End, Error };

    // Reads `line` from index `from` on; the line must outlive the lexer.
    explicit CnfTextLexer(const QString& line, int from = 0);

    // The next token in `*token`; End when the line holds no more; Error,
    // with the reason in `*error`, on a character that no token may hold or
    // an unterminated quoted text. Without `keepText` the token is only
    // checked, and its text left empty, so that a long one is not copied.
    Result next(CnfTextToken* token, QString* error, bool keepText = true);

    // Reads a line of printable ASCII, spaces and tabs from its bytes, as
    // next() would read it decoded: the number of tokens in `*count`, where
    // the first two stand in `*first` and `*second`. False, for next() to
    // read the line, when it holds any other byte or anything next()
    // refuses.
    static bool splitAscii(const char* line, int size, CnfTextSpan* first, CnfTextSpan* second,
                           int* count);

    // Where the lexer stands in the line.
    int position() const { return m_pos; }

    // Whether `text` reads back as one bare token: not empty, and only
    // characters that a bare token may hold.
    static bool isBareWord(const QString& text);

private:
    Result fail(QString* error, const QString& reason);

    const QString& m_line;
    int m_pos = 0;
};

#endif // CNFTEXTLEXER_P_H
