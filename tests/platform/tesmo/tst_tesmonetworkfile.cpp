/*
 * Checks that the JSON network reader and writer turn text into a network of nodes, edges, lanes
 * and connections with an optional traffic state, and back again. Most tests hand text to the
 * Parsed helper, which keeps the network, the state and the error message together, and then look
 * up objects by id and compare their values. Broken input comes from a table of texts, each with
 * the exact message expected, and from a sweep that spoils the shared junction file value by
 * value. The round trips compare written bytes, so a change in key order or number format shows up
 * as well as a lost value. The raw pointers that the reader returns are put into smart pointers at
 * once, since the caller owns them.
 */
#include <tesmoconnection.h>
#include <tesmocrosswalk.h>
#include <tesmoedge.h>
#include <tesmogranule.h>
#include <tesmolane.h>
#include <tesmonetwork.h>
#include <tesmonetworkbuilder.h>
#include <tesmonetworkfile.h>
#include <tesmonode.h>
#include <tesmoptstop.h>
#include <tesmoroute.h>
#include <tesmosignalgroup.h>
#include <tesmostopline.h>
#include <tesmotrafficstate.h>

#include "../../support/categorylog.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

using namespace Tesmo;

// The macro is a string literal that the build must define; it is joined to the path at compile
// time. Several tests read this file, so an edit to it changes the ids and lengths they expect,
// and the example in the format description has to follow.
static const QString junctionFile = QStringLiteral(KOVRA_TEST_DATA "/tesmo/signalised-junction.json");

// Gives null both for an unknown id and for an object of another type, because qobject_cast
// refuses a wrong class. Most callers use the result without a check, so a wrong id in a test ends
// in a crash and not in a failed comparison.
template<typename T>
static T* object(const Network* network, int id)
{
    return qobject_cast<T*>(network->findObject(id));
}

// Keeps the order of the list, so comparisons made through it check the order of the objects as
// well as their presence.
template<typename T>
static QList<int> ids(const QList<T*>& objects)
{
    QList<int> result;
    for (const T* o : objects)
        result.append(o->id());
    return result;
}

// Reads `json` and keeps the error, the network and the state.
struct Parsed
{
    // Runs the whole parse in the constructor, so a Parsed object is complete once it exists. A
    // failed parse shows as a null network with the message in `error`.
    Parsed(const QByteArray& json, const QString& name = QStringLiteral("test.json"))
    {
        // The reader hands the state back through a plain pointer, which cannot be the smart
        // pointer's own; it is taken over right after the call. It starts as null so that there is
        // a defined value to take over whatever the call does.
        TrafficState* s = nullptr;
        network.reset(NetworkFile::parse(json, name, &s, &error));
        state.reset(s);
    }
    // Members are destroyed in reverse order, so the state goes before the network whose edges it
    // was read against. Keep the network declared first.
    std::unique_ptr<Network> network;
    std::unique_ptr<TrafficState> state;
    QString error;
};

// Counts the ChildAdded events of the objects it watches.
class ChildWatch : public QObject
{
public:
    int added = 0;

protected:
    // Returning false lets the event go on to the watched object, which therefore behaves as it
    // would without the watch.
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Other events also pass through the filter and must not count.
        if (event->type() == QEvent::ChildAdded)
            ++added;
        return false;
    }
};

// Qt Test finds the tests as private slots and runs them in the order of their declaration. A slot
// whose name ends in _data is not a test itself: it fills the table for the slot of the same name
// without the ending.
class TestNetworkFile : public QObject
{
    Q_OBJECT

private slots:
    void readsSignalisedJunction();
    void documentedExampleIsTheFixture();
    void defaultsAndOptionalForms();
    void brokenFiles_data();
    void brokenFiles();
    void unreadableFile();
    void laterChildrenAreAnnounced();
    void roundTripOfTheFixture();
    void roundTripOfABuiltNetwork();
    void stateOnItsOwn();
    void survivesWrongValuesEverywhere();
};

