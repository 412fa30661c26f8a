#include "progress.h"

#include <atomic>
#include <csignal>
#include <cstring>

namespace {

const int activitySize = 512;

char currentActivity[activitySize] = "starting";

} // namespace

void Progress::begin(const QString& activity)
{
    QByteArray text = activity.toUtf8();
    // Cut at a character boundary, never inside one.
    if (text.size() >= activitySize) {
        int end = activitySize - 1;
        while (end > 0 && (uchar(text.at(end)) & 0xC0) == 0x80)
            --end;
        text.truncate(end);
    }
    std::memcpy(currentActivity, text.constData(), size_t(text.size()) + 1);
}

const char* Progress::activity()
{
    return currentActivity;
}

void Progress::clearLine()
{
}
