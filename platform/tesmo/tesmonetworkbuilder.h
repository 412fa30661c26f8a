#ifndef TESMONETWORKBUILDER_H
#define TESMONETWORKBUILDER_H

#include "tesmo_global.h"
#include "tesmoconnection.h"
#include "tesmogeopolyline.h"
#include "tesmolane.h"
#include "tesmonode.h"
#include "tesmostopline.h"

#include <QList>
#include <QPointF>
#include <QScopedPointer>
#include <QString>
#include <QVariant>

namespace Tesmo {

class CrossWalk;
class Edge;
class Granule;
class Network;
class PtStop;
class Route;
class SignalGroup;
class NetworkBuilderPrivate;

// Builds a road network in a few readable lines, for tests and for hosts
// that make networks of their own. Every call creates one object (plus the
// obvious companions: a signalised junction gets its granule, a lane its
// start and stop line) in the network given at construction, in the order
// of the calls, and returns it.
//
//     Tesmo::Network net;
//     Tesmo::NetworkBuilder b(&net);
//     Tesmo::Node* west = b.node(1, {-100, 0});
//     Tesmo::Node* centre = b.junction(2, {0, 0}, 12);   // granule with tlId 12
//     Tesmo::Node* east = b.node(3, {100, 0});
//     Tesmo::Edge* in = b.edge(10, west, centre, {{-100, 0}, {-10, 0}});
//     Tesmo::Lane* right = b.lane(11, in, {{-100, -1.75}, {-10, -1.75}});
//     Tesmo::Lane* left = b.lane(12, in, {{-100, 1.75}, {-10, 1.75}}, 3.0,
//                                Tesmo::Lane::Tram);    // lanes right to left
//     Tesmo::Edge* out = b.edge(20, centre, east, {{10, 0}, {100, 0}});
//     Tesmo::Lane* exit = b.lane(21, out, {{10, -1.75}, {100, -1.75}});
//     Tesmo::SignalGroup* sg = b.signalGroup(40, centre, 1);
//     b.connect(30, right, exit, Tesmo::Connection::Straight, sg);
//     b.crossWalk(50, centre, {{-8, -6}, {-8, 6}}, sg);
//     b.ptStop(60, left, 40.0, 20);
//     b.route(70, {in, out}, 3, 600);
//
// Ids are explicit, or NetworkBuilder::AutoId for "any free id": automatic
// ids count up from autoIdBase() (1000000 unless set), or from above the
// largest id in the network when that is larger, so that they stay clear of
// the small ids a test writes by hand. The start and stop lines of lane()
// always get automatic ids; use NoLines and line() for lines with ids of
// your own.
//
// A call that cannot do what it is asked (an id the network already holds,
// a missing object, a lane without the stop line a connection needs)
// creates nothing, returns null and records the reason: errorString() holds
// the first problem, hasError() tells whether there was one.
class TESMO_EXPORT NetworkBuilder
{
public:
    static constexpr int AutoId = -2147483647 - 1; // INT_MIN: not an id anyone writes

    enum LineFlag { NoLines = 0, WithStartLine = 0x1, WithStopLine = 0x2,
                    WithLines = WithStartLine | WithStopLine };
    Q_DECLARE_FLAGS(Lines, LineFlag)

    explicit NetworkBuilder(Network* network);
    ~NetworkBuilder();
    NetworkBuilder(const NetworkBuilder&) = delete;
    NetworkBuilder& operator=(const NetworkBuilder&) = delete;

    Network* network() const;

    int autoIdBase() const;
    void setAutoIdBase(int base);
    // A free id: above every id in the network and every id handed out.
    int newId();

    // A junction at `position` (its centre).
    Node* node(int id, const QPointF& position, Node::Type type = Node::Plain);
    // A signalised junction: type TrafficLight and a granule with `tlId`.
    Node* junction(int id, const QPointF& position, int tlId, int granuleId = AutoId);
    // The signalised part of `node`; also makes the node a TrafficLight node.
    Granule* granule(int id, Node* node, int tlId);

    // A road edge with its carriageway skeleton.
    Edge* edge(int id, Node* start, Node* end, const GeoPolyline& skeleton = GeoPolyline());

    // A lane of `edge`, added to the left of the lanes made so far, with its
    // skeleton in driving direction and, unless `lines` says otherwise, a
    // start line and a marked stop line at the skeleton's ends.
    Lane* lane(int id, Edge* edge, const GeoPolyline& skeleton, double width = 3.5,
               Lane::VehicleClasses allowed = Lane::RoadVehicles, Lines lines = WithLines);
    // A start or stop line for a lane that has none of that role.
    Stopline* line(int id, Lane* lane, Stopline::Role role, bool marked = true);

    // A signal group of the granule of `junction`.
    SignalGroup* signalGroup(int id, Node* junction, int number);

    // A lane connection from the stop line of `from` to the start line of
    // `to`, below the junction where `from` ends. Its skeleton is a smooth
    // curve from the end of `from` into the start of `to`. When `group` is
    // not null, the group controls it.
    Connection* connect(int id, Lane* from, Lane* to, int direction = Connection::Straight,
                        SignalGroup* group = nullptr);

    // A crosswalk at `junction`, kerb to kerb, optionally controlled by `group`.
    CrossWalk* crossWalk(int id, Node* junction, const GeoPolyline& polyline,
                         SignalGroup* group = nullptr);

    // A public-transport stop on `lane`, `distance` metres along it. The
    // properties "timeStop" and "tramDeviation" are set when given.
    PtStop* ptStop(int id, Lane* lane, double distance, const QVariant& timeStop = QVariant(),
                   const QVariant& tramDeviation = QVariant());

    // A public-transport line with the properties "number", "tramSchedule"
    // and "speed", attached to `edges` in their order.
    Route* route(int id, const QList<Edge*>& edges, int number, int tramSchedule, int speed = 0,
                 Lane::VehicleClasses vehicles = Lane::Tram);

    bool hasError() const;
    QString errorString() const;

private:
    QScopedPointer<NetworkBuilderPrivate> d;
};

} // namespace Tesmo

Q_DECLARE_OPERATORS_FOR_FLAGS(Tesmo::NetworkBuilder::Lines)

#endif // TESMONETWORKBUILDER_H
