#ifndef TESMOCROSSWALK_H
#define TESMOCROSSWALK_H

#include "tesmonetobject.h"

#include <QList>

namespace Tesmo {

class Node;
class SignalGroup;
class CrossWalkPrivate;

// A pedestrian crossing at a junction. Its polyline runs from one kerb to
// the other.
class TESMO_EXPORT CrossWalk : public NetObject
{
    Q_OBJECT
public:
    // Creates the crosswalk as a child of its junction node.
    CrossWalk(int id, Node* junction);
    ~CrossWalk() override;

    QString kindName() const override;

    Node* junction() const;

    // Length in metres: the given length, or the length of the polyline.
    double length() const;
    void setLength(double length);
    bool hasOwnLength() const; // setLength() was called
    double maxSpeed() const; // km/h, 5 unless set
    void setMaxSpeed(double speed);

    // The signal groups that control the crosswalk (SignalGroup::addCrossWalk).
    QList<SignalGroup*> signalGroups() const;

private:
    friend class SignalGroup;
    void addSignalGroup(SignalGroup* group);
    void removeSignalGroup(SignalGroup* group);
    CrossWalkPrivate* d() const;
};

} // namespace Tesmo

#endif // TESMOCROSSWALK_H
