/*
 * Runs one conversion from the network file to the two output documents, with a timer restarted
 * for each phase, then fills in sizes, counts and peak memory. The figures can travel between
 * processes as one line of key=value fields, which toLine() writes and fromLine() reads with the
 * same key table. Repeated runs are merged with keepBest().
 */
#include "cityphases.h"

#include "kovra.h"
#include "tesmonetwork.h"
#include "tesmonetworkfile.h"
#include "tesmotrafficstate.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryFile>
#include <QVector>

#include <memory>

namespace {

// Counts member texts in a document file, e.g. "group": "edges", reading it
// in pieces that overlap by less than a needle, so that a document of any
// size is counted and no member twice.
QVector<int> countsIn(const QString& fileName, const QList<QByteArray>& needles)
{
    QVector<int> counts(needles.size(), 0);
    QFile file(fileName);
    // A file that cannot be opened gives zero for every needle, not an error.
    if (!file.open(QIODevice::ReadOnly))
        return counts;
    int longest = 0;
    for (const QByteArray& needle : needles)
        longest = qMax(longest, needle.size());
    QByteArray carry;
    for (;;) {
        const QByteArray piece = file.read(16 * 1024 * 1024);
        if (piece.isEmpty())
            break;
        const QByteArray text = carry + piece;
        // A match must end inside the new piece to be counted now.
        const int firstEnd = carry.size();
        for (int n = 0; n < needles.size(); ++n) {
            const QByteArray& needle = needles.at(n);
            for (int at = text.indexOf(needle); at >= 0; at = text.indexOf(needle, at + needle.size())) {
                // The carried bytes were searched with the previous piece. With a longest needle
                // of 19 bytes, 18 are carried, and a needle of 16 can lie wholly inside them; it
                // ends at 18 or before and is not counted again.
                if (at + needle.size() > firstEnd)
                    ++counts[n];
            }
        }
        // One byte less than the longest needle: enough to complete any match cut by the piece's
        // end, too short to hold the longest one whole.
        carry = text.right(longest - 1);
    }
    return counts;
}

// Both tables are indexed by Phase, so their order must follow the enum.
const char* const Names[CityPhases::PhaseCount] = { "read", "loadTesmo", "fixIntensities", "writeJson",
                                                     "writeExecJson(0)" };
// The field names in the line of figures. They must hold no space or '=', and must differ from the
// other names that fromLine() knows.
const char* const Keys[CityPhases::PhaseCount] = { "read", "load", "fix", "graph", "exec" };

} // namespace

