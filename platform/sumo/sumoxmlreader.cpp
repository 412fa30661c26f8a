/*
 * Walks one XML document element by element and turns attributes into text, numbers and point
 * lists. readNextChild() moves to an element and takes its attributes into m_attributes, where the
 * look-ups then find them, so a parent's attributes have to be read before its children.
 * Conversions store into the caller's variable only on success; failures go through fail() to
 * failAt(), which keeps the first one in m_error. A syntax error ends the walk just as a normal
 * end does, so finish() has to be called afterwards to tell the two apart.
 */
#include "sumoxmlreader_p.h"

#include "sumotext_p.h"

#include <QIODevice>

#include <charconv>
#include <climits>
#include <cmath>

namespace Tesmo {

namespace {

// The number in `text`, as QStringRef::toDouble() reads it. A short plain
// decimal number (what SUMO writes, by the million in shapes) is read in
// place; anything else goes to Qt, whose rules then apply.
double toNumber(const QStringRef& text, bool* ok)
{
    char buffer[64];
    const int size = text.size();
    const QChar* chars = text.unicode();
    int length = 0;
    if (size > 0 && size < int(sizeof(buffer))) {
        for (int i = 0; i < size; ++i) {
            const ushort c = chars[i].unicode();
            // Letters as in "nan" and "inf", a leading plus or a blank fall outside this set;
            // length then goes back to 0 and Qt decides.
            if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E')) {
                length = 0;
                break;
            }
            buffer[length++] = char(c);
        }
    }
    if (length > 0) {
        double value = 0.0;
        const std::from_chars_result result = std::from_chars(buffer, buffer + length, value);
        // from_chars stops at the first character it cannot use: of "1.5e" it reads 1.5 and leaves
        // the "e". Only a number that uses up the whole buffer counts here.
        if (result.ec == std::errc() && result.ptr == buffer + length) {
            *ok = true;
            return value;
        }
    }
    return text.toDouble(ok);
}

} // namespace

SumoXmlReader::SumoXmlReader(QIODevice* device, const QString& fileName)
    : m_xml(device)
    , m_fileName(fileName)
{
}

int SumoXmlReader::lineNumber() const
{
    // 0 stands for a line number that does not fit into an int.
    const qint64 line = m_xml.lineNumber();
    return line > 0 && line < qint64(INT_MAX) ? int(line) : 0;
}

// Each child has to be used up before the next call, by reading its own children to the end or by
// skipCurrent(); otherwise the next call goes down into that child.
bool SumoXmlReader::readNextChild()
{
    if (hasError())
        return false;
    // Let go of the last element's attributes first: while they are shared,
    // the XML reader copies its attribute list for the next element instead
    // of filling it in place.
    m_attributes = QXmlStreamAttributes();
    if (!m_xml.readNextStartElement())
        return false;
    // The attributes of the element, taken once for all the look-ups.
    m_attributes = m_xml.attributes();
    return true;
}

void SumoXmlReader::skipCurrent()
{
    m_attributes = QXmlStreamAttributes();
    m_xml.skipCurrentElement();
}

bool SumoXmlReader::hasAttribute(const char* name) const
{
    return m_attributes.hasAttribute(QLatin1String(name));
}

QString SumoXmlReader::text(const char* name) const
{
    return m_attributes.value(QLatin1String(name)).toString();
}

QString SumoXmlReader::elementText() const
{
    const QString id = m_attributes.value(QLatin1String("id")).toString();
    if (id.isEmpty())
        return QStringLiteral("<%1>").arg(m_xml.name());
    // Both places are filled by one arg() call, so that a "%2" inside the file's own text is not
    // taken for a placeholder.
    return QStringLiteral("<%1 id=\"%2\">").arg(m_xml.name(), id);
}

bool SumoXmlReader::requireAttribute(const char* name)
{
    if (hasAttribute(name))
        return true;
    return fail(SumoText::tr("%1 lacks the attribute \"%2\"").arg(elementText(), QLatin1String(name)));
}

// An attribute that is present but empty passes and gives an empty string.
bool SumoXmlReader::requiredText(const char* name, QString* value)
{
    if (!requireAttribute(name))
        return false;
    *value = text(name);
    return true;
}

bool SumoXmlReader::convertNumber(const char* name, const QStringRef& text, double* value)
{
    bool ok = false;
    const double result = toNumber(text.trimmed(), &ok);
    // Qt reads "nan" and "inf" as numbers, so finiteness needs its own test.
    if (!ok || !std::isfinite(result)) {
        return fail(SumoText::tr("%1: the attribute \"%2\" is not a number: '%3'")
                        .arg(elementText(), QLatin1String(name), text.toString()));
    }
    *value = result;
    return true;
}

