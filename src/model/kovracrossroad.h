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
    // The same; when the reason is "Cannot parse configuration file X",
    // `*detail` receives the controller reader's own account of the fault,
    // with the file and the line ("dat00012.cnf:14: unknown statement
    // 'cylce' in program '1'"), and is empty otherwise. `detail` may be null.
    static KovraCrossroad* fromGranule(Tesmo::Granule* granule, KovraNet* net,
                                       const QString& configDir, QString* error,
                                       QString* detail);
    // Reads the configuration file and takes its first supported program.
    bool setConfig(const QString& fileName, QString* error);
    // The same, with the reader's account of a syntax error in `*detail`
    // as fromGranule() gives it.
    bool setConfig(const QString& fileName, QString* error, QString* detail);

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
