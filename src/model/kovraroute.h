#ifndef KOVRAROUTE_H
#define KOVRAROUTE_H

#include "kovra_export.h"

#include <QJsonObject>
#include <QObject>

class KovraNet;
class KovraNode;
class KovraRoutePrivate;

// One tram route: the nodes that its vehicles pass in each direction, with
// travel time and distance from the first signalised stop line.
class KOVRA_EXPORT KovraRoute : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(KovraRoute)
public:
    // `speed` in km/h; 0 takes the speed of each edge instead.
    KovraRoute(int number, int speed, KovraNet* net);
    ~KovraRoute() override;

    // Appends `node` to the forward (true) or back (false) trace.
    void addNode(KovraNode* node, bool forward);
    // True while the forward trace holds fewer than two nodes.
    bool isEmpty();
    int number();

    QJsonObject toJson(bool flat);

private:
    friend class KovraRoutePrivate;
    KovraRoutePrivate* d;
};

#endif // KOVRAROUTE_H
