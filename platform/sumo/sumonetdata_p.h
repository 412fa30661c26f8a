#ifndef SUMONETDATA_P_H
#define SUMONETDATA_P_H

#include "sumoelementcounts_p.h"
#include "tesmogeopolyline.h"
#include "tesmolane.h"

#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <limits>

namespace Tesmo {

// What the network reader keeps of a SUMO ".net.xml" file: plain records in
// file order, with the line each came from for later messages. SUMO's units
// are kept (metres, m/s); the builder converts.

struct SumoLaneRecord
{
    QString id;
    int index = 0;
    double speed = 13.89; // m/s
    double length = 0.0;
    double width = -1.0; // -1: SUMO's default width
    Lane::VehicleClasses allowed;
    GeoPolyline shape;
    QVector<double> heights; // one per shape point, or empty
    int line = 0;
};

struct SumoEdgeRecord
{
    enum Function { Normal, Internal, Crossing, WalkingArea, Connector };

    QString id;
    QString from;
    QString to;
    Function function = Normal;
    QVector<SumoLaneRecord> lanes;
    int line = 0;
};

struct SumoJunctionRecord
{
    QString id;
    QString type;
    QPointF position;
    QStringList internalLanes;
    int line = 0;
};

struct SumoConnectionRecord
{
    QString from;
    QString to;
    int fromLane = 0;
    int toLane = 0;
    QString via;
    QString tl;
    int linkIndex = -1;
    QString dir;
    int line = 0;
};

struct SumoPhaseRecord
{
    double duration = 0.0;
    double minDur = std::numeric_limits<double>::quiet_NaN(); // NaN when not given
    QString state;
    QString name;
    int line = 0;
};

struct SumoTlLogicRecord
{
    QString id;
    QString type;
    QString programId;
    double offset = 0.0;
    QVector<SumoPhaseRecord> phases;
    QString file; // the network or additional file it came from
    int line = 0;
};

struct SumoNetData
{
    QString fileName;
    QVector<SumoEdgeRecord> edges;
    QVector<SumoJunctionRecord> junctions;
    QVector<SumoConnectionRecord> connections;
    QVector<SumoTlLogicRecord> tlLogics;
    // Elements that the reader does not know.
    SumoElementCounts unknownElements;
    // Vehicle class names that SUMO does not define.
    QStringList unknownVehicleClasses;
};

} // namespace Tesmo

#endif // SUMONETDATA_P_H
