#ifndef CITYLAYOUT_H
#define CITYLAYOUT_H

#include <QList>
#include <QPointF>
#include <QString>

// The plan of a synthetic city: a grid of W x H junctions joined by two-way
// roads, with the roads that leave the grid ending at plain nodes on its
// border. Every decision that makes one junction or road differ from the
// next (road class, tram corridors, which junctions have no signals, slopes,
// flows) is a function of the grid position alone, so the same size always
// gives the same city.
//
// Rows run west to east and are numbered from the north; columns run north
// to south and are numbered from the west. Junction (i, j) stands in column
// i and row j.
class CityLayout
{
public:
    enum Arm { West, North, East, South };

    struct Node
    {
        int id = 0;
        QPointF position;
        QString name;
        int column = -1; // -1 for the border nodes
        int row = -1;
        bool junction = false;
        bool signalised = false;
    };

    // One two-way road between two neighbouring nodes: `from` lies west of
    // `to` on a row, north of it on a column.
    struct Road
    {
        int from = 0; // indices into nodes()
        int to = 0;
        bool vertical = false;
        bool avenue = false; // three-lane approaches with a left-turn pocket
        bool tram = false;   // a two-way tram line runs along it
        QString name;
        // Percent, positive uphill, for the direction from `from` to `to`.
        double slope = 0;
        // Position of the road along its row or column, counted from the
        // west or north border (0 for the road from the border node).
        int step = 0;
        int line = 0; // row of a horizontal road, column of a vertical one
    };

    CityLayout(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    int junctionCount() const { return m_width * m_height; }

    const QList<Node>& nodes() const { return m_nodes; }
    const QList<Road>& roads() const { return m_roads; }

    // Index in nodes() of junction (column, row).
    int junctionIndex(int column, int row) const { return row * m_width + column; }

    bool isAvenueRow(int row) const;
    bool isAvenueColumn(int column) const;
    bool isTramRow(int row) const;
    bool isTramColumn(int column) const;
    bool isSignalised(int column, int row) const;

    // The street names of rows and columns.
    QString rowName(int row) const;
    QString columnName(int column) const;

    // Grid spacing in metres.
    static constexpr double ColumnSpacing = 220.0;
    static constexpr double RowSpacing = 180.0;

    // A well-mixed 32-bit value of the arguments: the city's dice.
    static quint32 mix(quint32 a, quint32 b, quint32 salt);

private:
    void addRoad(int from, int to, bool vertical, int line, int step);

    int m_width;
    int m_height;
    QList<Node> m_nodes;
    QList<Road> m_roads;
};

#endif // CITYLAYOUT_H