bool SumoXmlReader::number(const char* name, double* value)
{
    const QXmlStreamAttributes& attributes = m_attributes;
    // A missing optional attribute is no failure: the caller's default stays, and the result is
    // false only when an earlier failure stands.
    if (!attributes.hasAttribute(QLatin1String(name)))
        return !hasError();
    return convertNumber(name, attributes.value(QLatin1String(name)), value);
}

bool SumoXmlReader::requiredNumber(const char* name, double* value)
{
    return requireAttribute(name) && number(name, value);
}

bool SumoXmlReader::integer(const char* name, int* value)
{
    const QXmlStreamAttributes& attributes = m_attributes;
    if (!attributes.hasAttribute(QLatin1String(name)))
        return !hasError();
    const QStringRef text = attributes.value(QLatin1String(name));
    bool ok = false;
    // The fixed base makes "010" ten, not octal; "12.0" and values beyond the range of int are
    // refused.
    const int result = text.trimmed().toInt(&ok, 10);
    if (!ok) {
        return fail(SumoText::tr("%1: the attribute \"%2\" is not an integer: '%3'")
                        .arg(elementText(), QLatin1String(name), text.toString()));
    }
    *value = result;
    return true;
}

bool SumoXmlReader::requiredInteger(const char* name, int* value)
{
    return requireAttribute(name) && integer(name, value);
}

bool SumoXmlReader::shape(const char* name, GeoPolyline* value, QVector<double>* heights)
{
    const QStringRef text = m_attributes.value(QLatin1String(name));
    GeoPolyline result;
    QVector<double> z;
    // An upper bound for the points: repeated spaces only reserve more than is used.
    result.reserve(text.count(QLatin1Char(' ')) + 1);
    // "x,y x,y ..." or "x,y,z ...": points apart by spaces, coordinates by
    // commas, read in place.
    const int size = text.size();
    for (int start = 0; start < size;) {
        if (text.at(start) == QLatin1Char(' ')) {
            ++start;
            continue;
        }
        int end = start;
        while (end < size && text.at(end) != QLatin1Char(' '))
            ++end;
        const QStringRef point = text.mid(start, end - start);
        start = end;
        double coordinates[3] = {0.0, 0.0, 0.0};
        int count = 0;
        bool ok = true;
        // "1,2" gives 1 with from at 2, then 2 with from at 4, past the size of 3, so count ends
        // at 2. The <= lets "1," go round once more for an empty second coordinate, which is
        // refused.
        for (int from = 0; ok && from <= point.size(); ++count) {
            int comma = point.indexOf(QLatin1Char(','), from);
            if (comma < 0)
                comma = point.size();
            if (count < 3)
                coordinates[count] = toNumber(point.mid(from, comma - from), &ok);
            // A fourth coordinate fails here; count is tested first because the array has only
            // three entries.
            ok = ok && count < 3 && std::isfinite(coordinates[count]);
            from = comma + 1;
        }
        if (!ok || count < 2) {
            return fail(SumoText::tr("%1: the attribute \"%2\" holds '%3', which is not a point "
                                       "\"x,y\" or \"x,y,z\"")
                            .arg(elementText(), QLatin1String(name), point.toString()));
        }
        result.append(QPointF(coordinates[0], coordinates[1]));
        // "1,2,3 4,5" gives two points but one height, so the heights are dropped below.
        if (count == 3)
            z.append(coordinates[2]);
    }
    // Heights count only when every point has one.
    *heights = z.size() == result.size() ? z : QVector<double>();
    *value = result;
    return true;
}

bool SumoXmlReader::fail(const QString& reason)
{
    return failAt(lineNumber(), reason);
}

bool SumoXmlReader::failAt(int line, const QString& reason)
{
    if (m_error.isEmpty())
        m_error = QStringLiteral("%1:%2: %3").arg(m_fileName, QString::number(line), reason);
    return false;
}

bool SumoXmlReader::finish()
{
    // An earlier failure wins over a syntax error met later.
    if (hasError())
        return false;
    if (m_xml.hasError()) {
        QString reason = m_xml.errorString();
        if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            reason = SumoText::tr("the file ends in the middle of the document (%1)").arg(reason);
        return fail(SumoText::tr("XML syntax error: %1").arg(reason));
    }
    return true;
}

} // namespace Tesmo