qint64 procKilobytes(const QString& file, const char* key)
{
    QFile proc(file);
    if (!proc.open(QIODevice::ReadOnly))
        return 0;
    // The colon makes the whole key match, not just the start of a longer one. From "VmHWM:   2048
    // kB" the rest is trimmed to "2048 kB" and its first word gives 2048.
    const QByteArray prefix = QByteArray(key) + ':';
    const QList<QByteArray> lines = proc.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

qint64 processPeakBytes()
{
    return procKilobytes(QStringLiteral("/proc/self/status"), "VmHWM") * 1024;
}

const char* CityPhases::phaseName(int phase)
{
    // PhaseCount itself is out of range and gives the empty text, like a negative number.
    return phase >= 0 && phase < PhaseCount ? Names[phase] : "";
}

// Each phase works on the result of the one before, so the order is fixed. A failure returns at
// once, and the figures of later steps keep their former values.
bool CityPhases::run(const QString& cityDirectory, QString* error)
{
    QElapsedTimer timer;
    timer.start();
    Tesmo::TrafficState* fileState = nullptr;
    std::unique_ptr<Tesmo::Network> network(
            Tesmo::NetworkFile::read(cityDirectory + QLatin1String("/network.json"), &fileState, error));
    // Takes ownership before the network is checked, so a state is released on the early return
    // too.
    std::unique_ptr<Tesmo::TrafficState> state(fileState);
    m_seconds[Read] = timer.nsecsElapsed() / 1e9;
    if (!network)
        return false;

    // Declared after the network and the state, and so destroyed before them.
    KovraNet net;
    timer.restart();
    const bool loaded = net.loadTesmo(network.get(), cityDirectory + QLatin1String("/config"), state.get());
    m_seconds[Load] = timer.nsecsElapsed() / 1e9;
    if (!loaded) {
        *error = net.errorString();
        return false;
    }

    timer.restart();
    net.fixIntensities();
    m_seconds[Fix] = timer.nsecsElapsed() / 1e9;

    // The documents go to files beside the city, as the tool writes them.
    QTemporaryFile graph(cityDirectory + QLatin1String("/graph-XXXXXX.json"));
    // The X's are replaced by a unique name, and both files are removed when these objects go out
    // of scope.
    QTemporaryFile exec(cityDirectory + QLatin1String("/exec-XXXXXX.json"));
    if (!graph.open() || !exec.open()) {
        *error = QStringLiteral("cannot write the documents in %1").arg(cityDirectory);
        return false;
    }
    timer.restart();
    bool written = net.writeJson(&graph);
    m_seconds[Graph] = timer.nsecsElapsed() / 1e9;
    timer.restart();
    // The call stands before "&& written" so that it runs, and is timed, even when the first
    // document failed.
    written = net.writeExecJson(&exec, 0) && written;
    m_seconds[Exec] = timer.nsecsElapsed() / 1e9;
    if (!written) {
        *error = net.errorString();
        return false;
    }
    // Taken before the counting below, whose 16 MB pieces would otherwise be able to raise the
    // peak.
    m_peakBytes = processPeakBytes();
    m_graphBytes = graph.size();
    m_execBytes = exec.size();
    // Closing writes out what is still buffered, so that countsIn(), which opens the file by name,
    // sees the whole document. The file stays on disk until the object is destroyed.
    graph.close();
    const QVector<int> counts = countsIn(graph.fileName(), { QByteArrayLiteral("\"group\": \"edges\""),
                                                             QByteArrayLiteral("\"type\": \"crossRoad\""),
                                                             QByteArrayLiteral("\"group\": \"nodes\"") });
    m_edges = counts.at(0);
    m_crossroads = counts.at(1);
    // The "nodes" group count includes the crossroads: 1000 entries with 400 crossroads leave 600
    // nodes.
    m_nodes = counts.at(2) - m_crossroads;
    return true;
}

double CityPhases::totalSeconds() const
{
    double total = 0;
    for (double seconds : m_seconds)
        total += seconds;
    return total;
}

// Times are written with nine significant digits, so reading the line back may round them
// slightly.
QString CityPhases::toLine() const
{
    QStringList fields;
    for (int phase = 0; phase < PhaseCount; ++phase)
        fields << QStringLiteral("%1=%2").arg(QLatin1String(Keys[phase])).arg(m_seconds[phase], 0, 'g', 9);
    fields << QStringLiteral("graphBytes=%1").arg(m_graphBytes) << QStringLiteral("execBytes=%1").arg(m_execBytes)
           << QStringLiteral("nodes=%1").arg(m_nodes) << QStringLiteral("edges=%1").arg(m_edges)
           << QStringLiteral("crossroads=%1").arg(m_crossroads) << QStringLiteral("peak=%1").arg(m_peakBytes);
    return fields.join(QLatin1Char(' '));
}

// Fields may come in any order and unknown ones are skipped. Members are set as their fields are
// met, so a false result can leave the object partly filled.
bool CityPhases::fromLine(const QString& line)
{
    int found = 0;
    const QStringList fields = line.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& field : fields) {
        const QString key = field.section(QLatin1Char('='), 0, 0);
        const QString value = field.section(QLatin1Char('='), 1);
        for (int phase = 0; phase < PhaseCount; ++phase) {
            if (key == QLatin1String(Keys[phase])) {
                m_seconds[phase] = value.toDouble();
                ++found;
            }
        }
        if (key == QLatin1String("graphBytes"))
            m_graphBytes = value.toLongLong(), ++found;
        else if (key == QLatin1String("execBytes"))
            m_execBytes = value.toLongLong(), ++found;
        else if (key == QLatin1String("nodes"))
            m_nodes = value.toInt(), ++found;
        else if (key == QLatin1String("edges"))
            m_edges = value.toInt(), ++found;
        else if (key == QLatin1String("crossroads"))
            m_crossroads = value.toInt(), ++found;
        else if (key == QLatin1String("peak"))
            m_peakBytes = value.toLongLong(), ++found;
    }
    // Five phases and six other figures make 11 fields. A figure added to toLine() needs its
    // branch above and a higher number here.
    return found == PhaseCount + 6;
}

// The minimum is taken phase by phase, so the total can be below that of any single run: phases of
// 3 and 5 seconds merged with 4 and 2 give 3 and 2. This object must already hold a run, since a
// time of 0 would stay the smallest. Sizes and counts are left as they are.
void CityPhases::keepBest(const CityPhases& other)
{
    for (int phase = 0; phase < PhaseCount; ++phase)
        m_seconds[phase] = qMin(m_seconds[phase], other.m_seconds[phase]);
    m_peakBytes = qMin(m_peakBytes, other.m_peakBytes);
}