// Follows the junction file from nodes to state and checks links from both ends, such as a
// connection's signal groups and a group's connections. The expected ids are those of the file,
// apart from lines that the reader numbers itself.
void TestNetworkFile::readsSignalisedJunction()
{
    QString error;
    TrafficState* rawState = nullptr;
    std::unique_ptr<Network> net(NetworkFile::read(junctionFile, &rawState, &error));
    // Takes ownership before the first check, because a failing QVERIFY2 returns from the function
    // and would otherwise leak the state.
    std::unique_ptr<TrafficState> state(rawState);
    QVERIFY2(net, qPrintable(error));
    QVERIFY(error.isEmpty());

    // The ids are expected in this order, so the lists must not come back sorted differently or
    // shuffled.
    QCOMPARE(ids(net->nodes()), (QList<int>{1, 5, 6, 7}));
    QCOMPARE(ids(net->edges()), (QList<int>{10, 20, 30}));
    Node* junction = object<Node>(net.get(), 1);
    QCOMPARE(junction->type(), Node::TrafficLight);
    QCOMPARE(object<Node>(net.get(), 5)->type(), Node::Plain);
    QCOMPARE(object<Node>(net.get(), 5)->position(), QPointF(-120, 0));
    Granule* granule = junction->granule();
    QCOMPARE(granule->id(), 2);
    QCOMPARE(granule->tlId(), 12);
    QCOMPARE(granule->objectName(), QStringLiteral("Market Square"));

    // The signal groups are found as children of the granule, so this also checks which object
    // owns them.
    const QList<SignalGroup*> groups = granule->findChildren<SignalGroup*>();
    QCOMPARE(ids(groups), (QList<int>{3, 4}));
    QCOMPARE(groups[0]->tlId(), 1);
    QCOMPARE(ids(groups[0]->connections()), (QList<int>{40, 41}));
    QCOMPARE(ids(groups[0]->crossWalks()), QList<int>{50});
    QCOMPARE(ids(groups[1]->connections()), QList<int>{42});

    // Lines: lane 11's are explicit, the others numbered on from 112.
    Lane* right = object<Lane>(net.get(), 11);
    Lane* left = object<Lane>(net.get(), 12);
    QCOMPARE(right->startline()->id(), 111);
    QCOMPARE(right->stopline()->id(), 112);
    QCOMPARE(left->startline()->id(), 113);
    QCOMPARE(left->stopline()->id(), 114);
    // Lanes 21 and 31 continue the count, start line before stop line: lane 21 has 115 and 116,
    // lane 31 has 117 and 118. Checking the first and the last of the four covers the run.
    QCOMPARE(object<Lane>(net.get(), 21)->startline()->id(), 115);
    QCOMPARE(object<Lane>(net.get(), 31)->stopline()->id(), 118);
    QCOMPARE(right->stopline()->position(), QPointF(-10, -1.75));
    QCOMPARE(left->stopline()->position(), QPointF(-10, 1.75));
    // Both ends of a lane are objects of the same kind of line, and isStopline() tells a marked
    // stop line from a start line.
    QVERIFY(right->stopline()->isStopline());
    QVERIFY(!right->startline()->isStopline());

    QCOMPARE(ids(junction->findChildren<Connection*>()), (QList<int>{40, 41, 42}));
    Connection* straight = object<Connection>(net.get(), 40);
    // A connection joins lines and not lanes: it leaves at the stop line of one lane and arrives
    // at the start line of another. The lanes at its two ends are checked separately below.
    QCOMPARE(straight->from(), right->stopline());
    QCOMPARE(straight->to(), object<Lane>(net.get(), 21)->startline());
    QCOMPARE(straight->startLane(), right);
    QCOMPARE(straight->endLane(), object<Lane>(net.get(), 21));
    QCOMPARE(straight->length(), 20.0);
    QCOMPARE(straight->maxSpeed(), 50.0);
    Connection* leftTurn = object<Connection>(net.get(), 42);
    QCOMPARE(leftTurn->from(), left->stopline());
    QCOMPARE(leftTurn->direction(), int(Connection::Left));
    QCOMPARE(leftTurn->turnRadius(), 12.0);
    QCOMPARE(leftTurn->length(), 16.5);
    QCOMPARE(leftTurn->maxSpeed(), 25.0);
    QCOMPARE(leftTurn->signalGroups(), QList<SignalGroup*>{groups[1]});
    // Several connections may leave from the same line, and the line counts them.
    QCOMPARE(left->stopline()->connectionCount(), 2);

    Edge* approach = object<Edge>(net.get(), 10);
    QCOMPARE(approach->start(), object<Node>(net.get(), 5));
    QCOMPARE(approach->end(), junction);
    QCOMPARE(approach->slope(), -2.0);
    QCOMPARE(approach->objectName(), QStringLiteral("Harbour Road"));
    // The skeleton belongs to the edge as a whole and runs along y = 0, while the stop lines of
    // its two lanes lie 1.75 to either side of it.
    QCOMPARE(approach->carriagewaySkeleton(), (GeoPolyline{{-120, 0}, {-10, 0}}));
    QCOMPARE(approach->lanes(), (QList<Lane*>{right, left}));
    // The route shows up at the edges it uses, here the approach; the same link is checked from
    // the route's side further down.
    QCOMPARE(ids(approach->attachedObjects()), QList<int>{70});

    QCOMPARE(right->width(), 3.25);
    QCOMPARE(right->allowed(), Lane::Car | Lane::Bus | Lane::Truck);
    // Values such as this one have no accessor of their own and are kept as dynamic properties,
    // looked up by name.
    QCOMPARE(right->property("lane_group"), QVariant(1));
    QCOMPARE(right->length(), 110.0); // the stop line lies 2 m beyond the skeleton
    QCOMPARE(left->allowed(), Lane::Car | Lane::Tram);
    QCOMPARE(left->maxSpeed(), 50.0);
    // A value that the lane does not have leaves the property unset, which reads as an invalid
    // variant and not as zero.
    QVERIFY(!left->property("lane_group").isValid());
    QCOMPARE(left->endNode(), junction);

    const QList<PtStop*> stops = left->findChildren<PtStop*>();
    QCOMPARE(ids(stops), QList<int>{60});
    QCOMPARE(stops[0]->distance(), 40.0);
    QCOMPARE(stops[0]->property("timeStop"), QVariant(25));
    QCOMPARE(stops[0]->property("tramDeviation"), QVariant(15));
    QCOMPARE(stops[0]->objectName(), QStringLiteral("Harbour"));

    CrossWalk* walk = object<CrossWalk>(net.get(), 50);
    QCOMPARE(walk->junction(), junction);
    QCOMPARE(walk->length(), 16.0);
    QCOMPARE(walk->maxSpeed(), 5.0);

    Route* route = object<Route>(net.get(), 70);
    // The flag is wrapped in the flags type because QCOMPARE needs both sides to have the same
    // type.
    QCOMPARE(route->allowedVehicles(), Lane::VehicleClasses(Lane::Tram));
    QCOMPARE(route->property("number"), QVariant(3));
    QCOMPARE(route->property("tramSchedule"), QVariant(600));
    QCOMPARE(route->property("speed"), QVariant(0));
    // The order of the edges is the path of the route, from edge 10 on to edge 20.
    QCOMPARE(ids(route->edges()), (QList<int>{10, 20}));

    QVERIFY(state);
    // The four shares stand for U-turn, left, straight and right, and add up to 100. A state read
    // without this member has the same four numbers, as stateOnItsOwn shows.
    QCOMPARE(state->defaultTurnPercentage(), TurnPercentage(1, 9, 70, 20));
    QVERIFY(state->hasTurnPercentage(10, 30));
    QCOMPARE(state->inputFlow(approach), 600);
}

