/*
 * Splits one line of text into tokens in two ways that have to agree. splitAscii() runs over the
 * raw bytes with a table of byte classes, records where the first two tokens stand, and returns
 * false without a reason at anything it cannot settle. next() reads the decoded line one token per
 * call, moving m_pos along, and supplies the message when the line is wrong. A change to the token
 * rules in isBare() or next() therefore has to be matched in ByteClasses and splitAscii(), or a
 * line would be judged differently depending on whether it is plain ASCII.
 */
#include "cnftextlexer_p.h"

#include <algorithm>

namespace {

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool isBare(QChar c)
{
    // Letters and digits of other scripts count too. The test sees one UTF-16 unit at a time, so a
    // letter stored as a surrogate pair is not bare.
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
    // A valid pair is shown as the one character it encodes: D83D DE00 gives U+1F600, not two
    // halves.
    if (c.isHighSurrogate() && index + 1 < line.size() && line.at(index + 1).isLowSurrogate()) {
        const uint code = QChar::surrogateToUcs4(c, line.at(index + 1));
        return QStringLiteral("U+%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
    }
    if (c.isPrint() && !c.isSpace() && !c.isSurrogate())
        return QLatin1Char('\'') + c + QLatin1Char('\'');
    return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
}

// What splitAscii() takes each byte for: a byte that it leaves to next()
// (beyond printable ASCII, or a control character other than a tab), a
// character of a bare token (what isBare() takes of ASCII), a space or a
// tab, or any other printable character.
enum ByteClass : uchar { Refused, BareByte, SpaceByte, OtherByte };

struct ByteClasses
{
    // Value-initialising the table sets each entry to 0, which is Refused, so the bytes not named
    // below (0x7F, those from 0x80 up and the control characters except tab) need no loop.
    constexpr ByteClasses()
        : of()
    {
        for (int c = 0x20; c < 0x7F; ++c)
            of[c] = OtherByte;
        for (int c = '0'; c <= '9'; ++c)
            of[c] = BareByte;
        for (int c = 'a'; c <= 'z'; ++c) {
            of[c] = BareByte;
            of[c - 'a' + 'A'] = BareByte;
        }
        for (char c : {'_', '-', '+', '.', ':', '/'})
            of[uchar(c)] = BareByte;
        // This has to come after the loop from 0x20, which has already marked the space as
        // OtherByte.
        of[uchar(' ')] = SpaceByte;
        of[uchar('\t')] = SpaceByte;
    }
    // Where char is signed, a byte from 0x80 up is negative; the cast keeps the index within 0 to
    // 255.
    ByteClass operator()(char c) const { return ByteClass(of[uchar(c)]); }
    uchar of[256];
};

constexpr ByteClasses classOf;

} // namespace

// `*count` is set only on success, while `*first` and `*second` may already be written when the
// result is false. With fewer than two tokens the spans without a token are left as the caller
// passed them.
bool CnfTextLexer::splitAscii(const char* line, int size, CnfTextSpan* first, CnfTextSpan* second,
                              int* count)
{
    int tokens = 0;
    int i = 0;
    for (;;) {
        while (i < size && classOf(line[i]) == SpaceByte)
            ++i;
        if (i >= size)
            break;
        if (line[i] == '#') {
            // A comment must still be of bytes that need no decoding.
            while (++i < size) {
                if (classOf(line[i]) == Refused)
                    return false;
            }
            break;
        }
        // Tokens from the third on are checked and counted, but their places are not kept.
        CnfTextSpan* token = tokens == 0 ? first : tokens == 1 ? second : nullptr;
        if (line[i] == '"') {
            const int start = ++i;
            bool escaped = false;
            while (i < size && line[i] != '"') {
                if (classOf(line[i]) == Refused)
                    return false;
                if (line[i] == '\\') {
                    // A backslash at the end of the line or before any other character is left for
                    // next() to report.
                    if (i + 1 >= size || (line[i + 1] != '"' && line[i + 1] != '\\'))
                        return false;
                    escaped = true;
                    ++i;
                }
                ++i;
            }
            if (i >= size)
                return false;
            // The span leaves out the quotes but counts raw bytes: "a\"b" gives start 1 and size
            // 4, with `escaped` telling that the text itself is shorter.
            if (token)
                *token = CnfTextSpan{start, i - start, true, escaped};
            ++i;
        } else if (classOf(line[i]) == BareByte) {
            const int start = i;
            while (i < size && classOf(line[i]) == BareByte)
                ++i;
            if (token)
                *token = CnfTextSpan{start, i - start, false, false};
        } else {
            return false;
        }
        // Only a space, a tab or a comment may follow a token directly, so 10#x holds one token
        // and "min"10 is refused.
        if (i < size && classOf(line[i]) != SpaceByte && line[i] != '#')
            return false;
        ++tokens;
    }
    *count = tokens;
    return true;
}

bool CnfTextLexer::isBareWord(const QString& text)
{
    // all_of() is true for an empty range, hence the separate test for an empty text.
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
    // The token is not touched at End, and m_pos stays where it is, so further calls give End
    // again.
    if (i >= size || line.at(i) == QLatin1Char('#'))
        return End;

    const QChar c = line.at(i);
    // Callers pass the same token again and again, so what the previous call left in it must go
    // first.
    token->text.clear();
    token->quoted = false;
    if (c == QLatin1Char('"')) {
        token->quoted = true;
        ++i;
        // Room for the text up to its closing quote, so that a long text is
        // not held in a buffer grown to twice its size.
        if (keepText) {
            int close = i;
            // Stepping over a backslash together with the character after it keeps an escaped
            // quote from ending the scan. If the line ends in a backslash, `close` lands one past
            // the end, which qMin() corrects. The room may be a little too large, since escapes
            // are counted at full length.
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
            // Control characters are refused even inside quotes, apart from the tab, which
            // splitAscii() lets through as well.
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
