#ifndef CNFMESSAGES_P_H
#define CNFMESSAGES_P_H

#include <QString>

// A text from the file as a message shows it: in single quotes, and cut
// short, because a broken file may hold a "word" megabytes long.
inline QString cnfShown(const QString& text)
{
    const int limit = 40;
    if (text.size() <= limit)
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    return QLatin1Char('\'') + text.left(limit) + QLatin1String("...'");
}

// "<where>: <problem>", the form of every reason a fill gives.
inline QString cnfFailure(const QString& where, const QString& problem)
{
    return where + QLatin1String(": ") + problem;
}

#endif // CNFMESSAGES_P_H
