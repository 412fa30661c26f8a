#ifndef TESMOSUMOREPORT_H
#define TESMOSUMOREPORT_H

#include "tesmosumo_global.h"

#include <QList>
#include <QPair>
#include <QSharedDataPointer>
#include <QString>

namespace Tesmo {

class SumoReportPrivate;

// What a conversion of a SUMO network found and made: counts of the SUMO
// elements, the traffic-light ids given to SUMO's traffic lights, and what
// was left out and why. Everything in the order it was met.
class TESMOSUMO_EXPORT SumoReport
{
public:
    enum Count {
        Junctions,           // SUMO junctions that are not internal
        SignalisedJunctions, // junctions that got a granule
        TrafficLights,       // SUMO traffic lights (distinct <tlLogic> ids)
        RoadEdges,
        Lanes,
        Connections,         // lane connections between road edges
        Crosswalks,
        Stops,               // public-transport stops on tram lanes
        Routes,              // tram lines
        Flows                // traffic flows that gave input flows or turns
    };

    // One kind of element that was left out, with the reason and how often.
    struct Skipped
    {
        QString what;
        QString reason;
        int count = 0;
    };

    SumoReport();
    SumoReport(const SumoReport& other);
    SumoReport& operator=(const SumoReport& other);
    ~SumoReport();

    // The network file the report is about.
    QString fileName() const;
    void setFileName(const QString& fileName);

    int count(Count what) const;
    void add(Count what, int amount = 1);

    // (tlId, SUMO traffic-light id) in ascending tlId.
    QList<QPair<int, QString>> trafficLights() const;
    void addTrafficLight(int tlId, const QString& sumoId);

    QList<Skipped> skipped() const;
    // Counts one more element of the kind `what` (a plural noun, "walking
    // areas") left out for `reason`.
    void skip(const QString& what, const QString& reason, int amount = 1);

    // Things that were converted in an approximate way, one text each.
    QStringList notes() const;
    void addNote(const QString& note);

    // The report as lines of text, each ending in a newline: the counts, the
    // traffic-light ids, what was skipped and the notes.
    QString toText() const;

private:
    QSharedDataPointer<SumoReportPrivate> d;
};

} // namespace Tesmo

#endif // TESMOSUMOREPORT_H
