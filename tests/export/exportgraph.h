#ifndef EXPORTGRAPH_H
#define EXPORTGRAPH_H

// Builds small graphs by hand for the export tests: nodes, edges and
// crossroads filled through their private records, without the factories.

#include "kovracrossroad.h"
#include "kovracrossroad_p.h"
#include "kovraedge.h"
#include "kovraedge_p.h"
#include "kovranet.h"
#include "kovranode.h"
#include "kovranode_p.h"
#include "kovraphase.h"
#include "kovraregistry_p.h"
#include "kovraroute.h"
#include "kovraroute_p.h"
#include "kovratestbuilder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace ExportGraph {

inline KovraNode* makeNode(KovraNet* net, const QString& id, KovraNode::Kind kind, int tesmoid = 0)
{
    auto* node = new KovraNode(net);
    // Only the factories give a node its road-network object.
    KovraNodePrivate::get(node)->tesmoid = tesmoid;
    node->setId(id);
    node->setKind(kind);
    return node;
}

// Attaches `node` to `crossroad` as the import does, without asking the
// crossroad for its signal groups: the tag is whatever the test sets.
inline void joinCrossroad(KovraNode* node, KovraCrossroad* crossroad)
{
    KovraNodePrivate::get(node)->crossroad = crossroad;
}

inline KovraEdge* makeEdge(KovraNet* net, const QString& id, KovraNode* source, KovraNode* target,
                           int portion = 100)
{
    return KovraTest::addEdge(net, source, target, portion, id);
}

// A crossroad "cr<tlId>" with `phaseCount` phases numbered 1..n and tagged
// "ph<n>".
inline KovraCrossroad* makeCrossroad(KovraNet* net, int tlId, int phaseCount = 0)
{
    auto* crossroad = new KovraCrossroad(net);
    KovraCrossroadPrivate* d = KovraCrossroadPrivate::get(crossroad);
    d->id = QStringLiteral("cr%1").arg(tlId);
    d->name = QStringLiteral("granule %1").arg(tlId);
    for (int i = 1; i <= phaseCount; ++i) {
        auto* phase = new KovraPhase;
        phase->number = i;
        phase->intertact = 3;
        phase->minLength = 5;
        phase->length = 20 + i;
        phase->tag = QStringLiteral("ph%1").arg(i);
        d->phases.append(phase);
    }
    return crossroad;
}

inline void addTrace(KovraRoute* route, bool forward, KovraNode* node, int time, int dist)
{
    KovraTraceEntry entry;
    entry.node = node;
    entry.time = time;
    entry.dist = dist;
    KovraRoutePrivate::get(route)->traces[forward ? 0 : 1].append(entry);
}

inline QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

