#include "kovraobjectid_p.h"

#include "kovraid_p.h"
#include "supportjsonsink.h"

#include <cstring>

namespace Kovra {

namespace {

// The prefixes and suffixes of the import's ids. Entry 0 stands for none.
const QLatin1String affixes[] = {
    QLatin1String(""),   QLatin1String("sl"), QLatin1String("esn"), QLatin1String("ptstop"),
    QLatin1String("cw"), QLatin1String("c"),  QLatin1String("l"),   QLatin1String("cwe"),
    QLatin1String("-1"), QLatin1String("-2"),
};
const int affixCount = int(sizeof affixes / sizeof affixes[0]);
// The same texts in slots of a fixed width, so that an id is spelled by
// copies of one length each.
constexpr int AffixWidth = 8;
const char affixSlots[][AffixWidth] = { "", "sl", "esn", "ptstop", "cw", "c", "l", "cwe", "-1", "-2" };
static_assert(sizeof affixSlots / sizeof affixSlots[0] == sizeof affixes / sizeof affixes[0],
              "an affix has a slot");

// The table entry of `text`, or -1.
int affixCode(QLatin1String text)
{
    for (int i = 0; i < affixCount; ++i) {
        if (affixes[i] == text)
            return i;
    }
    return -1;
}

} // namespace

ObjectId::ObjectId(QLatin1String prefix, int number, QLatin1String suffix)
{
    const int prefixCode = prefix.isEmpty() ? -1 : affixCode(prefix);
    const int suffixCode = suffix.isEmpty() ? 0 : affixCode(suffix);
    if (prefixCode <= 0 || suffixCode < 0) {
        m_text = objectId(prefix, number, suffix);
        return;
    }
    m_number = number;
    m_prefix = quint8(prefixCode);
    m_suffix = quint8(suffixCode);
}

ObjectId& ObjectId::operator=(const QString& text)
{
    m_text = text;
    m_number = 0;
    m_prefix = 0;
    m_suffix = 0;
    return *this;
}

int ObjectId::spell(char* out) const
{
    // Each part is copied at a fixed length and the next one overwrites
    // what lies past its end: an affix slot, then the digits from a buffer
    // that reaches a whole copy past the number's start.
    constexpr int DigitCopy = 16;
    static_assert(AffixWidth + 11 + DigitCopy + AffixWidth <= MaxSpelled, "every copy fits");
    char* p = out;
    std::memcpy(p, affixSlots[m_prefix], AffixWidth);
    p += affixes[m_prefix].size();
    char digits[2 * DigitCopy] = {};
    const char* d = spellDecimal(m_number, digits + DigitCopy);
    std::memcpy(p, d, DigitCopy);
    p += digits + DigitCopy - d;
    std::memcpy(p, affixSlots[m_suffix], AffixWidth);
    p += affixes[m_suffix].size();
    return int(p - out);
}

QString ObjectId::toString() const
{
    if (m_prefix == 0)
        return m_text;
    return objectId(affixes[m_prefix], m_number, affixes[m_suffix]);
}

bool ObjectId::isEmpty() const
{
    return m_prefix == 0 && m_text.isEmpty();
}

bool ObjectId::endsWith(QLatin1String suffix) const
{
    if (m_prefix == 0)
        return m_text.endsWith(suffix);
    char text[MaxSpelled];
    const int length = spell(text);
    return suffix.size() <= length
            && std::memcmp(text + length - suffix.size(), suffix.data(), size_t(suffix.size())) == 0;
}

void ObjectId::write(Support::JsonSink& sink) const
{
    if (m_prefix == 0) {
        sink.string(m_text);
        return;
    }
    // Affixes, digits and a minus sign: nothing to escape.
    char text[MaxSpelled];
    sink.plainString(QLatin1String(text, spell(text)));
}

} // namespace Kovra
