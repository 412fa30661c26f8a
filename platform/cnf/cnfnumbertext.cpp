#include "cnfnumbertext_p.h"

#include <limits>

namespace {

// Anything beyond this magnitude is out of range for every caller; reading
// stops growing there so that no digit string can overflow.
const qint64 magnitudeLimit = qint64(std::numeric_limits<int>::max()) * 10 + 10;

// Reads text[from, to) as unsigned decimal digits; false unless it is a
// non-empty run of ASCII digits. A magnitude beyond the limit is capped.
bool readDigits(QLatin1String text, int from, int to, qint64* magnitude)
{
    if (from >= to)
        return false;
    qint64 value = 0;
    for (int i = from; i < to; ++i) {
        const char c = text.at(i).toLatin1();
        if (c < '0' || c > '9')
            return false;
        if (value <= magnitudeLimit)
            value = value * 10 + (c - '0');
    }
    *magnitude = value;
    return true;
}

// The sign at the front of `text`: the index of the first digit, and
// whether the number is negative.
int readSign(QLatin1String text, bool* negative)
{
    *negative = false;
    if (!text.isEmpty() && (text.at(0) == QLatin1Char('-') || text.at(0) == QLatin1Char('+'))) {
        *negative = text.at(0) == QLatin1Char('-');
        return 1;
    }
    return 0;
}

CnfNumberText::Result toInt(qint64 magnitude, bool negative, int* value)
{
    const qint64 signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int>::max()
        || signedValue < std::numeric_limits<int>::min()) {
        return CnfNumberText::OutOfRange;
    }
    *value = static_cast<int>(signedValue);
    return CnfNumberText::Ok;
}

} // namespace

CnfNumberText::Result CnfNumberText::parseWhole(QLatin1String text, int* value)
{
    bool negative = false;
    const int start = readSign(text, &negative);
    qint64 magnitude = 0;
    if (!readDigits(text, start, text.size(), &magnitude))
        return NotANumber;
    return toInt(magnitude, negative, value);
}

CnfNumberText::Result CnfNumberText::parseTenths(QLatin1String text, int* tenths)
{
    bool negative = false;
    const int start = readSign(text, &negative);
    int point = -1;
    for (int i = start; i < text.size() && point < 0; ++i) {
        if (text.at(i) == QLatin1Char('.'))
            point = i;
    }
    const int wholeEnd = point < 0 ? text.size() : point;
    qint64 magnitude = 0;
    if (!readDigits(text, start, wholeEnd, &magnitude))
        return NotANumber;
    qint64 decimal = 0;
    if (point >= 0
        && (point + 2 != text.size() || !readDigits(text, point + 1, point + 2, &decimal)))
        return NotANumber;
    return toInt(magnitude * 10 + decimal, negative, tenths);
}
