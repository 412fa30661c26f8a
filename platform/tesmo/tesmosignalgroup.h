#ifndef TESMOSIGNALGROUP_H
#define TESMOSIGNALGROUP_H

#include "tesmonetobject.h"

#include <QList>

namespace Tesmo {

class Granule;
class Connection;
class CrossWalk;
class SignalGroupPrivate;

// A signal group of a controller: the lane connections and crosswalks that
// one signal head controls.
class TESMO_EXPORT SignalGroup : public NetObject
{
    Q_OBJECT
public:
    SignalGroup(int id, int tlId, Granule* granule);
    ~SignalGroup() override;

    QString kindName() const override;

    // The signal group number within its controller.
    int tlId() const;

    const QList<Connection*>& connections() const;
    const QList<CrossWalk*>& crossWalks() const;

    // Adds a lane connection (and this group to the connection's
    // signalGroups()) or a crosswalk; null and repeats are ignored.
    void addConnection(Connection* connection);
    void addCrossWalk(CrossWalk* walk);

private:
    friend class Connection;
    friend class CrossWalk;
    void forget(Connection* connection);
    void forget(CrossWalk* walk);
    SignalGroupPrivate* d() const;
};

} // namespace Tesmo

#endif // TESMOSIGNALGROUP_H
