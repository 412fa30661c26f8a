#include "cnftextlexer_p.h"

#include <algorithm>

namespace {

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool isBare(QChar c)
{
    if (c.isLetterOrNumber())
        return true;
    switch (c.unicode()) {
    case '_':
    case '-':
    case '+':
    case '.':
    case ':':
    case '/':
        return true;
    default:
        return false;
    }
}

// A character for a message: itself when it can be read, its code point
// otherwise (control characters, lone surrogates, binary garbage).
QString describe(const QString& line, int index)
{
    const QChar c = line.at(index);
    if (c.isHighSurrogate() && index + 1 < line.size() && line.at(index + 1).isLowSurrogate()) {
        const uint code = QChar::surrogateToUcs4(c, line.at(index + 1));
        return QStringLiteral("U+%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
    }
    if (c.isPrint() && !c.isSpace() && !c.isSurrogate())
        return QLatin1Char('\'') + c + QLatin1Char('\'');
    return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

bool CnfTextLexer::isBareWord(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), isBare);
}

CnfTextLexer::CnfTextLexer(const QString& line, int from)
    : m_line(line)
    , m_pos(from)
{
}

CnfTextLexer::Result CnfTextLexer::fail(QString* error, const QString& reason)
{
    *error = reason;
    return Error;
}

CnfTextLexer::Result CnfTextLexer::next(CnfTextToken* token, QString* error, bool keepText)
{
    const QString& line = m_line;
    const int size = line.size();
    int& i = m_pos;
    while (i < size && isSpace(line.at(i)))
        ++i;
    if (i >= size || line.at(i) == QLatin1Char('#'))
        return End;

    const QChar c = line.at(i);
    token->text.clear();
    token->quoted = false;
    if (c == QLatin1Char('"')) {
        token->quoted = true;
        ++i;
        // Room for the text up to its closing quote, so that a long text is
        // not held in a buffer grown to twice its size.
        if (keepText) {
            int close = i;
            while (close < size && line.at(close) != QLatin1Char('"'))
                close += line.at(close) == QLatin1Char('\\') ? 2 : 1;
            token->text.reserve(qMin(close, size) - i);
        }
        bool closed = false;
        while (i < size) {
            const QChar t = line.at(i);
            if (t == QLatin1Char('"')) {
                closed = true;
                ++i;
                break;
            }
            if (t == QLatin1Char('\\')) {
                if (i + 1 < size
                    && (line.at(i + 1) == QLatin1Char('"') || line.at(i + 1) == QLatin1Char('\\'))) {
                    if (keepText)
                        token->text += line.at(i + 1);
                    i += 2;
                    continue;
                }
                return fail(error,
                            tr("unknown escape in a quoted text (only \\\" and \\\\ are known)"));
            }
            if (t.category() == QChar::Other_Control && t != QLatin1Char('\t'))
                return fail(error, tr("unexpected character %1").arg(describe(line, i)));
            if (keepText)
                token->text += t;
            ++i;
        }
        if (!closed)
            return fail(error, tr("unterminated quoted text"));
    } else if (isBare(c)) {
        const int start = i;
        while (i < size && isBare(line.at(i)))
            ++i;
        if (keepText)
            token->text = line.mid(start, i - start);
    } else {
        return fail(error, tr("unexpected character %1").arg(describe(line, i)));
    }

    // Tokens stand apart: "min"10 or 10"s" is a typing error, not two tokens.
    if (i < size && !isSpace(line.at(i)) && line.at(i) != QLatin1Char('#'))
        return fail(error, tr("unexpected character %1").arg(describe(line, i)));
    return Token;
}
