#ifndef KOVRA_TEST_IMPORTRUN_H
#define KOVRA_TEST_IMPORTRUN_H

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QScopedPointer>
#include <QString>
#include <QStringList>

class KovraNet;

namespace Tesmo {
class Network;
class TrafficState;
} // namespace Tesmo

// One pass through the library as a host makes it: read a network file
// with its traffic state, import it with the controllers of a directory,
// and write the documents, keeping what each step reported.
class ImportRun
{
public:
    ImportRun();
    ~ImportRun();
    ImportRun(const ImportRun&) = delete;
    ImportRun& operator=(const ImportRun&) = delete;

    // The controllers of tests/data/adversarial/config: controller 1 shows
    // signal group 1 green all the time.
    static QString configDir();
    // A fixture of tests/data/adversarial.
    static QString fixture(const QString& name);
    static QByteArray readFixture(const QString& name);

    // Reads a network document; false with the reader's message in error().
    bool read(const QByteArray& json, const QString& fileName = QStringLiteral("network.json"));
    // Imports what read() gave; false with the net's errorString() in error().
    // Warnings of the import are collected in warnings(), the reader's
    // detail of each (often empty) in details().
    bool import(const QString& configDir = ImportRun::configDir());

    QString error() const { return m_error; }
    QStringList warnings() const { return m_warnings; }
    QStringList details() const { return m_details; }
    Tesmo::Network* network() const;
    KovraNet* net() const;

    // The average intensity of every node of the graph by node id.
    QMap<QString, int> intensities() const;
    // The documents, parsed back; an empty object when the text is no JSON
    // object.
    QJsonObject graphDocument() const;
    QJsonObject execDocument(int tlId) const;

private:
    QScopedPointer<Tesmo::Network> m_network;
    QScopedPointer<Tesmo::TrafficState> m_state;
    QScopedPointer<KovraNet> m_net;
    QString m_error;
    QStringList m_warnings;
    QStringList m_details;
};

// True when every number of `value` (recursively) is finite and nothing is
// null: the graph document writes NaN and infinities as null.
bool hasOnlyFiniteValues(const QJsonValue& value, QString* where);

#endif // KOVRA_TEST_IMPORTRUN_H
