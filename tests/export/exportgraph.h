/*
 * Gives the export tests one shared graph and the text helpers they compare results with. The
 * wrappers over KovraTest create elements inside a net, and buildJunctionGraph joins them into a
 * fixed graph that it registers itself through KovraRegistry. The compact and keys helpers turn
 * JSON into short strings, so that a whole object can be checked with one QCOMPARE.
 * withoutTimeStamps lets two graph documents be compared although they were made by separate
 * calls. The functions are inline because several test sources include this header.
 */
#ifndef EXPORTGRAPH_H
#define EXPORTGRAPH_H

// Builds small graphs by hand for the export tests: nodes, edges and
// crossroads filled through the test builder, without the factories.

#include "kovracrossroad.h"
#include "kovraedge.h"
#include "kovranet.h"
#include "kovranode.h"
#include "kovraphase.h"
#include "kovraregistry_p.h"
#include "kovraroute.h"
#include "kovratestbuilder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace ExportGraph {

using KovraTest::addTraceStep;
using KovraTest::joinCrossroad;
using KovraTest::makeNode;

// Moves the id forward and the portion to the end, so that tests can leave out the usual 100.
// Tests may pass nullptr for either node to get an edge with a missing end.
inline KovraEdge* makeEdge(KovraNet* net, const QString& id, KovraNode* source, KovraNode* target,
                           int portion = 100)
{
    return KovraTest::addEdge(net, source, target, portion, id);
}

// A crossroad "cr<tlId>" with `phaseCount` phases numbered 1..n and tagged
// "ph<n>".
inline KovraCrossroad* makeCrossroad(KovraNet* net, int tlId, int phaseCount = 0)
{
    // The qualification is needed: a plain makeCrossroad(net, tlId) would find this function
    // again, with phaseCount 0, and recurse without end.
    KovraCrossroad* crossroad = KovraTest::makeCrossroad(net, tlId);
    // Lengths are 20 + i, so the phases differ from each other: a count of 3 gives 21, 22 and 23.
    // The default count of 0 adds no phase.
    for (int i = 1; i <= phaseCount; ++i)
        KovraTest::addPhase(crossroad, KovraPhase{ i, 3, 5, 20 + i, QStringLiteral("ph%1").arg(i) });
    return crossroad;
}

// QJsonObject keeps its keys sorted, so expected texts must list them alphabetically, whatever the
// order in which the code under test inserted them.
inline QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

