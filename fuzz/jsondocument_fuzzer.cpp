// Fuzzes the network file's own JSON parser against the JSON library: for
// every text, both must agree on whether it is JSON, on the error and its
// offset when it is not, and on every value when it is. Numbers are
// compared as the doubles that the network reader takes them as: the
// library keeps an integer beyond 2^53 exactly, the parser as the nearest
// double. Two kinds of text are only checked for agreement on whether
// they are JSON: objects that give a key twice, of which the library keeps
// the later member in small objects and an arbitrary one in large ones
// (the parser always the later one), keys that hold a NUL character,
// which the library compares only up to the NUL and so sorts differently,
// and strings that begin with an unescaped byte order mark, which the
// library drops from the start of a string (its UTF-8 decoding skips a
// leading BOM) while the parser keeps it as the character U+FEFF.

#include "fuzzsupport.h"

#include "tesmojsondocument_p.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

[[noreturn]] void disagree(const char* what)
{
    std::fprintf(stderr, "the network file's JSON parser and the JSON library disagree: %s\n", what);
    std::abort();
}

// Whether an object of `text`, a JSON text that the library has read,
// gives a key twice.
bool hasDuplicateKey(const QByteArray& text)
{
    // One entry per open array (false) or object (true), with the keys of
    // each open object.
    std::vector<bool> objects;
    std::vector<QSet<QString>> keys;
    bool expectKey = false;
    for (int i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '"') {
            const int start = i;
            for (++i; i < text.size() && text.at(i) != '"'; ++i) {
                if (text.at(i) == '\\')
                    ++i;
            }
            if (expectKey && !objects.empty() && objects.back()) {
                const QByteArray quoted = '[' + text.mid(start, i - start + 1) + ']';
                const QString key = QJsonDocument::fromJson(quoted).array().at(0).toString();
                if (keys.back().contains(key))
                    return true;
                keys.back().insert(key);
                expectKey = false;
            }
        } else if (c == '{' || c == '[') {
            objects.push_back(c == '{');
            keys.emplace_back();
            expectKey = c == '{';
        } else if ((c == '}' || c == ']') && !objects.empty()) {
            objects.pop_back();
            keys.pop_back();
        } else if (c == ',' && !objects.empty()) {
            expectKey = objects.back();
        }
    }
    return false;
}

bool hasKeyWithNul(const QJsonValue& value)
{
    if (value.isArray()) {
        for (const QJsonValue& item : value.toArray()) {
            if (hasKeyWithNul(item))
                return true;
        }
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it.key().contains(QChar(0)) || hasKeyWithNul(it.value()))
                return true;
        }
    }
    return false;
}

bool sameValue(const QJsonValue& a, const QJsonValue& b)
{
    if (a.type() != b.type())
        return false;
    if (a.isDouble())
        return a.toDouble() == b.toDouble();
    if (a.isArray()) {
        const QJsonArray x = a.toArray();
        const QJsonArray y = b.toArray();
        if (x.size() != y.size())
            return false;
        for (int i = 0; i < x.size(); ++i) {
            if (!sameValue(x.at(i), y.at(i)))
                return false;
        }
        return true;
    }
    if (a.isObject()) {
        const QJsonObject x = a.toObject();
        const QJsonObject y = b.toObject();
        if (x.keys() != y.keys())
            return false;
        for (auto it = x.begin(); it != x.end(); ++it) {
            if (!sameValue(it.value(), y.value(it.key())))
                return false;
        }
        return true;
    }
    return a == b;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KovraFuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text = KovraFuzz::input(data, size);

    QJsonParseError libraryError;
    const QJsonDocument library = QJsonDocument::fromJson(text, &libraryError);
    Tesmo::JsonDocument document;
    QJsonParseError error;
    const bool parsed = document.parse(text, &error);

    if (parsed != (libraryError.error == QJsonParseError::NoError))
        disagree("one reads the text, the other does not");
    if (!parsed) {
        if (error.error != libraryError.error || error.offset != libraryError.offset)
            disagree("different errors");
        return 0;
    }
    const QJsonValue expected = library.isObject() ? QJsonValue(library.object())
                                                   : QJsonValue(library.array());
    if (hasKeyWithNul(expected) || hasDuplicateKey(text) || text.contains("\"\xEF\xBB\xBF"))
        return 0;
    if (!sameValue(document.root().toQJsonValue(), expected))
        disagree("different values");
    return 0;
}
