#ifndef SUMOXMLREADER_P_H
#define SUMOXMLREADER_P_H

#include "tesmogeopolyline.h"

#include <QString>
#include <QVector>
#include <QXmlStreamReader>

class QIODevice;

namespace Tesmo {

// A QXmlStreamReader over one SUMO file with the attribute conversions that
// the network and additional readers share. Every failure is worded as
// "FILE:LINE: reason" with the line of the element being read, and the first
// failure is kept: later calls return false without replacing it.
class SumoXmlReader
{
public:
    SumoXmlReader(QIODevice* device, const QString& fileName);

    const QString& fileName() const { return m_fileName; }
    int lineNumber() const;

    // Moves to the next start element below the current one; false at the
    // end element of the current one, at the end of the document or on a
    // syntax error (see hasError()).
    bool readNextChild();
    // Skips the rest of the current element, children included.
    void skipCurrent();

    QStringRef name() const { return m_xml.name(); }

    // Attributes of the current element. The required forms fail when the
    // attribute is missing; the optional forms leave the value alone then.
    bool hasAttribute(const char* name) const;
    QString text(const char* name) const; // empty when missing
    bool requiredText(const char* name, QString* value);
    bool number(const char* name, double* value);         // optional
    bool requiredNumber(const char* name, double* value);
    bool integer(const char* name, int* value);           // optional
    bool requiredInteger(const char* name, int* value);
    // "x,y x,y ..." or "x,y,z ..." (no points when the attribute is
    // missing). `heights` receives the heights when every point has one,
    // and is emptied otherwise.
    bool shape(const char* name, GeoPolyline* value, QVector<double>* heights);

    // Records a failure at the current line; returns false for convenience.
    bool fail(const QString& reason);
    bool hasError() const { return !m_error.isEmpty(); }
    QString errorString() const { return m_error; }

    // After the document has been read: a syntax error of the XML stream
    // becomes the failure, with its line.
    bool finish();

private:
    // True when the current element has the attribute; otherwise fails.
    bool requireAttribute(const char* name);
    bool convertNumber(const char* name, const QStringRef& text, double* value);
    bool failAt(int line, const QString& reason);
    QString elementText() const;

    QXmlStreamReader m_xml;
    QXmlStreamAttributes m_attributes; // of the current element
    QString m_fileName;
    QString m_error;
};

} // namespace Tesmo

#endif // SUMOXMLREADER_P_H