// The example in the format description must stay a file that reads.
void TestNetworkFile::documentedExampleIsTheFixture()
{
    // Reads the description from the source tree and not from the test data, so the test needs a
    // build that still has its sources at hand.
    QFile doc(QStringLiteral(KOVRA_SOURCE_DIR "/docs/network-format.md"));
    QVERIFY(doc.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(doc.readAll());
    const int example = text.indexOf(QLatin1String("## Example"));
    QVERIFY(example >= 0);
    // The lazy group stops at the first closing fence, where a greedy one would run on to the last
    // fence of the document. The dot has to match line breaks too, since the example spans many
    // lines.
    const QRegularExpression block(QStringLiteral("```json\\n(.*?)```"),
                                   QRegularExpression::DotMatchesEverythingOption);
    // The search begins at the heading, so JSON blocks that stand earlier in the description are
    // passed over.
    const QRegularExpressionMatch match = block.match(text, example);
    QVERIFY(match.hasMatch());

    QFile fixture(junctionFile);
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    // Compares the parsed objects, so layout, order of members and the style of numbers may differ
    // between the description and the file; names and values may not.
    QCOMPARE(QJsonDocument::fromJson(match.captured(1).toUtf8()).object(),
             QJsonDocument::fromJson(fixture.readAll()).object());
}

// Sets side by side what happens when a member is left out, given as null or given in another
// form. Lane 10 has an explicit null end node, lane 12 has null lines and an empty vehicle list,
// and lane 20 gives nothing but its id. Connection 40 stands before the edges and still names
// lanes 10 and 20, so references from nodes to lanes must be resolved after the edges are read.
void TestNetworkFile::defaultsAndOptionalForms()
{
    // Names of types and vehicle classes count by their characters, also
    // when written with escapes.
    const Parsed parsed(R"({
        "nodes": [
            { "id": 1, "granule": { "id": 2, "tlId": 5 } },
            { "id": 3, "type": "pri\u006frity" },
            { "id": 4, "connections": [ { "id": 40, "from": 10, "to": 20, "direction": 7,
                                          "endLane": null } ] }
        ],
        "edges": [
            { "id": 9, "start": 3, "end": 1, "lanes": [
                { "id": 10, "skeleton": [[0, 0], [5, 0]], "vehicles": ["b\u0075s", 1024],
                  "stopLine": { "marked": false, "properties": { "kerb": true } },
                  "endNode": null,
                  "stops": [ { "id": 11, "timeStop": "20 s", "properties": { "shelter": [1, "a"] } } ] },
                { "id": 12, "stopLine": null, "startLine": null, "endNode": 4, "vehicles": [] }
            ] },
            { "id": 19, "start": 1, "end": 4, "lanes": [ { "id": 20 } ] }
        ]
    })");
    QVERIFY2(parsed.network, qPrintable(parsed.error));
    // A text without a "state" member gives no state at all, as opposed to one filled with
    // defaults.
    QVERIFY(!parsed.state);
    const Network* net = parsed.network.get();

    QCOMPARE(object<Node>(net, 1)->type(), Node::TrafficLight); // a granule makes it signalised
    QCOMPARE(object<Node>(net, 3)->type(), Node::Priority);
    QCOMPARE(object<Node>(net, 4)->type(), Node::Plain);

    Lane* lane = object<Lane>(net, 10);
    QCOMPARE(lane->width(), 3.5);
    // The escaped name decodes to "bus", and the plain number 1024 is the bit 0x400. Names and
    // numbers may be mixed in one list, and a bare flag value is kept.
    QCOMPARE(lane->allowed(), Lane::VehicleClasses(Lane::Bus | Lane::VehicleClass(0x400)));
    // An explicit null means no end node, even though the edge of this lane ends at node 1.
    QCOMPARE(lane->endNode(), nullptr);
    QVERIFY(lane->hasStopline(nullptr));
    // "marked": false keeps the line as an object with an id and properties; it just no longer
    // counts as a stop line.
    QVERIFY(!lane->stopline()->isStopline());
    QCOMPARE(lane->stopline()->property("kerb"), QVariant(true));
    // Lines without ids count on above the largest id of the file (40).
    QCOMPARE(lane->startline()->id(), 41);
    QCOMPARE(lane->stopline()->id(), 42);
    PtStop* stop = object<PtStop>(net, 11);
    // A stop time may be a text as well as a number, and it is kept as given, without conversion.
    QCOMPARE(stop->property("timeStop"), QVariant(QStringLiteral("20 s")));
    // JSON numbers inside a list come back as doubles, which is why the expected value is 1.0.
    QCOMPARE(stop->property("shelter").toList(), (QVariantList{1.0, QStringLiteral("a")}));
    QCOMPARE(stop->distance(), 0.0);

    Lane* bare = object<Lane>(net, 12);
    // Null lines are not created and take no number. Lane 10 uses 41 and 42, lane 12 uses none,
    // and so lane 20 goes on with 43.
    QCOMPARE(bare->startline(), nullptr);
    QCOMPARE(bare->stopline(), nullptr);
    // The lane's own end node wins over that of its edge, which ends at node 1.
    QCOMPARE(bare->endNode(), object<Node>(net, 4));
    // An empty list allows no vehicle class, while a missing list, as on lane 20, stands for the
    // road vehicles.
    QCOMPARE(bare->allowed(), Lane::VehicleClasses());
    QCOMPARE(object<Lane>(net, 20)->allowed(), Lane::VehicleClasses(Lane::RoadVehicles));
    QCOMPARE(object<Lane>(net, 20)->startline()->id(), 43);

    Connection* connection = object<Connection>(net, 40);
    // The file names lanes here, not lines: "from" is resolved to the stop line of lane 10 and
    // "to" to the start line of lane 20.
    QCOMPARE(connection->from(), lane->stopline());
    QCOMPARE(connection->to(), object<Lane>(net, 20)->startline());
    // A number is taken over as it is, whereas an unknown direction given as text is an error, as
    // a row of brokenFiles_data shows.
    QCOMPARE(connection->direction(), 7);
    // The null in the file is respected, although the line the connection leads to belongs to lane
    // 20.
    QCOMPARE(connection->endLane(), nullptr);
    QCOMPARE(connection->parent(), object<Node>(net, 4));
}

