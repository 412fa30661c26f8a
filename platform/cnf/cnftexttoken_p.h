#ifndef CNFTEXTTOKEN_P_H
#define CNFTEXTTOKEN_P_H

#include <QString>

// Where a token stands in the bytes of a line of a ".cnf" file: its text
// without the quotes of a quoted one, which is `escaped` when it holds \"
// or \\.
struct CnfTextSpan
{
    int at = 0;
    int size = 0;
    bool quoted = false;
    bool escaped = false;
};

// One word, number or quoted text of a line of a ".cnf" file.
//
// Readers take token after token into the same token, so the setters write
// ASCII, which nearly every token is, into the text the token holds
// already instead of making a new one.
struct CnfTextToken
{
    QString text;
    bool quoted = false;

    // A bare token: its UTF-8 bytes.
    void setBare(const char* bytes, int size);
    // A quoted text: the UTF-8 bytes between its quotes, in which (when
    // `escaped`) \" stands for a quote and \\ for a backslash. A byte-order
    // mark at its start is a character like any other.
    void setQuoted(const char* bytes, int size, bool escaped);
    // The token that `span` marks in `line`.
    void set(const char* line, const CnfTextSpan& span)
    {
        if (span.quoted)
            setQuoted(line + span.at, span.size, span.escaped);
        else
            setBare(line + span.at, span.size);
    }
};

#endif // CNFTEXTTOKEN_P_H
