/*
 * Turns a stream of key, value, begin and end calls into a tree of Qt JSON values. Open containers
 * wait on a stack, and put() hands each value to the innermost one, or keeps it as the result when
 * none is open. A closed container goes to its parent the same way, so begin and end calls must
 * pair up.
 */
#include "jsonobjectsink.h"

#include "exportlog.h"

namespace Kovra {

void JsonObjectSink::put(const QJsonValue& value)
{
    if (m_frames.isEmpty()) {
        m_result = value;
        return;
    }
    Frame& frame = m_frames.last();
    if (frame.isObject)
        frame.object.insert(m_key, value);
    else
        frame.array.append(value);
}

void JsonObjectSink::beginObject()
{
    Frame frame;
    frame.isObject = true;
    frame.key = m_key;
    m_frames.append(frame);
}

void JsonObjectSink::endObject()
{
    const QJsonObject object = m_frames.last().object;
    // Members inside have overwritten m_key: closing the inner object of {"a":{"b":1}} turns "b"
    // back into "a" before put() uses it.
    m_key = m_frames.last().key;
    m_frames.removeLast();
    put(object);
}

void JsonObjectSink::beginArray()
{
    Frame frame;
    frame.isObject = false;
    frame.key = m_key;
    m_frames.append(frame);
}

void JsonObjectSink::endArray()
{
    const QJsonArray array = m_frames.last().array;
    m_key = m_frames.last().key;
    m_frames.removeLast();
    put(array);
}

void JsonObjectSink::key(QLatin1String key)
{
    // Holds a view, not a copy, so the characters must outlive their use here.
    m_key = key;
    if (m_frames.isEmpty() || !m_frames.last().isObject) {
        m_inOrder = false;
        qCDebug(lcExport, "member \"%.*s\" outside an object", key.size(), key.data());
        return;
    }
    Frame& frame = m_frames.last();
    // A first member has no predecessor to compare with; a misplaced one is still stored, but the
    // flag stays false.
    if (!frame.empty && !keyLess(frame.lastKey, key)) {
        m_inOrder = false;
        qCDebug(lcExport, "member \"%.*s\" after \"%.*s\": out of key order", key.size(), key.data(),
                frame.lastKey.size(), frame.lastKey.data());
    }
    frame.empty = false;
    frame.lastKey = key;
}

void JsonObjectSink::number(int value)
{
    put(value);
}

void JsonObjectSink::number(double value)
{
    put(value);
}

void JsonObjectSink::boolean(bool value)
{
    put(value);
}

void JsonObjectSink::string(const QString& value)
{
    put(value);
}

void JsonObjectSink::string(QLatin1String value)
{
    put(value);
}

void JsonObjectSink::null()
{
    put(QJsonValue());
}

void JsonObjectSink::json(const QJsonValue& value)
{
    put(value);
}

} // namespace Kovra