// Fills the table for brokenFiles(). A message is made of the source name, the path to the
// offending value with indexes counted from zero, and the reason. Each text should hold a single
// mistake, since one message is compared as a whole.
void TestNetworkFile::brokenFiles_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");

    // A fragment without the outer braces, so that rows can add edges or a state to it. The helper
    // below builds on it too, and ids 1 and 2 are therefore taken in those rows.
    const QByteArray nodes = R"("nodes": [ { "id": 1 }, { "id": 2 } ])";
    // Puts the given lane at edges[0].lanes[0] of edge 10, which runs from node 1 to node 2. New
    // ids in the argument must avoid 1, 2 and 10, unless the clash is the point of the row.
    auto withLane = [&nodes](const QByteArray& lane) {
        return "{" + nodes + R"(, "edges": [ { "id": 10, "start": 1, "end": 2, "lanes": [ )" + lane + " ] } ] }";
    };
    // Puts the given connection at nodes[0].connections[0]. Lane 11 has no stop line on purpose,
    // while lane 21 has both lines, so the rows can use 21 as a valid start and end.
    auto withConnection = [](const QByteArray& connection) {
        return R"({ "nodes": [ { "id": 1, "connections": [ )" + connection + R"( ] }, { "id": 2 } ],
                    "edges": [ { "id": 10, "start": 2, "end": 1, "lanes": [ { "id": 11, "stopLine": null } ] },
                               { "id": 20, "start": 1, "end": 2, "lanes": [ { "id": 21 } ] } ] })";
    };

    // Lines and columns count from 1, the offset from 0. The second line begins at offset 2, so
    // column 25 is offset 2 + 24 = 26, just behind the bracket that comes where the node should
    // have been closed.
    QTest::newRow("syntax error") << QByteArray("{\n  \"nodes\": [ { \"id\": 1 ]\n}")
        << "test.json: JSON syntax error at line 2, column 25 (offset 26): unterminated object";
    // In a text of one line the column is the offset plus one. The position reported is the one
    // behind the last digit of the number.
    QTest::newRow("number beyond double") << QByteArray("{ \"nodes\": [ { \"id\": 1e999 } ] }")
        << "test.json: JSON syntax error at line 1, column 27 (offset 26): illegal number";
    QTest::newRow("not an object") << QByteArray("[1, 2]")
        << "test.json: the document must be a JSON object";
    QTest::newRow("unknown top-level member") << QByteArray(R"({ "node": [] })")
        << "test.json: unknown member \"node\"";
    QTest::newRow("version") << QByteArray(R"({ "version": 2 })")
        << "test.json: version: 2 is not supported (only 1)";
    QTest::newRow("nodes not an array") << QByteArray(R"({ "nodes": {} })")
        << "test.json: nodes: must be an array";
    QTest::newRow("node not an object") << QByteArray(R"({ "nodes": [ 5 ] })")
        << "test.json: nodes[0]: must be an object";
    QTest::newRow("missing id") << QByteArray(R"({ "nodes": [ { "id": 1 }, { "name": "x" } ] })")
        << "test.json: nodes[1].id: is missing";
    QTest::newRow("fractional id") << QByteArray(R"({ "nodes": [ { "id": 1.5 } ] })")
        << "test.json: nodes[0].id: must be an integer";
    QTest::newRow("id as text") << QByteArray(R"({ "nodes": [ { "id": "1" } ] })")
        << "test.json: nodes[0].id: must be an integer";
    // This is one more than the largest 32-bit int, 2147483647, so the smallest value that has to
    // be refused at the upper end.
    QTest::newRow("id beyond int") << QByteArray(R"({ "nodes": [ { "id": 2147483648 } ] })")
        << "test.json: nodes[0].id: is out of the integer range";
    // The lower end is tested here: -3e9 is a whole number but lies below -2147483648.
    QTest::newRow("tlId beyond int") << QByteArray(R"({ "nodes": [ { "id": 1, "granule": { "id": 2, "tlId": -3e9 } } ] })")
        << "test.json: nodes[0].granule.tlId: is out of the integer range";
    // Ids are shared by all kinds of objects, so an edge cannot reuse the id of a node. The
    // message names the object that had the id first.
    QTest::newRow("duplicate id") << QByteArray("{" + nodes + R"(, "edges": [ { "id": 2, "start": 1, "end": 2 } ] })")
        << "test.json: edges[0].id: duplicate id 2 (already used by node 2)";
    // Lines take part in the same numbering, including those with an explicit id.
    QTest::newRow("duplicate line id") << withLane(R"({ "id": 11, "stopLine": { "id": 10 } })")
        << "test.json: edges[0].lanes[0].stopLine.id: duplicate id 10 (already used by edge 10)";
    QTest::newRow("missing reference") << QByteArray("{" + nodes + R"(, "edges": [ { "id": 10, "start": 1 } ] })")
        << "test.json: edges[0].end: is missing";
    QTest::newRow("unknown reference") << QByteArray("{" + nodes + R"(, "edges": [ { "id": 10, "start": 9, "end": 2 } ] })")
        << "test.json: edges[0].start: no object has the id 9";
    QTest::newRow("reference to the wrong kind") << withLane(R"({ "id": 11, "endNode": 10 })")
        << "test.json: edges[0].lanes[0].endNode: refers to edge 10, not to a node";
    // The objects an edge names come before it; one that the file only
    // defines further on is still named for what it is.
    QTest::newRow("reference to a lane further on")
        << QByteArray("{" + nodes + R"(, "edges": [ { "id": 10, "start": 1011, "end": 2 },
                                                  { "id": 20, "start": 1, "end": 2,
                                                    "lanes": [ { "id": 1011 } ] } ] })")
        << "test.json: edges[0].start: refers to lane 1011, not to a node";
    QTest::newRow("reference to the edge itself")
        << QByteArray("{" + nodes + R"(, "edges": [ { "id": 10, "start": 1, "end": 10 } ] })")
        << "test.json: edges[0].end: refers to edge 10, not to a node";
    QTest::newRow("reference to a stop further on")
        << withLane(R"({ "id": 11, "endNode": 12, "stops": [ { "id": 12 } ] })")
        << "test.json: edges[0].lanes[0].endNode: refers to stop 12, not to a node";
    QTest::newRow("unknown member") << withLane(R"({ "id": 11, "widht": 3 })")
        << "test.json: edges[0].lanes[0]: unknown member \"widht\"";
    QTest::newRow("width as text") << withLane(R"({ "id": 11, "width": "wide" })")
        << "test.json: edges[0].lanes[0].width: must be a number";
    QTest::newRow("negative width") << withLane(R"({ "id": 11, "width": -3.5 })")
        << "test.json: edges[0].lanes[0].width: must not be negative";
    QTest::newRow("point with three numbers") << withLane(R"({ "id": 11, "skeleton": [[0, 0], [1, 2, 3]] })")
        << "test.json: edges[0].lanes[0].skeleton[1]: must be a point [x, y] of two finite numbers";
    QTest::newRow("point with a text") << withLane(R"({ "id": 11, "skeleton": [[0, "north"]] })")
        << "test.json: edges[0].lanes[0].skeleton[0]: must be a point [x, y] of two finite numbers";
    QTest::newRow("point that is a number") << withLane(R"({ "id": 11, "skeleton": [[0, 0.5], [1.25, 2], 7] })")
        << "test.json: edges[0].lanes[0].skeleton[2]: must be a point [x, y] of two finite numbers";
    QTest::newRow("skeleton not an array") << withLane(R"({ "id": 11, "skeleton": 4 })")
        << "test.json: edges[0].lanes[0].skeleton: must be an array of points [x, y]";
    QTest::newRow("unknown vehicle class") << withLane(R"({ "id": 11, "vehicles": ["car", "cars"] })")
        << "test.json: edges[0].lanes[0].vehicles[1]: unknown vehicle class \"cars\"";
    // Flag values are unsigned 32-bit numbers, hence the limit 4294967295 in the message.
    QTest::newRow("negative vehicle flag") << withLane(R"({ "id": 11, "vehicles": [-1] })")
        << "test.json: edges[0].lanes[0].vehicles[0]: must be a vehicle class name or a flag value from 0 to 4294967295";
    // A member that is valid for a stop line is unknown for a start line, so the two have separate
    // lists of known names.
    QTest::newRow("marked on a start line") << withLane(R"({ "id": 11, "startLine": { "marked": true } })")
        << "test.json: edges[0].lanes[0].startLine: unknown member \"marked\"";
    QTest::newRow("marked not a boolean") << withLane(R"({ "id": 11, "stopLine": { "marked": 1 } })")
        << "test.json: edges[0].lanes[0].stopLine.marked: must be true or false";
    QTest::newRow("stop with negative... distance is fine, bad position") << withLane(R"({ "id": 11, "stops": [ { "id": 12, "distance": -4, "position": [1] } ] })")
        << "test.json: edges[0].lanes[0].stops[0].position: must be a point [x, y] of two finite numbers";
    QTest::newRow("unknown node type") << QByteArray(R"({ "nodes": [ { "id": 1, "type": "signal" } ] })")
        << "test.json: nodes[0].type: unknown node type \"signal\"";
    // Numbers 0 to 2 are accepted in place of the three names, and 3 is the first one beyond them.
    QTest::newRow("node type number out of range") << QByteArray(R"({ "nodes": [ { "id": 1, "type": 3 } ] })")
        << "test.json: nodes[0].type: must be \"plain\", \"priority\" or \"traffic_light\" (or 0 to 2)";
    QTest::newRow("connection from a node") << withConnection(R"({ "id": 30, "from": 1, "to": 21 })")
        << "test.json: nodes[0].connections[0].from: refers to node 1, not to a line or a lane";
    // Naming a lane is fine in itself; the error is that lane 11 has a null stop line, from which
    // nothing can start.
    QTest::newRow("connection from a lane without stop line") << withConnection(R"({ "id": 30, "from": 11, "to": 21 })")
        << "test.json: nodes[0].connections[0].from: refers to lane 11, which has no stop line";
    QTest::newRow("connection without to") << withConnection(R"({ "id": 30, "from": 21 })")
        << "test.json: nodes[0].connections[0].to: is missing";
    QTest::newRow("unknown direction") << withConnection(R"({ "id": 30, "from": 21, "to": 21, "direction": "ahead" })")
        << "test.json: nodes[0].connections[0].direction: unknown direction \"ahead\"";
    // Members asked for by their place in the list of known names: the
    // last place of the longest lists and places of lists read alike.
    QTest::newRow("connection skeleton not an array") << withConnection(R"({ "id": 30, "from": 21, "to": 21, "skeleton": {} })")
        << "test.json: nodes[0].connections[0].skeleton: must be an array of points [x, y]";
    QTest::newRow("connection end lane not a lane") << withConnection(R"({ "id": 30, "from": 21, "to": 21, "endLane": 1 })")
        << "test.json: nodes[0].connections[0].endLane: refers to node 1, not to a lane";
    QTest::newRow("negative crosswalk speed") << QByteArray(R"({ "nodes": [ { "id": 1, "crossWalks": [ { "id": 2, "length": 4, "speed": -1 } ] } ] })")
        << "test.json: nodes[0].crossWalks[0].speed: must not be negative";
    QTest::newRow("signal groups not an array") << QByteArray(R"({ "nodes": [ { "id": 1, "granule": { "id": 2, "tlId": 3, "signalGroups": {} } } ] })")
        << "test.json: nodes[0].granule.signalGroups: must be an array";
    QTest::newRow("lane stops not an array") << withLane(R"({ "id": 11, "stops": 5 })")
        << "test.json: edges[0].lanes[0].stops: must be an array";
    // The connection comes first in the text, yet it is the one reported as the duplicate. The ids
    // of lanes are thus taken before connections are read, which fits the way connections refer to
    // lanes.
    QTest::newRow("connection id taken") << withConnection(R"({ "id": 21, "from": 21, "to": 21 })")
        << "test.json: nodes[0].connections[0].id: duplicate id 21 (already used by lane 21)";
    QTest::newRow("signal group controls a lane") << QByteArray(R"({ "nodes": [ { "id": 1,
            "granule": { "id": 2, "tlId": 3, "signalGroups": [ { "id": 4, "number": 1, "crossWalks": [1] } ] } } ] })")
        << "test.json: nodes[0].granule.signalGroups[0].crossWalks[0]: refers to node 1, not to a crosswalk";
    QTest::newRow("signal group without number") << QByteArray(R"({ "nodes": [ { "id": 1,
            "granule": { "id": 2, "tlId": 3, "signalGroups": [ { "id": 4 } ] } } ] })")
        << "test.json: nodes[0].granule.signalGroups[0].number: is missing";
    QTest::newRow("edge lists a node as route") << QByteArray("{" + nodes + R"(, "edges": [ { "id": 10, "start": 1, "end": 2, "routes": [2] } ] })")
        << "test.json: edges[0].routes[0]: refers to node 2, not to a route";
    // Name and properties are read only where an object has one of them.
    QTest::newRow("name that is not a text") << QByteArray(R"({ "nodes": [ { "id": 1, "name": 5 } ] })")
        << "test.json: nodes[0].name: must be a text";
    QTest::newRow("properties that are not an object")
        << QByteArray(R"({ "nodes": [ { "id": 1, "properties": [1] } ] })")
        << "test.json: nodes[0].properties: must be an object";
    QTest::newRow("empty property name") << QByteArray(R"({ "nodes": [ { "id": 1, "properties": { "": 1 } } ] })")
        << "test.json: nodes[0].properties: a property name must not be empty";
    // Each default share has to fit into a byte; the index 2 in the path points at the 300.
    QTest::newRow("default percentage above a byte") << QByteArray(R"({ "state": { "defaultTurnPercentage": [1, 9, 300, 20] } })")
        << "test.json: state.defaultTurnPercentage[2]: must be an integer from 0 to 255";
    QTest::newRow("three default percentages") << QByteArray(R"({ "state": { "defaultTurnPercentage": [1, 9, 90] } })")
        << "test.json: state.defaultTurnPercentage: must be an array of four percentages [uturn, left, straight, right]";
    QTest::newRow("turn percentage from a node") << QByteArray("{" + nodes + R"(, "state": { "turnPercentages": [ { "from": 1, "to": 1, "percent": 5 } ] } })")
        << "test.json: state.turnPercentages[0].from: refers to node 1, not to an edge";
    QTest::newRow("input flow of an unknown edge") << QByteArray(R"({ "state": { "inputFlows": [ { "edge": 8, "flow": 5 } ] } })")
        << "test.json: state.inputFlows[0].edge: no object has the id 8";
    // The edge is valid here, so the message can only be about the flow, which is far above the
    // int range.
    QTest::newRow("input flow beyond int") << QByteArray("{" + nodes + R"(, "edges": [ { "id": 10, "start": 1, "end": 2 } ], "state": { "inputFlows": [ { "edge": 10, "flow": 1e12 } ] } })")
        << "test.json: state.inputFlows[0].flow: is out of the integer range";
}

