#ifndef TESMOTRAFFICSTATETEXTREADER_P_H
#define TESMOTRAFFICSTATETEXTREADER_P_H

// Reads a traffic state file from its text, taking the entries as they
// come (Support::JsonScanner) instead of parsing the file into a document
// first: a state costs its text and the state made of it, and little more,
// whatever it holds. The result and every complaint are those of reading
// the document with TrafficStateReader, which this reader hands the text
// to where the JSON library has to decide (a syntax error, a key the
// library compares its own way); a syntax error is then found in a copy of
// the text from which all but a few values are blanked.

#include <QByteArray>
#include <QString>

namespace Tesmo {

class Network;
class TrafficState;

class TrafficStateTextReader
{
public:
    // The state of the state file `text` (the caller owns it), or null with
    // "file: path: reason" in `*error`. `fileName` names the file in
    // messages; references are checked against `network`.
    static TrafficState* read(const QByteArray& text, const QString& fileName, const Network* network,
                              QString* error);

    // The same by way of the document, as a network file's state is read.
    static TrafficState* readDocument(const QByteArray& text, const QString& fileName,
                                      const Network* network, QString* error);
};

} // namespace Tesmo

#endif // TESMOTRAFFICSTATETEXTREADER_P_H
