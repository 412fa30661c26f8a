#include "cnftextparser_p.h"

#include "cnfmessages_p.h"
#include "cnftextlexer_p.h"

#include <QStringList>

namespace {

enum class Context { TopLevel, Phase, Program };

const char* const phaseStatements[] = {"name", "min", "green"};
const char* const programStatements[] = {"type", "cycle", "offset", "name", "phase"};

template<size_t N>
bool isOneOf(const QString& keyword, const char* const (&names)[N])
{
    for (const char* name : names) {
        if (keyword == QLatin1String(name))
            return true;
    }
    return false;
}

// The text of one line, or false when its bytes are not UTF-8. Replacement
// characters that the file itself holds are kept; only those the decoder had
// to insert make the line invalid.
bool decodeLine(const char* bytes, int size, QString* line)
{
    *line = QString::fromUtf8(bytes, size);
    if (!line->contains(QChar::ReplacementCharacter))
        return true;
    return line->toUtf8() == QByteArray::fromRawData(bytes, size);
}

} // namespace

bool CnfTextParser::parse(const QByteArray& data, CnfTextDocument* document, int* errorLine,
                          QString* error)
{
    const char* bytes = data.constData();
    const int size = data.size();
    int pos = 0;
    if (data.startsWith("\xEF\xBB\xBF"))
        pos = 3;

    Context context = Context::TopLevel;
    CnfTextBlock block;
    int lineNumber = 0;
    while (pos <= size) {
        int end = data.indexOf('\n', pos);
        if (end < 0)
            end = size;
        ++lineNumber;
        int length = end - pos;
        if (length > 0 && bytes[pos + length - 1] == '\r')
            --length;

        *errorLine = lineNumber;
        QString line;
        if (!decodeLine(bytes + pos, length, &line)) {
            *error = tr("the line is not valid UTF-8");
            return false;
        }
        QVector<CnfTextToken> tokens;
        if (!CnfTextLexer::tokenize(line, &tokens, error))
            return false;
        pos = end + 1;

        if (tokens.isEmpty())
            continue;
        if (tokens.first().quoted) {
            *error = tr("a statement must start with its name, not with a quoted text");
            return false;
        }
        CnfTextStatement statement;
        statement.line = lineNumber;
        statement.keyword = tokens.first().text;
        statement.arguments = tokens.mid(1);
        const QString& keyword = statement.keyword;

        if (keyword == QLatin1String("end")) {
            if (context == Context::TopLevel) {
                *error = tr("'end' without an open block");
                return false;
            }
            if (!statement.arguments.isEmpty()) {
                *error = tr("'end' takes nothing after it");
                return false;
            }
            if (context == Context::Phase)
                document->phases.append(block);
            else
                document->programs.append(block);
            context = Context::TopLevel;
            continue;
        }

        switch (context) {
        case Context::TopLevel:
            if (keyword == QLatin1String("controller")) {
                document->controllers.append(statement);
            } else if (keyword == QLatin1String("phase") || keyword == QLatin1String("program")) {
                if (statement.arguments.size() != 1 || statement.arguments.first().text.isEmpty()) {
                    *error = tr("'%1' needs one identifier").arg(keyword);
                    return false;
                }
                block = CnfTextBlock();
                block.line = lineNumber;
                block.id = statement.arguments.first().text;
                context = keyword == QLatin1String("phase") ? Context::Phase : Context::Program;
            } else {
                *error = tr("unknown statement %1").arg(cnfShown(keyword));
                return false;
            }
            break;
        case Context::Phase:
            if (!isOneOf(keyword, phaseStatements)) {
                *error = tr("unknown statement %1 in phase %2")
                             .arg(cnfShown(keyword), cnfShown(block.id));
                return false;
            }
            block.statements.append(statement);
            break;
        case Context::Program:
            if (!isOneOf(keyword, programStatements)) {
                *error = tr("unknown statement %1 in program %2")
                             .arg(cnfShown(keyword), cnfShown(block.id));
                return false;
            }
            block.statements.append(statement);
            break;
        }
    }

    if (context != Context::TopLevel) {
        *errorLine = block.line;
        *error = (context == Context::Phase ? tr("phase %1 has no 'end'")
                                            : tr("program %1 has no 'end'"))
                     .arg(cnfShown(block.id));
        return false;
    }
    return true;
}
