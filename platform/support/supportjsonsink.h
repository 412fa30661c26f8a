#ifndef SUPPORTJSONSINK_H
#define SUPPORTJSONSINK_H

#include <QJsonValue>
#include <QLatin1String>
#include <QString>

#include <cstring>

namespace Support {

// Receives one JSON value piece by piece: a writer describes each element
// of a document (a node, an edge, a crossroad, a route) once, and a sink
// turns the description into a QJsonObject or straight into document text
// (JsonTextWriter).
//
// Members of an object come in ascending key order (byte order of the key
// texts, the order in which the JSON library keeps and writes them), each
// key at most once.
class JsonSink
{
public:
    // A member whose value never changes: a flag, or a plain ASCII text
    // without characters to escape.
    struct FixedMember
    {
        enum Value { False, True, Text };
        QLatin1String key;
        Value value;
        QLatin1String text; // the value of a Text member
    };

    virtual ~JsonSink() = default;

    virtual void beginObject() = 0;
    virtual void endObject() = 0;
    virtual void beginArray() = 0;
    virtual void endArray() = 0;

    // Names the next value as a member of the open object. `key` must stay
    // valid while the object is open (a literal).
    virtual void key(QLatin1String key) = 0;

    virtual void number(int value) = 0;
    virtual void number(double value) = 0;
    virtual void boolean(bool value) = 0;
    virtual void string(const QString& value) = 0;
    virtual void string(QLatin1String value) = 0;
    // A text known to hold only characters that JSON writes as themselves
    // (printable ASCII without a quote or a backslash), such as an id this
    // library spells: a text sink takes it without looking at each.
    virtual void plainString(QLatin1String value) { string(value); }
    virtual void null() = 0;
    // A value the graph already holds as JSON (a tram schedule, a green
    // phase array).
    virtual void json(const QJsonValue& value) = 0;

    void member(QLatin1String name, int value) { key(name); number(value); }
    void member(QLatin1String name, double value) { key(name); number(value); }
    void member(QLatin1String name, bool value) { key(name); boolean(value); }
    void member(QLatin1String name, const QString& value) { key(name); string(value); }
    void member(QLatin1String name, QLatin1String value) { key(name); string(value); }
    void member(QLatin1String name, const QJsonValue& value) { key(name); json(value); }
    // A text literal would silently become a boolean.
    void member(QLatin1String name, const char* value) = delete;

    // `count` members of the open object, one after the other, in key
    // order. `members` must stay valid as long as the sink (a static
    // table): a sink may keep what it made of them.
    virtual void fixedMembers(const FixedMember* members, int count)
    {
        for (int i = 0; i < count; ++i) {
            key(members[i].key);
            if (members[i].value == FixedMember::Text)
                string(members[i].text);
            else
                boolean(members[i].value == FixedMember::True);
        }
    }

protected:
    // The library's order of keys: `a` comes before `b`.
    static bool keyLess(QLatin1String a, QLatin1String b)
    {
        // The members of an element nearly always differ in their first
        // byte already.
        if (!a.isEmpty() && !b.isEmpty() && a.data()[0] != b.data()[0])
            return uchar(a.data()[0]) < uchar(b.data()[0]);
        const int common = qMin(a.size(), b.size());
        const int order = std::memcmp(a.data(), b.data(), size_t(common));
        return order < 0 || (order == 0 && a.size() < b.size());
    }
};

} // namespace Support

#endif // SUPPORTJSONSINK_H
