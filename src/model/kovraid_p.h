#ifndef KOVRAID_P_H
#define KOVRAID_P_H

#include <QLatin1String>
#include <QString>

namespace Kovra {

// Writes `number` in decimal so that it ends just before `end`; returns
// where it starts. 11 characters are room for any int.
inline char* spellDecimal(int number, char* end)
{
    char* p = end;
    // The magnitude as unsigned, so that the most negative id has one.
    unsigned magnitude = number < 0 ? 0u - unsigned(number) : unsigned(number);
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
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