// Neither a partial network nor a state may come out of a failed read. The message is compared in
// full, so rewording one in the reader means changing its row in the table.
void TestNetworkFile::brokenFiles()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    const Parsed parsed(json);
    QVERIFY(!parsed.network);
    QVERIFY(!parsed.state);
    QCOMPARE(parsed.error, error);
}

void TestNetworkFile::unreadableFile()
{
    const QString name = QStringLiteral(KOVRA_TEST_DATA "/tesmo/no-such-file.json");
    QString error;
    // A pointer that is clearly not null and is never followed. It shows that a failed read sets
    // the caller's pointer to null and does not leave the old value in place.
    TrafficState* state = reinterpret_cast<TrafficState*>(0x1);
    QVERIFY(!NetworkFile::read(name, &state, &error));
    QCOMPARE(state, nullptr);
    QCOMPARE(error, name + QStringLiteral(": cannot read the file: No such file or directory"));
    // A null network is enough here, because the file cannot be opened and no reference is ever
    // looked up.
    QVERIFY(!NetworkFile::readState(name, nullptr, &error));
    QVERIFY(error.startsWith(name + QStringLiteral(": cannot read the file")));
}

void TestNetworkFile::laterChildrenAreAnnounced()
{
    // The reader makes its objects without announcing them to their
    // parents; once it is done, reading well or not, children are
    // announced again.
    const Parsed broken(R"({"version": 1, "nodes": [{"id": 1}, {"id": 1}]})");
    // The second node repeats id 1, so reading stops partway. This failure comes before the good
    // read on purpose: announcements must work again after both outcomes.
    QVERIFY(!broken.network);
    const Parsed parsed(R"({"version": 1, "nodes": [{"id": 1}]})");
    QVERIFY2(parsed.network, qPrintable(parsed.error));
    Node* node = object<Node>(parsed.network.get(), 1);
    ChildWatch watch;
    // The filters go in after the parse, so the count covers just the two objects made below.
    parsed.network->installEventFilter(&watch);
    node->installEventFilter(&watch);
    // The parents own both new objects, which is why the pointers are not kept.
    new CrossWalk(2, node);
    new Node(3, parsed.network.get());
    // One event comes from the node, for the crosswalk, and one from the network, for the new
    // node.
    QCOMPARE(watch.added, 2);
    QCOMPARE(ids(parsed.network->nodes()), (QList<int>{1, 3}));
}

