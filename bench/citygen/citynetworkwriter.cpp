#include "citynetworkwriter.h"

#include "citybuilder.h"
#include "citylayout.h"
#include "compactjsondevice.h"

#include "tesmonetwork.h"
#include "tesmonetworkfile.h"
#include "tesmonode.h"
#include "tesmotrafficstate.h"

#include <QBuffer>
#include <QIODevice>

#include <memory>

namespace {

// Roads and nodes per part: a part holds a few tens of megabytes.
constexpr int RoadsPerPart = 2048;
constexpr int NodesPerPart = 1024;

// The end of the JSON value that starts at `at` in compact text: the
// index just past it.
int valueEnd(const QByteArray& text, int at)
{
    const int size = int(text.size());
    int depth = 0;
    bool inString = false;
    for (int i = at; i < size; ++i) {
        const char c = text.at(i);
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
                if (depth == 0)
                    return i + 1;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']' || c == ',') {
            if (depth == 0)
                return i; // the end of a number, true, false or null
            if (c != ',' && --depth == 0)
                return i + 1;
        }
    }
    return size;
}

// Where the value of the top-level member `key` of a compact document is:
// [*begin, *end); false when there is none.
bool findMember(const QByteArray& text, const QByteArray& key, int* begin, int* end)
{
    const QByteArray quoted = '"' + key + "\":";
    int at = 1;
    while (at < text.size() && text.at(at) == '"') {
        const int valueAt = text.indexOf("\":", at + 1) + 2;
        const int after = valueEnd(text, valueAt);
        if (text.mid(at, valueAt - at) == quoted) {
            *begin = valueAt;
            *end = after;
            return true;
        }
        at = after + 1; // past the comma
    }
    return false;
}

// The items [first, first + count) of the top-level array `key`, as text
// joined by commas; empty when the array has fewer.
QByteArray arrayItems(const QByteArray& text, const QByteArray& key, int first, int count)
{
    int begin = 0;
    int end = 0;
    if (!findMember(text, key, &begin, &end) || count <= 0 || text.at(begin + 1) == ']')
        return QByteArray();
    // Each item ends at its comma or at the array's bracket.
    int at = begin + 1;
    for (int item = 0; item < first && at < end; ++item)
        at = valueEnd(text, at) + 1;
    int stop = at;
    for (int item = 0; item < count; ++item) {
        if (stop >= end)
            return QByteArray();
        stop = valueEnd(text, stop) + 1;
    }
    return text.mid(at, stop - 1 - at);
}

// The compact network file text of a part.
QByteArray partText(const Tesmo::Network* network, const Tesmo::TrafficState* state, QString* error)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CompactJsonDevice compact(&buffer);
    if (!Tesmo::NetworkFile::write(network, state, &compact, error) || !compact.flush())
        return QByteArray();
    return buffer.data();
}

class Writer
{
public:
    Writer(const CityLayout& layout, QIODevice* device, QString* error)
        : m_layout(layout), m_device(device), m_error(error) {}

    bool write(const CityNetworkWriter::NodePart& nodePart);

private:
    bool put(const QByteArray& text);
    bool putItems(const QByteArray& text, const QByteArray& key, int first, int count, bool comma);
    bool build(CityBuilder* builder);

    const CityLayout& m_layout;
    QIODevice* m_device;
    QString* m_error;
};

bool Writer::put(const QByteArray& text)
{
    if (m_device->write(text) == text.size())
        return true;
    *m_error = QStringLiteral("cannot write the network file: %1").arg(m_device->errorString());
    return false;
}

// Items of a part's array, after a comma unless they are the first.
bool Writer::putItems(const QByteArray& text, const QByteArray& key, int first, int count, bool comma)
{
    if (text.isEmpty())
        return false;
    const QByteArray items = arrayItems(text, key, first, count);
    if (items.isEmpty()) {
        *m_error = QStringLiteral("a part of the city lacks %1 of its %2").arg(count).arg(QLatin1String(key));
        return false;
    }
    return (!comma || put(",")) && put(items);
}

bool Writer::build(CityBuilder* builder)
{
    if (builder->build())
        return true;
    *m_error = QStringLiteral("cannot build the city: %1").arg(builder->errorString());
    return false;
}

bool Writer::write(const CityNetworkWriter::NodePart& nodePart)
{
    const int roadCount = int(m_layout.roads().size());
    const int nodeCount = int(m_layout.nodes().size());

    // The city has no connection or stop outside a node or a lane, so its
    // document starts with the edges.
    if (!put("{\"edges\":["))
        return false;
    for (int first = 0; first < roadCount; first += RoadsPerPart) {
        const int end = qMin(first + RoadsPerPart, roadCount);
        CityBuilder builder(m_layout, { first, end, 0, 0, false });
        if (!build(&builder))
            return false;
        const std::unique_ptr<Tesmo::Network> network(builder.takeNetwork());
        // An edge part holds the edges of its own roads only.
        const QByteArray text = partText(network.get(), nullptr, m_error);
        if (!putItems(text, "edges", 0, 2 * (end - first), first > 0))
            return false;
    }

    if (!put("],\"nodes\":["))
        return false;
    for (int first = 0; first < nodeCount; first += NodesPerPart) {
        const int end = qMin(first + NodesPerPart, nodeCount);
        CityBuilder builder(m_layout, { 0, 0, first, end, false });
        if (!build(&builder))
            return false;
        const std::unique_ptr<Tesmo::Network> network(builder.takeNetwork());
        if (nodePart && !nodePart(network.get(), first, end))
            return false;
        // The part's nodes are in the city's order among the neighbours
        // they need.
        int before = 0;
        for (const Tesmo::Node* node : network->nodes()) {
            if (m_layout.nodes().at(first).id == node->id())
                break;
            ++before;
        }
        const QByteArray text = partText(network.get(), nullptr, m_error);
        if (!putItems(text, "nodes", before, end - first, first > 0))
            return false;
    }

    // The routes and the state, from a part of no roads and no nodes.
    CityBuilder builder(m_layout, { 0, 0, 0, 0, true });
    if (!build(&builder))
        return false;
    const std::unique_ptr<Tesmo::Network> network(builder.takeNetwork());
    const std::unique_ptr<Tesmo::TrafficState> state(builder.takeState());
    const QByteArray text = partText(network.get(), state.get(), m_error);
    int routesBegin = 0;
    int routesEnd = 0;
    int stateBegin = 0;
    int stateEnd = 0;
    if (text.isEmpty() || !findMember(text, "routes", &routesBegin, &routesEnd)
        || !findMember(text, "state", &stateBegin, &stateEnd)) {
        if (m_error->isEmpty())
            *m_error = QStringLiteral("no routes or state in the city");
        return false;
    }
    return put("],\"routes\":") && put(text.mid(routesBegin, routesEnd - routesBegin))
            && put(",\"state\":") && put(text.mid(stateBegin, stateEnd - stateBegin))
            && put(",\"version\":1}");
}

} // namespace

bool CityNetworkWriter::write(const CityLayout& layout, QIODevice* device, const NodePart& nodePart,
                              QString* error)
{
    return Writer(layout, device, error).write(nodePart);
}
