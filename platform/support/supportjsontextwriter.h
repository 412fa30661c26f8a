#ifndef SUPPORTJSONTEXTWRITER_H
#define SUPPORTJSONTEXTWRITER_H

#include "supportdecimaltexts.h"
#include "supportjsonsink.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVarLengthArray>

class QIODevice;

namespace Support {

// Writes the described value as text, byte for byte as
// QJsonDocument::toJson() writes the same value in its indented form: four
// spaces per level, one member or item per line, "{\n}" style empty
// containers, numbers and escapes as the JSON library writes them. A
// document is written element by element, so that it never exists as a tree
// of JSON objects: either into one buffer that holds the whole text, or
// through a buffer of a few megabytes that is handed to a device whenever it
// is full, so that a document of any size takes the same little memory.
//
// The library writes the members of an object in ascending key order; this
// writer writes them in the order they come, and notes when that order is
// broken (inOrder() turns false). Inside element() the writer mends the
// break itself: it takes back the element's text and has the library write
// the element.
class JsonTextWriter : public JsonSink
{
public:
    // What the writer hands to a device at a time.
    static constexpr qsizetype ChunkBytes = 4 * 1024 * 1024;

    // Keeps the whole text for takeDocument(). `sizeHint`: the expected
    // length of the text, to size the buffer. A text beyond what one
    // QByteArray holds (2 GiB) is dropped.
    explicit JsonTextWriter(qsizetype sizeHint = 0);
    // Writes the text to `device`, open for writing, in pieces of about
    // `chunkBytes`; finish() writes the rest.
    explicit JsonTextWriter(QIODevice* device, qsizetype chunkBytes = ChunkBytes);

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
    void plainString(QLatin1String value) override;
    void null() override;
    void json(const QJsonValue& value) override;
    // Writes the members' text as made once for the table and the depth.
    void fixedMembers(const FixedMember* members, int count) override;

    // Every object so far had its members in ascending key order, each key
    // once, apart from the elements that element() mended.
    bool inOrder() const { return m_orderBreaks == 0; }

    // Writes one item of the open array with `write(*this)`. When its members
    // come out of key order, the item's text is taken back and the JSON
    // library writes `object()` instead, the same value as the library would
    // hold it; a debug line of kovra.export names `kind`. Between items the
    // text goes to the device once a chunk is full.
    template<typename Write, typename Object>
    void element(const char* kind, Write&& write, Object&& object)
    {
        const Mark mark = this->mark();
        write(*this);
        if (m_orderBreaks != mark.orderBreaks)
            rewrite(mark, kind, object());
        settle();
    }

    // The text of a whole document: the value followed by the newline that
    // QJsonDocument::toJson() ends a document with. The writer is left
    // empty. Not for a writer to a device.
    QByteArray takeDocument();

    // Ends the document with its newline and writes what is left to the
    // device; false when a write failed, with the reason in errorString().
    bool finish();
    QString errorString() const { return m_error; }
    // Bytes handed to the device so far.
    qint64 written() const { return m_written; }

private:
    struct Frame
    {
        bool isObject;
        int count;
        int indent; // of the frame's members: four spaces per level
        QLatin1String lastKey;
    };
    // A frame more; the innermost again after frames went.
    void pushFrame(bool isObject);
    void syncTop() { m_top = m_frames.isEmpty() ? nullptr : &m_frames.last(); }

    // The text of a run of fixed members at one depth, from the indent of
    // the first to the end of the last value; whether the run's own keys
    // are in order.
    struct FixedText
    {
        const FixedMember* members;
        int count;
        int depth;
        bool inOrder;
        QByteArray text;
    };
    const FixedText& fixedText(const FixedMember* members, int count, int depth);

    // Where an element began: enough to take its text back.
    struct Mark
    {
        qsizetype offset;
        int depth;
        int count;
        qint64 orderBreaks;
    };

    Mark mark() const;
    void rewrite(const Mark& mark, const char* kind, const QJsonObject& object);
    void settle()
    {
        if (m_device && m_cursor - m_bytes.constData() >= m_chunkBytes)
            flush();
    }
    void flush();

    // Before a value: nothing in an object, whose key() wrote the start of
    // the member; the separator and indentation of the next item in an
    // array.
    void beforeValue()
    {
        if (m_top && !m_top->isObject)
            beforeItem();
    }
    void beforeItem();
    void open(char bracket, bool isObject);
    void close(char bracket);
    void keyText(const QString& key);
    void quoted(const QString& text);
    void putQuoted(const char* text, int length);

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
    static char* putBlockIndent(char* out, int indent);
    void putInteger(qint64 value);

    void orderBroken() { ++m_orderBreaks; }

    QByteArray m_bytes;
    char* m_cursor = nullptr;
    char* m_limit = nullptr;
    QVarLengthArray<Frame, 16> m_frames;
    Frame* m_top = nullptr; // the innermost frame, or null
    // The few runs of fixed members a document has, each at its depth.
    QVarLengthArray<FixedText, 8> m_fixedTexts;
    // The texts of the fractions written last, by their bits.
    DecimalTexts m_decimalTexts;
    qint64 m_orderBreaks = 0;
    bool m_failed = false;
    QIODevice* m_device = nullptr;
    qsizetype m_chunkBytes = 0;
    qint64 m_written = 0;
    QString m_error;
};

} // namespace Support

#endif // SUPPORTJSONTEXTWRITER_H