// Writes the junction read from the file, reads the result and writes it again. The text must not
// change, neither through the indented form nor through the compact one.
void TestNetworkFile::roundTripOfTheFixture()
{
    QString error;
    TrafficState* rawState = nullptr;
    std::unique_ptr<Network> net(NetworkFile::read(junctionFile, &rawState, &error));
    std::unique_ptr<TrafficState> state(rawState);
    QVERIFY2(net, qPrintable(error));

    const QByteArray written = NetworkFile::write(net.get(), state.get());
    // Written element by element, the text is the JSON library's own.
    QCOMPARE(written, QJsonDocument::fromJson(NetworkFile::write(net.get(), state.get(), true)).toJson());
    const Parsed again(written, QStringLiteral("written.json"));
    QVERIFY2(again.network, qPrintable(again.error));
    QVERIFY(again.state);
    // Comparing the second text with the first covers all written values in one step, and would
    // also show objects that change their order on the way.
    QCOMPARE(NetworkFile::write(again.network.get(), again.state.get()), written);
    const Parsed compact(NetworkFile::write(net.get(), state.get(), true));
    QVERIFY2(compact.network, qPrintable(compact.error));
    QCOMPARE(NetworkFile::write(compact.network.get(), compact.state.get()), written);

    // Values that follow other values keep following them.
    Lane* right = object<Lane>(again.network.get(), 11);
    // A length that the lane works out itself must not turn into a fixed one by being written and
    // read; otherwise it would stop following later changes of the lane's lines. The same goes for
    // the position of a stop line, own on lane 11 and derived on lane 12.
    QVERIFY(!right->hasOwnLength());
    QVERIFY(!object<Lane>(again.network.get(), 12)->stopline()->hasOwnPosition());
    QVERIFY(right->stopline()->hasOwnPosition());
    QCOMPARE(object<Connection>(again.network.get(), 42)->length(), 16.5);
}

