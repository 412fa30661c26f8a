// Fuzzes the network file's own JSON parser against the JSON library: for
// every text, both must agree on whether it is JSON, on the error and its
// offset when it is not, and on every value when it is. Numbers are
// compared as the doubles that the network reader takes them as: the
// library keeps an integer beyond 2^53 exactly, the parser as the nearest
// double. Objects with a key that holds a NUL character are only checked
// for agreement on whether they are JSON: the library compares such keys
// only up to the NUL, so that an object built from the same members in
// another way can come out in another order. Neither is a text with a key
// that starts with a byte-order mark: the library drops the mark but sorts
// and merges members by the key as written, so that such a key and the
// same key without the mark stay two members of one name there, and which
// of them a look-up finds depends on its sort.

#include "fuzzsupport.h"

#include "tesmojsondocument_p.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QMap>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void disagree(const char* what)
{
    std::fprintf(stderr, "the network file's JSON parser and the JSON library disagree: %s\n", what);
    std::abort();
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

// Whether the members of `object` stand in the order that inserting its
// keys one by one gives.
bool inOwnOrder(const QJsonObject& object)
{
    QJsonObject inserted;
    for (auto it = object.begin(); it != object.end(); ++it)
        inserted.insert(it.key(), QJsonValue());
    return inserted.keys() == object.keys();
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
        if (x.size() != y.size())
            return false;
        // The library drops a byte-order mark at the start of a key but
        // places the member by the key as written, so that its object can
        // come out of its own order; such an object is compared member by
        // member, the others in order.
        if (!inOwnOrder(x) || !inOwnOrder(y)) {
            // Found by walking, as a look-up by key relies on the order.
            QMap<QString, QJsonValue> members;
            for (auto j = y.begin(); j != y.end(); ++j)
                members.insert(j.key(), j.value());
            for (auto i = x.begin(); i != x.end(); ++i) {
                const auto j = members.constFind(i.key());
                if (j == members.constEnd() || !sameValue(i.value(), *j))
                    return false;
            }
            return true;
        }
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
            if (i.key() != j.key() || !sameValue(i.value(), j.value()))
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
    if (hasKeyWithNul(expected))
        return 0;
    if (!sameValue(document.root().toQJsonValue(), expected)) {
        if (text.contains("\"\xEF\xBB\xBF"))
            return 0;
        disagree("different values");
    }
    return 0;
}
