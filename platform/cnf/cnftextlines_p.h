#ifndef CNFTEXTLINES_P_H
#define CNFTEXTLINES_P_H

#include <QByteArray>
#include <QString>

// Walks the lines of a ".cnf" file: LF or CR LF endings, an optional
// byte-order mark before the first line. A text that ends with a line break
// has one more, empty, line after it.
class CnfTextLines
{
public:
    // Before the first line of `data`.
    explicit CnfTextLines(const QByteArray& data);
    // Before the line that starts at byte `offset`, which is line `number`.
    CnfTextLines(const QByteArray& data, int offset, int number);

    // Moves to the next line; false after the last.
    bool next();

    int number() const { return m_number; }
    // Where the current line starts in the text.
    int offset() const { return m_start; }
    // The bytes of the current line, without its line break.
    const char* bytes() const { return m_data.constData() + m_start; }
    int length() const { return m_length; }

    // The current line as text, without its line break; false when its bytes
    // are not UTF-8. Replacement characters that the file itself holds are
    // kept; only those the decoder had to insert make the line invalid.
    bool decode(QString* text) const;

private:
    QByteArray m_data;
    int m_next = 0;
    int m_number = 0;
    int m_start = 0;
    int m_length = 0;
};

#endif // CNFTEXTLINES_P_H