// Builds a network with unusual values that the junction file does not need, such as bare flag
// bits, an explicit null end node, negative numbers and escaped texts, and sends it through the
// writer and the reader.
void TestNetworkFile::roundTripOfABuiltNetwork()
{
    Network net;
    NetworkBuilder b(&net);
    // Neither 0.1 nor a third has an exact binary form, so these coordinates need enough written
    // digits to come back as the same doubles.
    Node* a = b.node(1, {0.1, 1.0 / 3.0});
    Node* c = b.junction(2, {50, 0}, 9);
    // The quotes inside the name have to be escaped in the text.
    c->setObjectName(QStringLiteral("Ring \"East\""));
    Edge* in = b.edge(3, a, c, {{0, 0}, {45, 0}});
    Edge* out = b.edge(4, c, a, {{45, 5}, {0, 5}});
    // Mixes named classes with a bit given only as a number, so that a bit without a name here is
    // carried through as well.
    Lane* l1 = b.lane(5, in, {{0, -1}, {45, -1}}, 3.1, Lane::Car | Lane::Closed | Lane::VehicleClass(0x40000));
    Lane* l2 = b.lane(6, out, {{45, 5}, {0, 5}}, 3.2, Lane::Tram);
    l1->setProperty("lane_group", QStringLiteral("A"));
    l1->setProperty("surface", QVariantMap{{QStringLiteral("kind"), QStringLiteral("cobbles")}});
    l1->setProperty("origin", QPointF(1, 2)); // JSON cannot hold it: left out
    // The end node is set to null, which differs from never having set one: the file must say
    // null, or the reader would fall back to the end of the edge.
    l2->setEndNode(nullptr);
    l2->stopline()->setMarked(false);
    Connection* turn = b.connect(7, l1, l2, Connection::UTurn, b.signalGroup(8, c, 4));
    turn->setTurnRadius(-6.25);
    // The end lane is set to l1 although the connection leads to l2, so an end lane merely derived
    // from the target line would be noticed after reading.
    turn->setEndLane(l1);
    b.ptStop(9, l2, 12.5, 30, QStringLiteral("late"));
    b.route(10, {in, out}, 17, 420, 35);
    // A stop on no lane, and texts that the JSON library escapes.
    new PtStop(99, &net, 2.5);
    // The property name is given in UTF-8 bytes, since setProperty() takes a plain character
    // string. The escape \xb6 ends at the h, which is no hex digit.
    a->setProperty("h\xc3\xb6he", QStringLiteral("tab\there \u00e9"));
    // The builder collects its errors, so one check after the last call is enough to know that the
    // network is complete.
    QVERIFY(!b.hasError());
    TrafficState state;
    state.setDefaultTurnPercentage(TurnPercentage(0, 10, 80, 10));
    // A negative percentage and, below, the largest int test that both numbers are written as they
    // are, without clamping or rounding.
    state.setTurnPercentage(3, 4, -5);
    state.setInputFlow(4, 2147483647);

    // Has to exist before the write, whose messages it is meant to catch; the empty text checked
    // below means that the writer had nothing to report.
    const CategoryLog log("kovra.export");
    const QByteArray written = NetworkFile::write(&net, &state);
    // Every element was written in key order, none mended by the library.
    QCOMPARE(log.text(), QString());
    QCOMPARE(written, QJsonDocument::fromJson(NetworkFile::write(&net, &state, true)).toJson());
    // Straight into a device, the same text; a device that takes nothing is
    // an error.
    QString error;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY2(NetworkFile::write(&net, &state, &buffer, &error), qPrintable(error));
    QCOMPARE(buffer.data(), written);
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    // A buffer opened for reading refuses data, so the call returns false and gives a message
    // without the name of a file.
    QVERIFY(!NetworkFile::write(&net, &state, &readOnly, &error));
    QCOMPARE(error, QStringLiteral("the output is not open for writing"));
    const Parsed back(written);
    // The written text is added to the message, so a failure shows what the reader was given.
    QVERIFY2(back.network, qPrintable(back.error + QLatin1Char('\n') + written));
    QCOMPARE(NetworkFile::write(back.network.get(), back.state.get()), written);

    const Network* r = back.network.get();
    QCOMPARE(object<Node>(r, 1)->position(), QPointF(0.1, 1.0 / 3.0));
    QCOMPARE(object<Node>(r, 2)->objectName(), c->objectName());
    Lane* rl1 = object<Lane>(r, 5);
    QCOMPARE(rl1->allowed(), l1->allowed());
    QCOMPARE(rl1->property("lane_group"), QVariant(QStringLiteral("A")));
    QCOMPARE(rl1->property("surface").toMap().value(QStringLiteral("kind")).toString(), QStringLiteral("cobbles"));
    QVERIFY(!rl1->property("origin").isValid());
    // The line ids that the builder handed out are written too, so they stay the same and are not
    // counted anew by the reader.
    QCOMPARE(rl1->stopline()->id(), l1->stopline()->id());
    Lane* rl2 = object<Lane>(r, 6);
    // Both checks are needed: a null end node alone could also mean that nothing was stored for
    // the lane.
    QVERIFY(rl2->hasOwnEndNode());
    QCOMPARE(rl2->endNode(), nullptr);
    QVERIFY(!rl2->stopline()->isStopline());
    Connection* rturn = object<Connection>(r, 7);
    QCOMPARE(rturn->polyline(), turn->polyline());
    QCOMPARE(rturn->endLane(), rl1);
    QCOMPARE(rturn->turnRadius(), -6.25);
    QCOMPARE(rturn->direction(), int(Connection::UTurn));
    QCOMPARE(ids(rturn->signalGroups()), QList<int>{8});
    PtStop* stop = object<PtStop>(r, 9);
    QCOMPARE(stop->parent(), rl2);
    QCOMPARE(stop->property("tramDeviation"), QVariant(QStringLiteral("late")));
    // The stop that lies on no lane comes back as a child of the network itself, not of some lane.
    QCOMPARE(object<PtStop>(r, 99)->parent(), r);
    QCOMPARE(object<Route>(r, 10)->property("speed"), QVariant(35));
    QCOMPARE(back.state->defaultTurnPercentage(), TurnPercentage(0, 10, 80, 10));
    QCOMPARE(back.state->turnPercentages().count(), 1);
    QCOMPARE(back.state->turnPercentages().constFirst().percent, -5);
    QCOMPARE(back.state->inputFlow(object<Edge>(r, 4)), 2147483647);
}

