#include "sumoxmllimits_p.h"

#include "sumotext_p.h"

#include <QHash>

#include <cstring>

namespace Tesmo {

namespace {

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
        || c == '.' || c == ':' || (static_cast<unsigned char>(c) & 0x80);
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

class Scanner
{
public:
    Scanner(const QByteArray& text, const QString& fileName, QString* error)
        : m_begin(text.constData())
        , m_end(text.constData() + text.size())
        , m_fileName(fileName)
        , m_error(error)
    {
    }

    bool run()
    {
        for (const char* p = m_begin; p < m_end;) {
            if (*p == '<') {
                if (!markup(&p))
                    return false;
            } else if (*p == '&') {
                if (!reference(&p))
                    return false;
            } else {
                ++p;
            }
        }
        return true;
    }

private:
    // The line of `p`, counted only when a message needs it.
    int lineOf(const char* p) const
    {
        int line = 1;
        for (const char* q = m_begin; q < p; ++q)
            line += *q == '\n';
        return line;
    }

    bool fail(const char* at, const QString& reason) const
    {
        *m_error = QStringLiteral("%1:%2: %3").arg(m_fileName, QString::number(lineOf(at)), reason);
        return false;
    }

    bool startsWith(const char* p, const char* text) const
    {
        const size_t length = std::strlen(text);
        return size_t(m_end - p) >= length && std::memcmp(p, text, length) == 0;
    }

    // `p` just after the end of `terminator`, or the end of the text.
    const char* skipPast(const char* p, const char* terminator) const
    {
        const size_t length = std::strlen(terminator);
        for (; p < m_end; ++p) {
            if (size_t(m_end - p) >= length && std::memcmp(p, terminator, length) == 0)
                return p + length;
        }
        return m_end;
    }

    bool markup(const char** position)
    {
        const char* p = *position;
        if (startsWith(p, "<!--")) {
            *position = skipPast(p + 4, "-->");
            return true;
        }
        if (startsWith(p, "<![CDATA[")) {
            *position = skipPast(p + 9, "]]>");
            return true;
        }
        if (startsWith(p, "<?")) {
            *position = skipPast(p + 2, "?>");
            return true;
        }
        if (startsWith(p, "<!DOCTYPE"))
            return doctype(position);
        // A tag: count the attributes, which each have one '=' outside the
        // quoted values; references in the values count as in the text.
        int attributes = 0;
        char quote = 0;
        for (++p; p < m_end; ++p) {
            if (quote) {
                // The rest of the value at once: its end, or a reference
                // before it.
                const char* close = static_cast<const char*>(std::memchr(p, quote, size_t(m_end - p)));
                const char* amp = static_cast<const char*>(
                    std::memchr(p, '&', size_t((close ? close : m_end) - p)));
                if (amp) {
                    p = amp;
                    if (!reference(&p))
                        return false;
                    --p; // at the character after the name, which may end the value
                } else if (close) {
                    p = close;
                    quote = 0;
                } else {
                    p = m_end - 1;
                }
                continue;
            }
            const char c = *p;
            if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '=') {
                if (++attributes > SumoXmlLimits::maxAttributes) {
                    return fail(*position, SumoText::tr("an element with more than %1 attributes exceeds the limit of %1 "
                                              "attributes per element")
                                               .arg(SumoXmlLimits::maxAttributes));
                }
            } else if (c == '>') {
                ++p;
                break;
            }
        }
        *position = p;
        return true;
    }

