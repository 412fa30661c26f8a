#ifndef KOVRACROSSROAD_H
#define KOVRACROSSROAD_H

#include "kovra_export.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

namespace Tesmo {
class Granule;
} // namespace Tesmo

class KovraNet;
class KovraCrossroadPrivate;

// One signal-controlled junction with the one signal program taken from its
// controller configuration: phases, cycle time, offset, and which signal
// groups control which stop lines and crosswalks and in which phases these
// show green.
class KOVRA_EXPORT KovraCrossroad : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(KovraCrossroad)
public:
    explicit KovraCrossroad(KovraNet* net = nullptr);
    ~KovraCrossroad() override;

    // A complete crossroad for `granule` with the program read from its
    // configuration file in `configDir`, or null with the reason in `error`.
    static KovraCrossroad* fromGranule(Tesmo::Granule* granule, KovraNet* net,
                                       const QString& configDir, QString* error);
    // Reads the configuration file and takes its first supported program.
    bool setConfig(const QString& fileName, QString* error);

    QString id();
    int cycleTime();
    int phaseCount();

    // The signal groups controlling the stop line or crosswalk `objectId`,
    // as "sg3,sg12".
    QString stoplineName(int objectId);
    // One boolean per phase: whether `objectId` has green in it.
    QJsonArray greenPhases(int objectId);
    // One 0 per phase.
    QJsonArray additionalGreens(int objectId);

    // The crossroad element (flat false) or the flat record (flat true).
    QJsonObject toJson(bool flat);

private:
    friend class KovraCrossroadPrivate;
    KovraCrossroadPrivate* d;
};

#endif // KOVRACROSSROAD_H
