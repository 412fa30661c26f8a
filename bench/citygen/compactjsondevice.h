#ifndef COMPACTJSONDEVICE_H
#define COMPACTJSONDEVICE_H

#include <QByteArray>
#include <QIODevice>

// A write-only device that passes JSON text on to another device without
// the whitespace between tokens: the indented text the JSON library writes
// for a value comes out as the library's compact text of the same value
// (no newlines or indentation, no space after a colon, "{}" for an empty
// object). Spaces inside strings stay; a string may be split over any
// number of writes.
//
// The network file writer writes only the indented text element by element;
// through this device a whole city goes to its file compact without ever
// being held as a document.
class CompactJsonDevice : public QIODevice
{
public:
    // `target` must be open for writing and outlive this device.
    explicit CompactJsonDevice(QIODevice* target);

    bool isSequential() const override { return true; }

    // Hands what is buffered to the target; false when it took not all.
    bool flush();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    QIODevice* m_target;
    QByteArray m_buffer; // BufferBytes, of which m_used are filled
    int m_used = 0;
    bool m_inString = false;
    bool m_escaped = false;
};

#endif // COMPACTJSONDEVICE_H
