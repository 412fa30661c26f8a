#ifndef CITYPHASES_H
#define CITYPHASES_H

#include <QString>

// One conversion of a generated city, timed phase by phase inside one
// process: reading the network file, loadTesmo, fixIntensities, and
// writeJson and writeExecJson(0) into files beside the city, with the sizes
// of what came out and the process's peak resident memory after writing
// (VmHWM), which covers the whole run.
class CityPhases
{
public:
    enum Phase { Read, Load, Fix, Graph, Exec, PhaseCount };

    static const char* phaseName(int phase);

    bool run(const QString& cityDirectory, QString* error);

    double seconds(int phase) const { return m_seconds[phase]; }
    double totalSeconds() const;
    qint64 graphBytes() const { return m_graphBytes; }
    qint64 execBytes() const { return m_execBytes; }
    int nodes() const { return m_nodes; }
    int edges() const { return m_edges; }
    int crossroads() const { return m_crossroads; }
    qint64 peakBytes() const { return m_peakBytes; }

    // The figures as one line of text, and back: the benchmark runs each
    // conversion in a fresh process, so that its peak memory is its own.
    QString toLine() const;
    bool fromLine(const QString& line);

    // Keeps the smaller time of each phase and the smaller peak.
    void keepBest(const CityPhases& other);

private:
    double m_seconds[PhaseCount] = {};
    qint64 m_graphBytes = 0;
    qint64 m_execBytes = 0;
    int m_nodes = 0;
    int m_edges = 0;
    int m_crossroads = 0;
    qint64 m_peakBytes = 0;
};

// The peak resident memory of this process so far, in bytes (VmHWM).
qint64 processPeakBytes();

// The value of the line "key: value kB" of a file under /proc such as
// /proc/meminfo, in kilobytes; 0 when the file cannot be read or has no
// such line.
qint64 procKilobytes(const QString& file, const char* key);

#endif // CITYPHASES_H
