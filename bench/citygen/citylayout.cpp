/*
 * Turns a width and height into flat lists of nodes and roads, where a road refers to its two ends
 * by their index in the node list. The constructor appends the junctions first, then follows each
 * row and each column, adding two border nodes and the chain of roads between them. Avenues,
 * trams, signals and names follow from row and column numbers and slopes from a hash, so the same
 * size always gives the same layout.
 */
#include "citylayout.h"

#include "cityids.h"

namespace {

// Roads from the last junction out to the border node.
constexpr double BorderReach = 150.0;

} // namespace

CityLayout::CityLayout(int width, int height)
    : m_width(width)
    , m_height(height)
{
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            Node node;
            // Roads use junctionIndex() to find nodes, so it must match the order of appending
            // here, row * width + column. Ids are one higher than the index.
            node.id = junctionIndex(column, row) + 1;
            // Row 0 is the northernmost; y falls as the row number grows.
            node.position = QPointF(column * ColumnSpacing, -row * RowSpacing);
            node.name = rowName(row) + QLatin1String(" / ") + columnName(column);
            node.column = column;
            node.row = row;
            node.junction = true;
            node.signalised = isSignalised(column, row);
            m_nodes.append(node);
        }
    }

    const double east = (width - 1) * ColumnSpacing + BorderReach;
    const double south = -(height - 1) * RowSpacing - BorderReach;
    auto addBorderNode = [this](const QPointF& position, const QString& name) {
        Node node;
        // Border nodes are numbered from 1 after the junctions: in a 3 x 2 grid the first finds 6
        // nodes and gets borderNode(1), 200001.
        node.id = CityIds::borderNode(m_nodes.size() - junctionCount() + 1);
        node.position = position;
        node.name = name;
        m_nodes.append(node);
        return m_nodes.size() - 1;
    };

    // Each row: west border, the junctions, east border; then each column
    // from north to south.
    for (int row = 0; row < height; ++row) {
        const double y = -row * RowSpacing;
        const int west = addBorderNode(QPointF(-BorderReach, y), rowName(row) + QLatin1String(" west"));
        const int eastEnd = addBorderNode(QPointF(east, y), rowName(row) + QLatin1String(" east"));
        int previous = west;
        for (int column = 0; column < width; ++column) {
            // The road with step c leads into junction c from the west, so a row has width + 1
            // roads, the last with step width.
            addRoad(previous, junctionIndex(column, row), false, row, column);
            previous = junctionIndex(column, row);
        }
        addRoad(previous, eastEnd, false, row, width);
    }
    for (int column = 0; column < width; ++column) {
        const double x = column * ColumnSpacing;
        const int north = addBorderNode(QPointF(x, BorderReach), columnName(column) + QLatin1String(" north"));
        const int southEnd = addBorderNode(QPointF(x, south), columnName(column) + QLatin1String(" south"));
        int previous = north;
        for (int row = 0; row < height; ++row) {
            addRoad(previous, junctionIndex(column, row), true, column, row);
            previous = junctionIndex(column, row);
        }
        addRoad(previous, southEnd, true, column, height);
    }
}

// The ends are indices into m_nodes, not ids. The line is the column number of a vertical road and
// the row number of any other.
void CityLayout::addRoad(int from, int to, bool vertical, int line, int step)
{
    Road road;
    road.from = from;
    road.to = to;
    road.vertical = vertical;
    road.line = line;
    road.step = step;
    // The remainder is taken while the hash is still unsigned, so it is 0 to 4 and the slope -2 to
    // 2.
    if (vertical) {
        road.avenue = isAvenueColumn(line);
        road.tram = isTramColumn(line);
        road.name = columnName(line);
        // The columns run over hills: -2 to +2 percent, changing from block
        // to block.
        road.slope = int(mix(quint32(line), quint32(step), 7) % 5) - 2;
    } else {
        road.avenue = isAvenueRow(line);
        road.tram = isTramRow(line);
        road.name = rowName(line);
    }
    m_roads.append(road);
}

bool CityLayout::isAvenueRow(int row) const
{
    return row % 3 == 1;
}

bool CityLayout::isAvenueColumn(int column) const
{
    return column % 4 == 1;
}

bool CityLayout::isTramRow(int row) const
{
    // Rows 1, 7, 13 and so on, which all pass the avenue test too; tram columns 5, 13, 21 likewise
    // lie on avenue columns.
    return row % 6 == 1;
}

bool CityLayout::isTramColumn(int column) const
{
    return column % 8 == 5;
}

bool CityLayout::isSignalised(int column, int row) const
{
    // Quiet crossings of two streets are left to the priority rule; every
    // junction on an avenue has signals.
    if (isAvenueRow(row) || isAvenueColumn(column))
        return true;
    // Column 2, row 3 gives 6 + 15 = 21, a multiple of 7, so no signals; column 3, row 2 gives 19
    // and has them.
    return (column * 3 + row * 5) % 7 != 0;
}

QString CityLayout::rowName(int row) const
{
    // Names count from 1 but the test counts from 0, so row 1 is "Avenue 2".
    return (isAvenueRow(row) ? QStringLiteral("Avenue %1") : QStringLiteral("Street %1")).arg(row + 1);
}

QString CityLayout::columnName(int column) const
{
    return (isAvenueColumn(column) ? QStringLiteral("Boulevard %1") : QStringLiteral("Road %1"))
            .arg(column + 1);
}

quint32 CityLayout::mix(quint32 a, quint32 b, quint32 salt)
{
    // Unsigned overflow wraps, so the result is the same on every platform. Changing a constant or
    // the salt changes the slopes of the generated city.
    quint32 h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ salt * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}
