/*
 * Checks the shape of the whole text in one pass and counts what it holds, stopping at the first
 * fault. Each line goes through the byte-level splitter and, if that declines, is decoded and read
 * by the lexer; both ways end in a token count and a Keyword, which is then judged by the block it
 * stands in. What carries over from line to line is the context and the place and identifier of
 * the open block. After a failure the document may be partly filled. Values and most argument
 * counts are not checked here.
 */
#include "cnftextparser_p.h"

#include "cnfmessages_p.h"
#include "cnftextlexer_p.h"
#include "cnftextlines_p.h"

#include <QStringList>

#include <cstring>

namespace {

// Where the current line stands. One value does instead of a stack because blocks do not nest:
// inside a program, "phase" is an ordinary statement that opens nothing and is not counted as a
// phase block.
enum class Context { TopLevel, Phase, Program };

const char* const phaseStatements[] = {"name", "min", "green"};
const char* const programStatements[] = {"type", "cycle", "offset", "name", "phase"};

// The name of a statement: its bytes in UTF-8, compared as they are and
// decoded only for a message.
class Keyword
{
public:
    Keyword(const char* bytes, int size)
        : m_bytes(bytes)
        , m_size(size)
    {
    }
    bool operator==(QLatin1String name) const
    {
        return m_size == name.size() && std::memcmp(m_bytes, name.data(), size_t(m_size)) == 0;
    }
    bool operator!=(QLatin1String name) const { return !(*this == name); }
    QString text() const { return QString::fromUtf8(m_bytes, m_size); }

private:
    const char* m_bytes;
    int m_size;
};

template<size_t N>
bool isOneOf(const Keyword& keyword, const char* const (&names)[N])
{
    for (const char* name : names) {
        if (keyword == QLatin1String(name))
            return true;
    }
    return false;
}

} // namespace

bool CnfTextParser::parse(const QByteArray& data, CnfTextDocument* document, int* errorLine,
                          QString* error)
{
    document->data = data;
    Context context = Context::TopLevel;
    int blockLine = 0;
    // The identifier of the open block, decoded only for a message: from
    // its line's bytes, or as the lexer gave it on a line that was decoded.
    const char* blockBytes = nullptr;
    CnfTextSpan blockSpan;
    QString blockId;
    // Captures by reference, so it names the block that is open when it is called. A null
    // `blockBytes` means the block was opened on a decoded line and `blockId` holds its
    // identifier.
    const auto blockName = [&] {
        if (!blockBytes)
            return blockId;
        CnfTextToken block;
        block.set(blockBytes, blockSpan);
        return block.text;
    };
    CnfTextLines lines(data);
    QString line;
    CnfTextToken token;
    CnfTextToken first;  // the statement name
    CnfTextToken second; // the first argument
    while (lines.next()) {
        // Set before any check, so that each failure inside the loop already carries its line
        // number.
        const int lineNumber = lines.number();
        *errorLine = lineNumber;
        // The whole line is read first, so that a broken token anywhere in
        // it is reported before what its statement means. Only the
        // statement name and the identifier of a block are needed as text.
        int count = 0;
        CnfTextSpan firstSpan;
        CnfTextSpan secondSpan;
        const bool ascii
            = CnfTextLexer::splitAscii(lines.bytes(), lines.length(), &firstSpan, &secondSpan, &count);
        // Declared outside the branch because the keyword made further down points into its bytes.
        QByteArray decodedName; // of a line that was decoded
        if (!ascii) {
            if (!lines.decode(&line)) {
                *error = tr("the line is not valid UTF-8");
                return false;
            }
            CnfTextLexer lexer(line);
            for (;;) {
                // The second token is wanted as text only at the top level, where it may be the
                // identifier of a block about to open. `context` is still the one before this
                // statement, which is the one that matters.
                const bool keepText = count == 0 || (count == 1 && context == Context::TopLevel);
                const CnfTextLexer::Result result = lexer.next(&token, error, keepText);
                if (result == CnfTextLexer::Error)
                    return false;
                if (result == CnfTextLexer::End)
                    break;
                if (count == 0)
                    first = token;
                else if (count == 1)
                    second = token;
                ++count;
            }
            decodedName = first.text.toUtf8();
        }

        // A blank or comment line must be skipped here: on a decoded one, `first` still holds the
        // name from some earlier line.
        if (count == 0)
            continue;
        if (ascii ? firstSpan.quoted : first.quoted) {
            *error = tr("a statement must start with its name, not with a quoted text");
            return false;
        }
        const Keyword keyword = ascii ? Keyword(lines.bytes() + firstSpan.at, firstSpan.size)
                                      : Keyword(decodedName.constData(), decodedName.size());
        const int arguments = count - 1;

        // Handled ahead of the switch because it closes both kinds of block alike, which is also
        // why it is missing from the two lists of statements.
        if (keyword == QLatin1String("end")) {
            if (context == Context::TopLevel) {
                *error = tr("'end' without an open block");
                return false;
            }
            if (arguments != 0) {
                *error = tr("'end' takes nothing after it");
                return false;
            }
            context = Context::TopLevel;
            continue;
        }

        switch (context) {
        case Context::TopLevel:
            if (keyword == QLatin1String("controller")) {
                // A repeated "controller" is no fault of shape. It is counted, and the lines of
                // the first two are kept; a third changes only the count.
                if (document->controllers == 0) {
                    document->controllerOffset = lines.offset();
                    document->controllerLine = lineNumber;
                } else if (document->controllers == 1) {
                    document->secondControllerLine = lineNumber;
                }
                ++document->controllers;
            } else if (keyword == QLatin1String("phase") || keyword == QLatin1String("program")) {
                // Of a line of plain ASCII only a quoted "" is no identifier.
                if (arguments != 1 || (ascii ? secondSpan.size == 0 : second.text.isEmpty())) {
                    *error = tr("'%1' needs one identifier").arg(keyword.text());
                    return false;
                }
                blockLine = lineNumber;
                // Has to be reset to null for a decoded line, or a message would name an earlier
                // block from stale bytes. The pointer stays good on later lines, as the walker
                // moves through the same text.
                blockBytes = ascii ? lines.bytes() : nullptr;
                blockSpan = secondSpan;
                if (!ascii)
                    blockId = second.text;
                context = keyword == QLatin1String("phase") ? Context::Phase : Context::Program;
                if (context == Context::Phase)
                    ++document->phases;
            } else {
                *error = tr("unknown statement %1").arg(cnfShown(keyword.text()));
                return false;
            }
            break;
        case Context::Phase:
            if (!isOneOf(keyword, phaseStatements)) {
                *error = tr("unknown statement %1 in phase %2")
                             .arg(cnfShown(keyword.text()), cnfShown(blockName()));
                return false;
            }
            // Adds up the arguments over all phases, so "green a b" and "green c" give 3. They are
            // not compared, and a repeated group counts again.
            if (keyword == QLatin1String("green"))
                document->greenGroups += arguments;
            break;
        case Context::Program:
            if (!isOneOf(keyword, programStatements)) {
                *error = tr("unknown statement %1 in program %2")
                             .arg(cnfShown(keyword.text()), cnfShown(blockName()));
                return false;
            }
            break;
        }
    }

    if (context != Context::TopLevel) {
        *errorLine = blockLine;
        *error = (context == Context::Phase ? tr("phase %1 has no 'end'")
                                            : tr("program %1 has no 'end'"))
                     .arg(cnfShown(blockName()));
        return false;
    }
    return true;
}
