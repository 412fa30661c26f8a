#ifndef CITYGENERATOR_H
#define CITYGENERATOR_H

#include <QString>

class CityLayout;
class QSaveFile;

// Writes a synthetic city of width x height junctions into a directory:
// network.json (the road network with its traffic state, in the network
// file format) and config/ with the controller file of every signalised
// junction. The same arguments always give the same bytes.
class CityGenerator
{
public:
    CityGenerator(int width, int height);

    // Network files are written compact unless set otherwise: a whole city
    // indented is about three times the size.
    void setIndented(bool indented) { m_indented = indented; }

    bool write(const QString& directory, QString* error) const;

    // The largest grid side the ids leave room for.
    static constexpr int MaxSide = 400;

private:
    bool writeInParts(const CityLayout& layout, const QString& config, QSaveFile* file, QString* error) const;
    bool writeWhole(const CityLayout& layout, const QString& config, QSaveFile* file, QString* error) const;

    int m_width;
    int m_height;
    bool m_indented = false;
};

#endif // CITYGENERATOR_H
