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

bool CnfTextLexer::tokenize(const QString& line, QVector<CnfTextToken>* tokens, QString* error)
{
    const int size = line.size();
    int i = 0;
    while (i < size) {
        const QChar c = line.at(i);
        if (isSpace(c)) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('#'))
            break;

        CnfTextToken token;
        if (c == QLatin1Char('"')) {
            token.quoted = true;
            ++i;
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
                        && (line.at(i + 1) == QLatin1Char('"')
                            || line.at(i + 1) == QLatin1Char('\\'))) {
                        token.text += line.at(i + 1);
                        i += 2;
                        continue;
                    }
                    *error = tr("unknown escape in a quoted text (only \\\" and \\\\ are known)");
                    return false;
                }
                if (t.category() == QChar::Other_Control && t != QLatin1Char('\t')) {
                    *error = tr("unexpected character %1").arg(describe(line, i));
                    return false;
                }
                token.text += t;
                ++i;
            }
            if (!closed) {
                *error = tr("unterminated quoted text");
                return false;
            }
        } else if (isBare(c)) {
            const int start = i;
            while (i < size && isBare(line.at(i)))
                ++i;
            token.text = line.mid(start, i - start);
        } else {
            *error = tr("unexpected character %1").arg(describe(line, i));
            return false;
        }

        // Tokens stand apart: "min"10 or 10"s" is a typing error, not two tokens.
        if (i < size && !isSpace(line.at(i)) && line.at(i) != QLatin1Char('#')) {
            *error = tr("unexpected character %1").arg(describe(line, i));
            return false;
        }
        tokens->append(token);
    }
    return true;
}
