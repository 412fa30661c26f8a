#ifndef TESMOCONNECTION_H
#define TESMOCONNECTION_H

#include "tesmonetobject.h"

#include <QList>

namespace Tesmo {

class Lane;
class Stopline;
class SignalGroup;
class ConnectionPrivate;

// A lane connection: a movement through a junction from the stop line of
// one lane to the start line of another. Its polyline is its skeleton.
class TESMO_EXPORT Connection : public NetObject
{
    Q_OBJECT
public:
    enum Direction { UTurn = 0, Left = 1, Straight = 2, Right = 3 };
    Q_ENUM(Direction)

    // Creates the connection below `parent` (normally the junction node) and
    // appends it to from->connections(). The start and end lanes are those of
    // the two lines unless set otherwise.
    Connection(int id, Stopline* from, Stopline* to, QObject* parent);
    ~Connection() override;

    QString kindName() const override;

    Stopline* from() const;
    Stopline* to() const;

    Lane* startLane() const;
    void setStartLane(Lane* lane);
    Lane* endLane() const;
    void setEndLane(Lane* lane);

    int direction() const; // a Direction value
    void setDirection(int direction);

    // Signed turn radius in metres (0: not known or straight).
    double turnRadius() const;
    void setTurnRadius(double radius);

    // Length in metres: the given length, or the length of the polyline.
    double length() const;
    void setLength(double length);
    bool hasOwnLength() const; // setLength() was called
    double maxSpeed() const; // km/h, 50 unless set
    void setMaxSpeed(double speed);

    // The signal groups that control the connection (SignalGroup::addConnection).
    const QList<SignalGroup*>& signalGroups() const;

private:
    friend class SignalGroup;
    friend class Stopline;
    void addSignalGroup(SignalGroup* group);
    void removeSignalGroup(SignalGroup* group);
    // The list of the connections that arrive at a line runs through them.
    Connection* nextArrival() const;
    void setNextArrival(Connection* next);
    // Called by a dying line that is one of the two ends; the line takes
    // the connection out of its list of arrivals itself.
    void forgetLine(const Stopline* line);
    ConnectionPrivate* d() const;
};

} // namespace Tesmo

#endif // TESMOCONNECTION_H
