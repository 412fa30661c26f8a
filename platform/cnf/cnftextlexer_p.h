#ifndef CNFTEXTLEXER_P_H
#define CNFTEXTLEXER_P_H

#include "cnftextdocument_p.h"

#include <QCoreApplication>
#include <QString>
#include <QVector>

// Splits one line of a ".cnf" file into tokens. Tokens are separated by
// spaces or tabs; a "#" outside a quoted text starts a comment that runs to
// the end of the line. A bare token is a run of letters, digits and the
// characters _ - + . : /; a quoted text is enclosed in double quotes, in which
// \" stands for a quote and \\ for a backslash.
class CnfTextLexer
{
    Q_DECLARE_TR_FUNCTIONS(CnfTextLexer)
public:
    // False with the reason in `*error` on a character that no token may
    // hold or an unterminated quoted text.
    static bool tokenize(const QString& line, QVector<CnfTextToken>* tokens, QString* error);

    // Whether `text` reads back as one bare token: not empty, and only
    // characters that a bare token may hold.
    static bool isBareWord(const QString& text);
};

#endif // CNFTEXTLEXER_P_H