// A state can be read apart from its network, but it needs that network to resolve the edge ids.
// The text holds the members of the state directly, so the paths in messages lack the "state." in
// front.
void TestNetworkFile::stateOnItsOwn()
{
    const Parsed parsed(R"({ "nodes": [ { "id": 1 } ],
                             "edges": [ { "id": 10, "start": 1, "end": 1 } ] })");
    QVERIFY(parsed.network);
    QString error;
    std::unique_ptr<TrafficState> state(NetworkFile::parseState(
        R"({ "inputFlows": [ { "edge": 10, "flow": 450 } ] })", QStringLiteral("state.json"),
        parsed.network.get(), &error));
    QVERIFY2(state, qPrintable(error));
    QCOMPARE(state->inputFlow(object<Edge>(parsed.network.get(), 10)), 450);
    // The text gives no default shares, so these are the built-in ones.
    QCOMPARE(state->defaultTurnPercentage(), TurnPercentage(1, 9, 70, 20));

    QVERIFY(!NetworkFile::parseState(R"({ "inputFlows": [ { "edge": 1, "flow": 450 } ] })",
                                     QStringLiteral("state.json"), parsed.network.get(), &error));
    QCOMPARE(error, QStringLiteral("state.json: inputFlows[0].edge: refers to node 1, not to an edge"));
    // Wrapping the members in "state", as a network file does, is an error here and not silently
    // accepted.
    QVERIFY(!NetworkFile::parseState("{ \"state\": {} }", QStringLiteral("state.json"),
                                     parsed.network.get(), &error));
    QCOMPARE(error, QStringLiteral("state.json: unknown member \"state\""));
}

// Replaces every value of the fixture, one at a time, by values of other
// types and ranges: each variant must give a network or a message, never a
// crash (the sanitizer build checks for stray reads and leaks).
static void mutate(const QJsonValue& value, const std::function<QJsonValue(const QJsonValue&)>& rebuild,
                   QList<QJsonValue>* variants)
{
    // The values are chosen to get past some checks and fail at others: 3e9 is whole but beyond
    // int, 0.5 is a number but no id, 1 may well be a valid id, and [1, 2] has the form of a
    // point.
    static const QList<QJsonValue> replacements{
        QJsonValue(QJsonValue::Null), QJsonValue(true), QJsonValue(QStringLiteral("x")),
        QJsonValue(-1), QJsonValue(0.5), QJsonValue(3e9), QJsonValue(1), QJsonValue(QJsonArray()),
        QJsonValue(QJsonObject()), QJsonValue(QJsonArray{1, 2})};
    // `rebuild` takes a value for the current place and returns the whole document with it, so the
    // list receives complete documents and not fragments.
    for (const QJsonValue& replacement : replacements)
        variants->append(rebuild(replacement));
    if (value.isObject()) {
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            const QString key = it.key();
            // Each level wraps the rebuild of the level above. For nodes[0].id the innermost
            // function puts the value into a copy of the node, the next puts that node into the
            // array, the next the array into the root, and the outermost returns the result. The
            // captures are copies, so one variant never affects another.
            mutate(it.value(), [o, key, rebuild](const QJsonValue& v) {
                QJsonObject copy = o;
                copy.insert(key, v);
                return rebuild(copy);
            }, variants);
            // Besides the replaced values, each member is left out once, which reaches the checks
            // for missing members.
            QJsonObject without = o;
            without.remove(key);
            variants->append(rebuild(without));
        }
    } else if (value.isArray()) {
        const QJsonArray a = value.toArray();
        // Elements of an array are replaced but not removed, so the lists keep their length unless
        // the whole array is replaced.
        for (int i = 0; i < a.count(); ++i) {
            mutate(a.at(i), [a, i, rebuild](const QJsonValue& v) {
                QJsonArray copy = a;
                copy.replace(i, v);
                return rebuild(copy);
            }, variants);
        }
    }
}

void TestNetworkFile::survivesWrongValuesEverywhere()
{
    QFile fixture(junctionFile);
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(fixture.readAll()).object();
    QList<QJsonValue> variants;
    // At the root there is nothing around the value, so it is returned unchanged.
    mutate(root, [](const QJsonValue& v) { return v; }, &variants);
    // Guards against an empty sweep: if the file did not parse, the root would be an empty object
    // and yield just the ten replacements.
    QVERIFY(variants.count() > 1000);
    int read = 0;
    for (const QJsonValue& variant : qAsConst(variants)) {
        // A JSON document here holds an object or an array. Variants in which the root became a
        // plain value are written as an empty array, because toArray() gives one for other types,
        // and are refused as not being an object.
        const QByteArray json = variant.isObject() ? QJsonDocument(variant.toObject()).toJson()
                                                   : QJsonDocument(variant.toArray()).toJson();
        const Parsed parsed(json);
        if (parsed.network) {
            ++read;
            QVERIFY(parsed.error.isEmpty());
        } else {
            // A refused variant must still carry a message that starts with the name of the
            // source. An empty message would fail here as well.
            QVERIFY2(parsed.error.startsWith(QLatin1String("test.json: ")), qPrintable(parsed.error));
        }
    }
    // Both outcomes have to occur. If nothing were read or nothing refused, the loop above would
    // have exercised just one of its branches.
    QVERIFY(read > 0);
    QVERIFY(read < variants.count());
}

// Creates an application object without a user interface, so the test runs without a display. The
// moc output is included after it because the class with Q_OBJECT is defined in this source file
// and must be known first.
QTEST_GUILESS_MAIN(TestNetworkFile)
#include "tst_tesmonetworkfile.moc"
