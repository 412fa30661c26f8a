#ifndef CNFTEXTDOCUMENT_P_H
#define CNFTEXTDOCUMENT_P_H

#include <QString>
#include <QVector>

// The statements of a ".cnf" file, grouped as the file groups them; what
// they mean is checked only when a controller is filled.

// One word, number or quoted text of a line.
struct CnfTextToken
{
    QString text;
    bool quoted = false;
};

// One line: its statement name and the tokens after it.
struct CnfTextStatement
{
    int line = 0;
    QString keyword;
    QVector<CnfTextToken> arguments;
};

// A "phase" or "program" block: the identifier on its opening line and the
// statements up to its "end".
struct CnfTextBlock
{
    int line = 0;
    QString id;
    QVector<CnfTextStatement> statements;
};

struct CnfTextDocument
{
    QVector<CnfTextStatement> controllers; // every "controller" statement
    QVector<CnfTextBlock> phases;
    QVector<CnfTextBlock> programs;
};

#endif // CNFTEXTDOCUMENT_P_H
