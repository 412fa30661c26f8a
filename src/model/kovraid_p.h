#ifndef KOVRAID_P_H
#define KOVRAID_P_H

#include <QLatin1String>
#include <QString>

#include <cstring>

namespace Kovra {

// Writes `number` in decimal so that it ends just before `end`; returns
// where it starts. 11 characters are room for any int.
inline char* spellDecimal(int number, char* end)
{
    // Two digits at a time from a table of all pairs: the ids of a city
    // have eight to ten digits.
    static const char pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                "8081828384858687888990919293949596979899";
    char* p = end;
    // The magnitude as unsigned, so that the most negative id has one.
    unsigned magnitude = number < 0 ? 0u - unsigned(number) : unsigned(number);
    while (magnitude >= 100) {
        const unsigned pair = magnitude % 100;
        magnitude /= 100;
        p -= 2;
        std::memcpy(p, pairs + 2 * pair, 2);
    }
    if (magnitude >= 10) {
        p -= 2;
        std::memcpy(p, pairs + 2 * magnitude, 2);
    } else {
        *--p = char('0' + magnitude);
    }
    if (number < 0)
        *--p = '-';
    return p;
}

// The id of a graph object: a short prefix, a road-network object id in
// decimal and an optional suffix ("sl17", "cw5-2", "cr12"), made in one
// allocation. A whole city names hundreds of thousands of objects.
inline QString objectId(QLatin1String prefix, int number, QLatin1String suffix = QLatin1String())
{
    char digits[12];
    char* end = digits + sizeof digits;
    const char* p = spellDecimal(number, end);
    const int length = int(end - p);

    QString id(prefix.size() + length + suffix.size(), Qt::Uninitialized);
    QChar* out = id.data();
    for (int i = 0; i < prefix.size(); ++i)
        *out++ = QLatin1Char(prefix.data()[i]);
    for (int i = 0; i < length; ++i)
        *out++ = QLatin1Char(p[i]);
    for (int i = 0; i < suffix.size(); ++i)
        *out++ = QLatin1Char(suffix.data()[i]);
    return id;
}

} // namespace Kovra

#endif // KOVRAID_P_H
