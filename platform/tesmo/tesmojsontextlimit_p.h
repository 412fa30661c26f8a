#ifndef TESMOJSONTEXTLIMIT_P_H
#define TESMOJSONTEXTLIMIT_P_H

// The texts of a network file become QStrings, which hold at most 2^30
// characters less a little: a longer text could not be read and would end
// the program. A document whose every text fits, which any document of at
// most limit() bytes is, passes without a look; a larger one is walked
// once before it is read, and the first text that is too long is refused
// with its place.

#include "tesmojsoncursor_p.h"

#include <QByteArray>

namespace Tesmo {

class JsonTextLimit
{
public:
    // The longest text (or member name) read, in bytes.
    static qint64 limit();

    // False with the reason in `cursor` when a text or member name of
    // `root`, the document parsed from `text`, is longer than limit().
    static bool check(JsonCursor& cursor, const QByteArray& text, const JsonValue& root);
};

} // namespace Tesmo

#endif // TESMOJSONTEXTLIMIT_P_H