    // Reads the internal entities that the document type declaration
    // defines ("<!ENTITY name 'value'>"); parameter entities and external
    // ones are left to the XML reader, which does not expand them.
    bool doctype(const char** position)
    {
        const char* p = *position + 9;
        int depth = 0;
        while (p < m_end) {
            if (*p == '[') {
                ++depth;
                ++p;
            } else if (*p == ']') {
                --depth;
                ++p;
            } else if (*p == '>' && depth <= 0) {
                ++p;
                break;
            } else if (startsWith(p, "<!--")) {
                p = skipPast(p + 4, "-->");
            } else if (startsWith(p, "<!ENTITY")) {
                p = entity(p + 8);
            } else if (*p == '"' || *p == '\'') {
                const char quote = *p++;
                while (p < m_end && *p != quote)
                    ++p;
                ++p;
            } else {
                ++p;
            }
        }
        *position = p;
        return true;
    }

    const char* entity(const char* p)
    {
        while (p < m_end && isSpace(*p))
            ++p;
        const bool parameter = p < m_end && *p == '%';
        if (parameter)
            ++p;
        while (p < m_end && isSpace(*p))
            ++p;
        const char* nameStart = p;
        while (p < m_end && isNameChar(*p))
            ++p;
        const QByteArray name(nameStart, int(p - nameStart));
        while (p < m_end && isSpace(*p))
            ++p;
        if (p >= m_end || (*p != '"' && *p != '\''))
            return p; // an external entity: SYSTEM or PUBLIC
        const char quote = *p++;
        const char* valueStart = p;
        while (p < m_end && *p != quote)
            ++p;
        if (!parameter && !name.isEmpty() && !m_values.contains(name))
            m_values.insert(name, QByteArray(valueStart, int(p - valueStart)));
        return p < m_end ? p + 1 : p;
    }

    // The characters `name` expands to, references inside it expanded too;
    // at most the limit plus one, and the limit plus one for a reference to
    // itself.
    qint64 expansion(const QByteArray& name, int depth)
    {
        const auto known = m_expansions.constFind(name);
        if (known != m_expansions.constEnd())
            return known.value();
        const qint64 beyond = SumoXmlLimits::maxEntityExpansion + 1;
        if (depth > 64)
            return beyond;
        m_expansions.insert(name, beyond); // a cycle expands without end
        const QByteArray value = m_values.value(name);
        qint64 total = 0;
        for (int i = 0; i < value.size() && total < beyond; ++i) {
            if (value.at(i) != '&') {
                ++total;
                continue;
            }
            int j = i + 1;
            while (j < value.size() && isNameChar(value.at(j)))
                ++j;
            const QByteArray inner = value.mid(i + 1, j - i - 1);
            if (j < value.size() && value.at(j) == ';' && m_values.contains(inner)) {
                total += expansion(inner, depth + 1);
                i = j;
            } else {
                ++total;
            }
        }
        total = qMin(total, beyond);
        m_expansions.insert(name, total);
        return total;
    }

    // At '&': adds what a reference to an internal entity expands to;
    // `*position` ends at the character after the entity's name.
    bool reference(const char** position)
    {
        const char* start = *position;
        const char* p = start + 1;
        while (p < m_end && isNameChar(*p) && p - start < 256)
            ++p;
        if (p < m_end && *p == ';' && !m_values.isEmpty()) {
            const QByteArray name(start + 1, int(p - start - 1));
            if (m_values.contains(name)) {
                m_expanded += expansion(name, 0);
                if (m_expanded > SumoXmlLimits::maxEntityExpansion) {
                    return fail(start, SumoText::tr("the references to internal XML entities expand to more than %1 "
                                          "characters, which exceeds the limit of %1 characters per file")
                                           .arg(SumoXmlLimits::maxEntityExpansion));
                }
            }
        }
        *position = p;
        return true;
    }

    const char* m_begin;
    const char* m_end;
    const QString& m_fileName;
    QString* m_error;
    QHash<QByteArray, QByteArray> m_values;  // entity name -> its literal value
    QHash<QByteArray, qint64> m_expansions; // entity name -> the characters it expands to
    qint64 m_expanded = 0;
};

} // namespace

bool SumoXmlLimits::check(const QByteArray& text, const QString& fileName, QString* error)
{
    return Scanner(text, fileName, error).run();
}

} // namespace Tesmo
