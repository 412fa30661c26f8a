#include "cnftextstatements_p.h"

#include "cnftextlexer_p.h"

CnfTextStatements::CnfTextStatements(const CnfTextLines& lines)
    : m_lines(lines)
{
}

bool CnfTextStatements::next()
{
    CnfTextToken token;
    while (m_lines.next()) {
        // The shape was checked when the file was loaded: every line decodes
        // and lexes, and a statement starts with its bare name.
        m_lines.decode(&m_text);
        m_pos = 0;
        if (argument(&token)) {
            m_keyword = token.text;
            return true;
        }
    }
    m_text.clear();
    m_keyword.clear();
    return false;
}

bool CnfTextStatements::argument(CnfTextToken* token)
{
    CnfTextLexer lexer(m_text, m_pos);
    QString error;
    const bool found = lexer.next(token, &error) == CnfTextLexer::Token;
    m_pos = lexer.position();
    return found;
}

bool CnfTextStatements::atEnd()
{
    CnfTextToken token;
    const int pos = m_pos;
    const bool end = !argument(&token);
    m_pos = pos;
    return end;
}
