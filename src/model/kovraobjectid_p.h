#ifndef KOVRAOBJECTID_P_H
#define KOVRAOBJECTID_P_H

#include <QLatin1String>
#include <QString>
#include <QtGlobal>

namespace Support {
class JsonSink;
} // namespace Support

namespace Kovra {

// The id of a node or an edge. Nearly every id the import gives is one of
// this library's prefixes, a road-network object id in decimal and maybe a
// suffix ("sl17", "c40", "cw5-2"): such an id is kept as its three parts
// in the record itself and spelled out when it is asked for, instead of as
// a text of its own (a city has hundreds of thousands of them, and each
// text took 48 bytes of memory besides the record). Any other id is kept
// as the text it was given. Both forms read back as the same text.
class ObjectId
{
public:
    ObjectId() = default;
    ObjectId(QLatin1String prefix, int number, QLatin1String suffix = QLatin1String());
    ObjectId& operator=(const QString& text);

    QString toString() const;
    bool isEmpty() const;
    bool endsWith(QLatin1String suffix) const;
    // Hands the id to `sink` as a string value.
    void write(Support::JsonSink& sink) const;

private:
    // Room for a spelled-out id (the longest affixes and 11 characters of
    // a negative number) and for the fixed-length copies that make it.
    static constexpr int MaxSpelled = 48;
    // Spells the id of the three parts into `out`; returns its length.
    int spell(char* out) const;

    QString m_text;         // the id when it is not kept as parts
    int m_number = 0;
    quint8 m_prefix = 0;    // an entry of the affix table; 0: m_text holds the id
    quint8 m_suffix = 0;    // an entry of the affix table; 0: none
};

} // namespace Kovra

#endif // KOVRAOBJECTID_P_H
