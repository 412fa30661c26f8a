#ifndef SUPPORTJSONKEYORDER_H
#define SUPPORTJSONKEYORDER_H

// The order in which QJsonDocument::fromJson() sorts the members of an
// object, for any two names as they stand in the text: the bytes between
// the quotes, escapes undecoded, as JsonScanner has checked them.
//
// The library keeps a name without escapes as its UTF-8 bytes and a name
// with escapes as UTF-16, and compares
// - two names without escapes byte by byte, stopping at a NUL that both
//   hold at the same place, and then by their length in bytes;
// - two names with escapes by UTF-16 code units, then by length;
// - one of each by code points (a lone surrogate counts as U+FFFD), the
//   shorter first.
// Escapes decode as the library decodes them, an escaped byte above ASCII
// included (it takes the byte as a negative character, which comes out as
// two code units). The order is worked out from the text as it is, with
// nothing decoded into memory, so that comparing names as long as the file
// costs no more than a few words.

namespace Support {

class JsonKeyOrder
{
public:
    struct Name
    {
        const char* text = nullptr;
        int size = 0;
        // Whether the name holds a backslash.
        bool escaped = false;
    };

    // Negative when the library sorts `a` before `b`, 0 when it takes the
    // two for the same name, positive otherwise.
    static int compare(const Name& a, const Name& b);
};

} // namespace Support

#endif // SUPPORTJSONKEYORDER_H