inline QString compact(const QJsonArray& array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Numbers, strings and booleans cannot be written by QJsonDocument alone, so they go into a
// one-element array whose brackets are cut off again: 50 becomes "[50]" and then "50". Strings
// keep their quotes, which lets a test tell "true" from true.
inline QString compact(const QJsonValue& value)
{
    if (value.isObject())
        return compact(value.toObject());
    if (value.isArray())
        return compact(value.toArray());
    QJsonArray wrapper;
    wrapper.append(value);
    const QString text = compact(wrapper);
    return text.mid(1, text.size() - 2);
}

// The names come out in sorted order. An empty object gives an empty string.
inline QString keys(const QJsonObject& object)
{
    return object.keys().join(QLatin1Char(','));
}

// Text that does not parse, or holds something other than an object, gives an empty object without
// any error.
inline QJsonObject parse(const QByteArray& text)
{
    return QJsonDocument::fromJson(text).object();
}

// A small graph with every kind of element, registered as the import does:
//   crossroads cr7 (one phase) and cr12 (two phases, program P1);
//   nodes esn55 (bottleneck), ptstop60 (tram stop), sl101 (stop line in
//   cr12), sl102 (stop line outside any crossroad), the crosswalk ends
//   cw201-1 and cw201-2 (in cr12, both under 201) and sl301 (stop line in
//   cr7);
//   edges l55, c77 (with a bend point), l90 (tram, split at ptstop60 into
//   l90_ptstop60) and cwe201;
//   tram route 4 from sl101 to sl301 and back.
inline void buildJunctionGraph(KovraNet* net)
{
    using namespace KovraTest;
    KovraRegistry* n = KovraRegistry::of(net);
    net->setName(QStringLiteral("junction-test"));

    // The phase count stays 0 because the two phases are added by hand below; the helper would tag
    // the second one "ph2" instead of "main".
    KovraCrossroad* cr12 = ExportGraph::makeCrossroad(net, 12);
    setName(cr12, QStringLiteral("Elm St / Main St"));
    setPosition(cr12, QPoint(500, -300));
    // The cycle equals the two phase lengths, 40 + 50. The nodes joined to this crossroad are
    // given the same 90 below.
    setCycleTime(cr12, 90);
    setProgram(cr12, QStringLiteral("P1"), 10);
    addPhase(cr12, KovraPhase{ 1, 3, 5, 40, QStringLiteral("ph1") });
    addPhase(cr12, KovraPhase{ 2, 4, 6, 50, QStringLiteral("main") });
    // 101 and 201 are the ids under which the stop line and the crosswalk ends are registered
    // further down, so these numbers must change together.
    addSignalGroup(cr12, 1, 101);
    addSignalGroup(cr12, 2, 201);
    addGreen(cr12, 101, 1);
    addGreen(cr12, 201, 2);

    KovraCrossroad* cr7 = ExportGraph::makeCrossroad(net, 7, 1);
    setPosition(cr7, QPoint(1500, -300));
    setProgram(cr7, QStringLiteral("prog1"), 0);
    addSignalGroup(cr7, 1, 301);
    addGreen(cr7, 301, 1);
    // Insertion order is deliberately not id order here: 12 goes in before 7, and the edges below
    // run from 201 down to 55.
    n->insertCrossroad(12, cr12);
    n->insertCrossroad(7, cr7);

    KovraNode* esn55 = makeNode(net, QStringLiteral("esn55"), KovraNode::Bottleneck, 55);
    setGraphPos(esn55, QPoint(300, -290));

    KovraNode* ptstop60 = makeNode(net, QStringLiteral("ptstop60"), KovraNode::TramStop, 60);
    setGraphPos(ptstop60, QPoint(400, -280));
    setTram(ptstop60, true);
    ptstop60->addRoute(9004, 4);
    ptstop60->setTramSchedule(4, 600);
    ptstop60->setAvgIntensity(6);

    KovraNode* sl101 = makeNode(net, QStringLiteral("sl101"), KovraNode::Stopline, 101);
    setGraphPos(sl101, QPoint(480, -290));
    sl101->setCapacity(1650);
    sl101->setAvgIntensity(400);
    setCycleTime(sl101, 90);
    setTag(sl101, QStringLiteral("sg1"));
    joinCrossroad(sl101, cr12);

    KovraNode* sl102 = makeNode(net, QStringLiteral("sl102"), KovraNode::Stopline, 102);
    setGraphPos(sl102, QPoint(700, -290));
    sl102->setAvgIntensity(240);

    KovraNode* nearEnd = makeNode(net, QStringLiteral("cw201-1"), KovraNode::Pedestrian, 201);
    KovraNode* farEnd = makeNode(net, QStringLiteral("cw201-2"), KovraNode::Pedestrian, 201);
    // Both ends get the same tag, cycle and crossroad; only their names and positions differ.
    for (KovraNode* end : { nearEnd, farEnd }) {
        setTag(end, QStringLiteral("sg2"));
        setCycleTime(end, 90);
        joinCrossroad(end, cr12);
    }
    setGraphPos(nearEnd, QPoint(510, -250));
    setGraphPos(farEnd, QPoint(510, -370));

    KovraNode* sl301 = makeNode(net, QStringLiteral("sl301"), KovraNode::Stopline, 301);
    setGraphPos(sl301, QPoint(1480, -290));
    setTag(sl301, QStringLiteral("sg1"));
    joinCrossroad(sl301, cr7);

    n->insertNode(55, esn55);
    n->insertNode(60, ptstop60);
    n->insertNode(101, sl101);
    n->insertNode(102, sl102);
    n->insertNode(201, nearEnd);
    n->insertNode(201, farEnd);
    n->insertNode(301, sl301);

    KovraEdge* l55 = makeEdge(net, QStringLiteral("l55"), esn55, sl101);
    setDistance(l55, 18);
    setSpeed(l55, 50);
    KovraEdge* c77 = makeEdge(net, QStringLiteral("c77"), sl101, sl102, 60);
    setDistance(c77, 22);
    // The two lists run in parallel, one distance and one weight for each bend. Both values are
    // exact in binary.
    setBendPoints(c77, { 12.5 }, { 0.25 });
    KovraEdge* l90 = makeEdge(net, QStringLiteral("l90"), esn55, ptstop60);
    setDistance(l90, 10);
    setSpeed(l90, 40);
    setTram(l90, true);
    // Second half of the split tram lane: 10 up to the stop and 8 after it make 18, the length of
    // l55 between the same outer nodes. Speed and tram flag have to be set on each half.
    KovraEdge* piece = makeEdge(net, QStringLiteral("l90_ptstop60"), ptstop60, sl101);
    setDistance(piece, 8);
    setSpeed(piece, 40);
    setTram(piece, true);
    KovraEdge* cwe201 = makeEdge(net, QStringLiteral("cwe201"), nearEnd, farEnd);
    setDistance(cwe201, 12);
    setSpeed(cwe201, 5);
    n->insertEdge(201, cwe201);
    n->insertEdge(90, l90);
    n->insertEdge(77, c77);
    n->insertEdge(55, l55);
    // Id 90 already belongs to l90, so the second half is registered without an id of its own.
    n->appendSplitEdge(piece);

    auto* route = new KovraRoute(4, 40, net);
    // The last two figures count from the start of each direction: forward they grow from 0 and 0
    // through 4 and 40 to 14 and 150, and backward they start again at 0. The way back does not
    // list ptstop60.
    addTraceStep(route, true, sl101, 0, 0);
    addTraceStep(route, true, ptstop60, 4, 40);
    addTraceStep(route, true, sl301, 14, 150);
    addTraceStep(route, false, sl301, 0, 0);
    addTraceStep(route, false, sl101, 13, 150);
    n->appendRoute(route);
}

// The document text with both time stamps replaced by "<time>".
inline QByteArray withoutTimeStamps(QByteArray text)
{
    // The keys include the space after the colon, so they match indented text only. Text without a
    // key is left as it is.
    for (const char* key : { "\"createdAt\": \"", "\"updatedAt\": \"" }) {
        const int start = text.indexOf(key);
        if (start < 0)
            continue;
        // The key ends with the opening quote of the value: "createdAt" with its quotes, colon,
        // space and that quote is 14 characters, so a match at 10 puts the value at 24. The next
        // quote ends it.
        const int valueStart = start + int(qstrlen(key));
        const int valueEnd = text.indexOf('"', valueStart);
        text.replace(valueStart, valueEnd - valueStart, "<time>");
    }
    return text;
}

// A fixture that cannot be opened gives an empty array, the same as an empty file.
inline QByteArray readFixture(const QString& name)
{
    QFile file(QStringLiteral(KOVRA_TEST_DATA "/export/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace ExportGraph

#endif // EXPORTGRAPH_H
