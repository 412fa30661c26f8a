#ifndef TESMOSTOPLINE_H
#define TESMOSTOPLINE_H

#include "tesmonetobject.h"

#include <QList>

namespace Tesmo {

class Lane;
class Connection;
class StoplinePrivate;

// A line across a lane: the start line where the lane begins or the stop
// line where it ends. Lane connections run from the stop line of one lane to
// the start line of the next. The position accessor gives the line's middle.
class TESMO_EXPORT Stopline : public NetObject
{
    Q_OBJECT
public:
    enum Role { StartLine, StopLine };
    Q_ENUM(Role)

    // Creates the line as a child of `lane` and makes it the lane's start
    // line or stop line. A stop line is marked (isStopline() true) unless
    // setMarked(false) says otherwise; a start line never is.
    Stopline(int id, Lane* lane, Role role);
    ~Stopline() override;

    QString kindName() const override; // "stop line" or "start line"

    // The position set with setPosition(), or else the matching end of the
    // lane's skeleton (its first point for a start line, its last for a stop
    // line).
    QPointF position() const override;

    Role role() const;
    Lane* lane() const;

    // True for a stop line that is marked on the road, where vehicles wait.
    bool isStopline() const;
    bool isMarked() const; // the marked flag itself, whatever the role
    void setMarked(bool marked);

    // The lane connections that leave this line, in the order they were made.
    const QList<Connection*>& connections() const;
    int connectionCount() const;

private:
    friend class Connection;
    void addConnection(Connection* connection);
    void removeConnection(Connection* connection);
    // The connections that arrive at the line, so that a dying line can
    // tell them.
    void addArrival(Connection* connection);
    void removeArrival(Connection* connection);
    StoplinePrivate* d() const;
};

} // namespace Tesmo

#endif // TESMOSTOPLINE_H
