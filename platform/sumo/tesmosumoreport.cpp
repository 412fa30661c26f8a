/*
 * Gathers the tallies of a network conversion and renders them as text. The adding methods fill
 * one shared data block, the getters hand its lists out as they stand, and toText() walks it once
 * from top to bottom. Copies of a report share the block until one of them is changed, so a copy
 * keeps its state while the original goes on counting.
 */
#include "tesmosumoreport.h"

#include "sumotext_p.h"

#include <QStringList>

namespace Tesmo {

namespace {

// Holds only while Flows is the last enumerator; it sizes both the names and the counters.
const int countKinds = SumoReport::Flows + 1;

// Indexed by SumoReport::Count, so the order must match the enum; a missing name would leave a
// null pointer at the end.
const char* const countNames[countKinds] = {
    "junctions", "signalised junctions", "traffic lights", "road edges", "lanes",
    "connections", "crosswalks", "stops", "routes", "flows",
};

} // namespace

class SumoReportPrivate : public QSharedData
{
public:
    QString fileName;
    int counts[countKinds] = {};
    QList<QPair<int, QString>> trafficLights;
    QList<SumoReport::Skipped> skipped;
    QStringList notes;
};

SumoReport::SumoReport()
    : d(new SumoReportPrivate)
{
}

SumoReport::SumoReport(const SumoReport& other) = default;
SumoReport& SumoReport::operator=(const SumoReport& other) = default;
SumoReport::~SumoReport() = default;

QString SumoReport::fileName() const
{
    return d->fileName;
}

void SumoReport::setFileName(const QString& fileName)
{
    d->fileName = fileName;
}

int SumoReport::count(Count what) const
{
    // A value outside the enum reads as 0 instead of reaching past the array.
    return what >= 0 && what < countKinds ? d->counts[what] : 0;
}

void SumoReport::add(Count what, int amount)
{
    if (what >= 0 && what < countKinds)
        d->counts[what] += amount;
}

QList<QPair<int, QString>> SumoReport::trafficLights() const
{
    return d->trafficLights;
}

void SumoReport::addTrafficLight(int tlId, const QString& sumoId)
{
    // Nothing is sorted here: the ascending order the header promises rests on calls coming in
    // ascending tlId.
    d->trafficLights.append(qMakePair(tlId, sumoId));
}

QList<SumoReport::Skipped> SumoReport::skipped() const
{
    return d->skipped;
}

void SumoReport::skip(const QString& what, const QString& reason, int amount)
{
    // Kind and reason together form the key: two calls with the same pair and the default amount
    // leave one entry with count 2, while another reason starts a new entry.
    for (Skipped& entry : d->skipped) {
        if (entry.what == what && entry.reason == reason) {
            entry.count += amount;
            return;
        }
    }
    Skipped entry;
    entry.what = what;
    entry.reason = reason;
    entry.count = amount;
    d->skipped.append(entry);
}

QStringList SumoReport::notes() const
{
    return d->notes;
}

void SumoReport::addNote(const QString& note)
{
    d->notes.append(note);
}

QString SumoReport::toText() const
{
    QString text;
    if (!d->fileName.isEmpty())
        text += SumoText::tr("SUMO network %1\n").arg(d->fileName);
    for (int i = 0; i < countKinds; ++i)
        text += QStringLiteral("%1: %2\n").arg(QLatin1String(countNames[i])).arg(d->counts[i]);
    // Both texts go into one arg() call, so a "%1" inside a SUMO id is not taken for a
    // placeholder.
    for (const QPair<int, QString>& light : d->trafficLights)
        text += SumoText::tr("traffic light %1: %2\n").arg(QString::number(light.first), light.second);
    for (const Skipped& entry : d->skipped)
        text += SumoText::tr("skipped %1: %2 (%3)\n").arg(entry.what, QString::number(entry.count), entry.reason);
    for (const QString& note : d->notes)
        text += SumoText::tr("note: %1\n").arg(note);
    return text;
}

} // namespace Tesmo
