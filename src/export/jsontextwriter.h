#ifndef JSONTEXTWRITER_H
#define JSONTEXTWRITER_H

#include "jsonsink.h"

#include <QByteArray>
#include <QVarLengthArray>

namespace Kovra {

// Writes the described value as text, byte for byte as
// QJsonDocument::toJson() writes the same value in its indented form: four
// spaces per level, one member or item per line, "{\n}" style empty
// containers, numbers and escapes as the JSON library writes them. A
// document of any size is written element by element into one buffer, so
// that it never exists as a tree of JSON objects.
//
// The library writes the members of an object in ascending key order; this
// writer writes them in the order they come, and notes when that order is
// broken (inOrder() turns false) so that the caller can fall back to the
// library.
class JsonTextWriter : public JsonSink
{
public:
    // `sizeHint`: the expected length of the text, to size the buffer.
    explicit JsonTextWriter(qsizetype sizeHint = 0);

    void beginObject() override;
    void endObject() override;
    void beginArray() override;
    void endArray() override;
    void key(QLatin1String key) override;
    void number(int value) override;
    void number(double value) override;
    void boolean(bool value) override;
    void string(const QString& value) override;
    void string(QLatin1String value) override;
    void null() override;
    void json(const QJsonValue& value) override;

    // Every object so far had its members in ascending key order, each key
    // once.
    bool inOrder() const { return m_inOrder; }

    // The text of a whole document: the value followed by the newline that
    // QJsonDocument::toJson() ends a document with. The writer is left
    // empty.
    QByteArray takeDocument();

private:
    struct Frame
    {
        bool isObject;
        int count;
        QLatin1String lastKey;
    };

    // Before a value: nothing in an object, whose key() wrote the start of
    // the member; the separator and indentation of the next item in an
    // array.
    void beforeValue()
    {
        if (!m_frames.isEmpty() && !m_frames.last().isObject)
            beforeItem();
    }
    void beforeItem();
    void open(char bracket, bool isObject);
    void close(char bracket);
    void keyText(const QString& key);
    void quoted(const QString& text);

    void reserve(qsizetype bytes)
    {
        if (m_limit - m_cursor < bytes)
            grow(bytes);
    }
    void grow(qsizetype bytes);
    void put(char c)
    {
        reserve(1);
        if (m_cursor < m_limit)
            *m_cursor++ = c;
    }
    void put(const char* text, qsizetype length);
    void putIndent(int depth);
    void putSpaces(int count);
    bool putShortestFixed(double value);
    void putInteger(qint64 value);

    QByteArray m_bytes;
    char* m_cursor = nullptr;
    char* m_limit = nullptr;
    QVarLengthArray<Frame, 16> m_frames;
    bool m_inOrder = true;
    bool m_failed = false;
};

} // namespace Kovra

#endif // JSONTEXTWRITER_H