inline QString compact(const QJsonArray& array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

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

inline QString keys(const QJsonObject& object)
{
    return object.keys().join(QLatin1Char(','));
}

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
    KovraRegistry* n = KovraRegistry::of(net);
    net->setName(QStringLiteral("junction-test"));

    KovraCrossroad* cr12 = makeCrossroad(net, 12);
    KovraCrossroadPrivate* c = KovraCrossroadPrivate::get(cr12);
    c->name = QStringLiteral("Elm St / Main St");
    c->position = QPoint(500, -300);
    c->cycleTime = 90;
    c->programName = QStringLiteral("P1");
    c->offset = 10;
    c->phases.append(new KovraPhase{ 1, 3, 5, 40, QStringLiteral("ph1") });
    c->phases.append(new KovraPhase{ 2, 4, 6, 50, QStringLiteral("main") });
    c->signalGroupMap.insert(1, 101);
    c->signalGroupMap.insert(2, 201);
    c->greenMap.insert(101, 1);
    c->greenMap.insert(201, 2);

    KovraCrossroad* cr7 = makeCrossroad(net, 7, 1);
    KovraCrossroadPrivate::get(cr7)->position = QPoint(1500, -300);
    KovraCrossroadPrivate::get(cr7)->programName = QStringLiteral("prog1");
    KovraCrossroadPrivate::get(cr7)->signalGroupMap.insert(1, 301);
    KovraCrossroadPrivate::get(cr7)->greenMap.insert(301, 1);
    n->insertCrossroad(12, cr12);
    n->insertCrossroad(7, cr7);

    KovraNode* esn55 = makeNode(net, QStringLiteral("esn55"), KovraNode::Bottleneck, 55);
    KovraNodePrivate::get(esn55)->graphPos = QPoint(300, -290);

    KovraNode* ptstop60 = makeNode(net, QStringLiteral("ptstop60"), KovraNode::TramStop, 60);
    KovraNodePrivate* t = KovraNodePrivate::get(ptstop60);
    t->graphPos = QPoint(400, -280);
    t->tram = true;
    t->routeNumbers = QJsonArray{ 4 };
    t->tramSchedule = QJsonArray{ QJsonObject{ { "interval", 600 }, { "route", 4 } } };
    t->routeIds = { 9004 };
    t->avgIntensity = 6;

    KovraNode* sl101 = makeNode(net, QStringLiteral("sl101"), KovraNode::Stopline, 101);
    KovraNodePrivate* s = KovraNodePrivate::get(sl101);
    s->graphPos = QPoint(480, -290);
    s->capacity = 1650;
    s->avgIntensity = 400;
    s->cycleTime = 90;
    s->tag = QStringLiteral("sg1");
    s->crossroad = cr12;

    KovraNode* sl102 = makeNode(net, QStringLiteral("sl102"), KovraNode::Stopline, 102);
    KovraNodePrivate::get(sl102)->graphPos = QPoint(700, -290);
    KovraNodePrivate::get(sl102)->avgIntensity = 240;

    KovraNode* nearEnd = makeNode(net, QStringLiteral("cw201-1"), KovraNode::Pedestrian, 201);
    KovraNode* farEnd = makeNode(net, QStringLiteral("cw201-2"), KovraNode::Pedestrian, 201);
    for (KovraNode* end : { nearEnd, farEnd }) {
        KovraNodePrivate::get(end)->tag = QStringLiteral("sg2");
        KovraNodePrivate::get(end)->cycleTime = 90;
        KovraNodePrivate::get(end)->crossroad = cr12;
    }
    KovraNodePrivate::get(nearEnd)->graphPos = QPoint(510, -250);
    KovraNodePrivate::get(farEnd)->graphPos = QPoint(510, -370);

    KovraNode* sl301 = makeNode(net, QStringLiteral("sl301"), KovraNode::Stopline, 301);
    KovraNodePrivate::get(sl301)->graphPos = QPoint(1480, -290);
    KovraNodePrivate::get(sl301)->tag = QStringLiteral("sg1");
    KovraNodePrivate::get(sl301)->crossroad = cr7;

    n->insertNode(55, esn55);
    n->insertNode(60, ptstop60);
    n->insertNode(101, sl101);
    n->insertNode(102, sl102);
    n->insertNode(201, nearEnd);
    n->insertNode(201, farEnd);
    n->insertNode(301, sl301);

    KovraEdge* l55 = makeEdge(net, QStringLiteral("l55"), esn55, sl101);
    KovraEdgePrivate::get(l55)->distance = 18;
    KovraEdgePrivate::get(l55)->speed = 50;
    KovraEdge* c77 = makeEdge(net, QStringLiteral("c77"), sl101, sl102, 60);
    KovraEdgePrivate::get(c77)->distance = 22;
    KovraEdgePrivate::get(c77)->bendDistances = { 12.5 };
    KovraEdgePrivate::get(c77)->bendWeights = { 0.25 };
    KovraEdge* l90 = makeEdge(net, QStringLiteral("l90"), esn55, ptstop60);
    KovraEdgePrivate::get(l90)->distance = 10;
    KovraEdgePrivate::get(l90)->speed = 40;
    KovraEdgePrivate::get(l90)->tram = true;
    KovraEdge* piece = makeEdge(net, QStringLiteral("l90_ptstop60"), ptstop60, sl101);
    KovraEdgePrivate::get(piece)->distance = 8;
    KovraEdgePrivate::get(piece)->speed = 40;
    KovraEdgePrivate::get(piece)->tram = true;
    KovraEdge* cwe201 = makeEdge(net, QStringLiteral("cwe201"), nearEnd, farEnd);
    KovraEdgePrivate::get(cwe201)->distance = 12;
    KovraEdgePrivate::get(cwe201)->speed = 5;
    n->insertEdge(201, cwe201);
    n->insertEdge(90, l90);
    n->insertEdge(77, c77);
    n->insertEdge(55, l55);
    n->appendSplitEdge(piece);

    auto* route = new KovraRoute(4, 40, net);
    addTrace(route, true, sl101, 0, 0);
    addTrace(route, true, ptstop60, 4, 40);
    addTrace(route, true, sl301, 14, 150);
    addTrace(route, false, sl301, 0, 0);
    addTrace(route, false, sl101, 13, 150);
    n->appendRoute(route);
}

// The document text with both time stamps replaced by "<time>".
inline QByteArray withoutTimeStamps(QByteArray text)
{
    for (const char* key : { "\"createdAt\": \"", "\"updatedAt\": \"" }) {
        const int start = text.indexOf(key);
        if (start < 0)
            continue;
        const int valueStart = start + int(qstrlen(key));
        const int valueEnd = text.indexOf('"', valueStart);
        text.replace(valueStart, valueEnd - valueStart, "<time>");
    }
    return text;
}

inline QByteArray readFixture(const QString& name)
{
    QFile file(QStringLiteral(KOVRA_TEST_DATA "/export/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace ExportGraph

#endif // EXPORTGRAPH_H
