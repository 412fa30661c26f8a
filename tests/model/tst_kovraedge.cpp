/*
 * Checks a single edge: its defaults, the bend points derived from its skeleton, its splitting by
 * a node and the edges before and after it. Bend points are stored as a distance from the straight
 * line between the skeleton's ends and a weight along it, both in graph coordinates. Splitting
 * changes the edge, its nodes' edge lists and the net's children together, so those tests compare
 * all the sides involved. MessageRecorder serves the one test that must prove silence.
 */
#include "kovra.h"
#include "kovraedge.h"
#include "kovranet.h"
#include "kovranode.h"
#include "kovratestbuilder.h"

#include <tesmogeopolyline.h>
#include <tesmomatrix.h>

#include <QLineF>
#include <QtTest>

using KovraTest::addEdge;
using KovraTest::addNode;
using KovraTest::fields;

// QtTest passes table values through QVariant, so the type must be known to the meta-type system.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Tesmo::GeoPolyline)

namespace {

// Collects what reaches Qt's message handler while it is installed.
class MessageRecorder
{
public:
    // Clearing here gives a new recorder an empty list. The list is shared by all recorders, so
    // only one should be alive at a time.
    MessageRecorder() { s_messages.clear(); m_previous = qInstallMessageHandler(record); }
    // Puts back the handler that was active before. Without this, later messages would still go to
    // record() and bypass QtTest's own handling.
    ~MessageRecorder() { qInstallMessageHandler(m_previous); }
    const QStringList& messages() const { return s_messages; }

private:
    static void record(QtMsgType, const QMessageLogContext&, const QString& text) { s_messages.append(text); }
    // Static because qInstallMessageHandler() takes a plain function pointer, which cannot carry a
    // recorder object.
    static QStringList s_messages;
    QtMessageHandler m_previous;
};

QStringList MessageRecorder::s_messages;

// Adds a registered node and places it, since the distances that insertNode() sets are measured
// between node positions.
KovraNode* nodeAt(KovraNet* net, int tesmoid, const QPointF& pos)
{
    KovraNode* node = addNode(net, tesmoid);
    node->setPos(pos);
    return node;
}

} // namespace

class TestKovraEdge : public QObject
{
    Q_OBJECT

private slots:
    void newEdge();
    void portionAbove100IsReported();
    void portionUpTo100IsSilent();
    void bendPoints_data();
    void bendPoints();
    void bendPointsAgreeWithChordTransform();
    void newSkeletonReplacesBendPoints();
    void insertNodeSplits();
    void insertNodeSplitsAgain();
    void insertNodeRejectsOwnEnds();
    void insertNodeCompletesEdgeWithoutTarget();
    void insertNodeNeedsSource();
    void neighbouringEdges();
};

void TestKovraEdge::newEdge()
{
    KovraNet net;
    KovraEdge edge(&net);
    const KovraTest::EdgeFields d = fields(&edge);
    QCOMPARE(edge.parent(), static_cast<QObject*>(&net));
    QVERIFY(d.id.isEmpty());
    QVERIFY(!edge.source() && !edge.target());
    QCOMPARE(edge.speed(), 0);
    QCOMPARE(edge.distance(), 0);
    QCOMPARE(edge.portion(), 0);
    QCOMPARE(edge.lanesCount(), 0);
    QVERIFY(!edge.isTram());
    QVERIFY(d.bendDistances.isEmpty() && d.bendWeights.isEmpty());
    QVERIFY(edge.nexEdges().isEmpty());
    QVERIFY(edge.previousEdges().isEmpty());
}

void TestKovraEdge::portionAbove100IsReported()
{
    KovraEdge edge;
    edge.setId(QStringLiteral("c5"));
    // Must come before the call that warns. The test also fails if this exact message never
    // arrives.
    QTest::ignoreMessage(QtWarningMsg, "edge c5 portion 150 > 100");
    edge.setPortion(150);
    // The value is reported but not capped.
    QCOMPARE(edge.portion(), 150);
}

void TestKovraEdge::portionUpTo100IsSilent()
{
    KovraEdge edge;
    edge.setId(QStringLiteral("c5"));
    MessageRecorder recorder;
    edge.setPortion(100);
    QCOMPARE(edge.portion(), 100);
    // A negative portion is stored as it is and raises no warning either; only the upper side is
    // reported.
    edge.setPortion(-3);
    QCOMPARE(edge.portion(), -3);
    QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.messages().join('\n')));
}

void TestKovraEdge::bendPoints_data()
{
    QTest::addColumn<Tesmo::GeoPolyline>("skeleton");
    QTest::addColumn<QList<double>>("distances");
    QTest::addColumn<QList<double>>("weights");

    // In graph coordinates the points are (0,0), (50,30) and (100,0). The bend lies 50 along a
    // chord of length 100, so its weight is 0.5, and 30 to the right of it, which counts as
    // positive.
    QTest::newRow("bend in the middle, right of the chord")
        << Tesmo::GeoPolyline{{0, 0}, {5, -3}, {10, 0}} << QList<double>{30} << QList<double>{0.5};
    // The weight is not limited to 0..1: the bend sits at 120 along a chord of 100, giving 1.2.
    QTest::newRow("bend beyond the chord's end")
        << Tesmo::GeoPolyline{{0, 0}, {12, -2}, {10, 0}} << QList<double>{20} << QList<double>{1.2};
    QTest::newRow("bend left of the chord")
        << Tesmo::GeoPolyline{{0, 0}, {2.5, 1}, {10, 0}} << QList<double>{-10} << QList<double>{0.25};
    // The chord runs from (0,0) to (0,-100) in graph coordinates. The bends (10,-20) and (-10,-80)
    // lie 20 and 80 along it, one on each side, hence the opposite signs.
    QTest::newRow("two bends on a vertical chord")
        << Tesmo::GeoPolyline{{0, 0}, {1, 2}, {-1, 8}, {0, 10}}
        << QList<double>{10, -10} << QList<double>{0.2, 0.8};
    // 5.09 and -3.09 scale to 50.9 and 30.9 and are cut to 50 and 30 before the distance is taken,
    // so the result is exactly 30 and not 30.9.
    QTest::newRow("inner points are truncated first")
        << Tesmo::GeoPolyline{{0, 0}, {5.09, -3.09}, {10, 0}} << QList<double>{30} << QList<double>{0.5};
    QTest::newRow("two points") << Tesmo::GeoPolyline{{0, 0}, {10, 0}} << QList<double>{} << QList<double>{};
    QTest::newRow("one point") << Tesmo::GeoPolyline{{3, 4}} << QList<double>{} << QList<double>{};
    // Both ends truncate to (0,0). A chord of length zero has no direction and nothing to divide
    // by, so the inner point gives no bend.
    QTest::newRow("ends on one graph point")
        << Tesmo::GeoPolyline{{0.01, 0}, {7, 7}, {0.05, -0.02}} << QList<double>{} << QList<double>{};
}

void TestKovraEdge::bendPoints()
{
    QFETCH(Tesmo::GeoPolyline, skeleton);
    QFETCH(QList<double>, distances);
    QFETCH(QList<double>, weights);

    KovraEdge edge;
    edge.setSkeleton(skeleton);
    const KovraTest::EdgeFields d = fields(&edge);
    // The sizes are compared first because the loop indexes the stored lists by the expected size.
    QCOMPARE(d.bendDistances.size(), distances.size());
    QCOMPARE(d.bendWeights.size(), weights.size());
    for (int i = 0; i < distances.size(); ++i) {
        QVERIFY2(qAbs(d.bendDistances.at(i) - distances.at(i)) < 1e-9, qPrintable(QString::number(d.bendDistances.at(i))));
        QVERIFY2(qAbs(d.bendWeights.at(i) - weights.at(i)) < 1e-9, qPrintable(QString::number(d.bendWeights.at(i))));
    }
    // Setting the skeleton leaves the edge's distance alone.
    QCOMPARE(edge.distance(), 0);
}

void TestKovraEdge::bendPointsAgreeWithChordTransform()
{
    // The bend point is the inner point mapped into the chord's frame: the
    // inverse of translate(P0) then rotate(-angle); x / length is the weight,
    // y the distance.
    const Tesmo::GeoPolyline skeleton{{1.5, -2.25}, {4.4, 7.1}, {-3.3, 2.2}, {12.6, -9.9}, {20.3, 4.7}};
    KovraEdge edge;
    edge.setSkeleton(skeleton);
    const KovraTest::EdgeFields d = fields(&edge);

    const QPointF first = pt2kovra(skeleton.constFirst());
    const QPointF last = pt2kovra(skeleton.constLast());
    const QLineF chord(first, last);
    Tesmo::Matrix frame;
    frame.translate(first.x(), first.y());
    // QLineF counts its angle anticlockwise on a plane with y pointing down, so the sign is turned
    // to rotate the frame onto the chord.
    frame.rotate(-chord.angle());
    bool invertible = false;
    const Tesmo::Matrix toChord = frame.inverted(&invertible);
    QVERIFY(invertible);

    QCOMPARE(d.bendDistances.size(), skeleton.count() - 2);
    for (int i = 1; i < skeleton.count() - 1; ++i) {
        // The skeleton's two ends have no bend point, so inner point i belongs to entry i - 1.
        const QPointF mapped = toChord.map(pt2kovra(skeleton.at(i)));
        QVERIFY(qAbs(d.bendWeights.at(i - 1) - mapped.x() / chord.length()) < 1e-9);
        QVERIFY(qAbs(d.bendDistances.at(i - 1) - mapped.y()) < 1e-9);
    }
}

void TestKovraEdge::newSkeletonReplacesBendPoints()
{
    KovraEdge edge;
    edge.setSkeleton(Tesmo::GeoPolyline{{0, 0}, {5, -3}, {6, -1}, {10, 0}});
    QCOMPARE(fields(&edge).bendWeights.size(), 2);
    // Fewer points than before: if the lists were appended to, the count would now be 3.
    edge.setSkeleton(Tesmo::GeoPolyline{{0, 0}, {2, 2}, {10, 0}});
    QCOMPARE(fields(&edge).bendWeights.size(), 1);
    edge.setSkeleton(Tesmo::GeoPolyline{{0, 0}, {10, 0}});
    QVERIFY(fields(&edge).bendDistances.isEmpty());
    QVERIFY(fields(&edge).bendWeights.isEmpty());
}

void TestKovraEdge::insertNodeSplits()
{
    KovraNet net;
    KovraNode* a = nodeAt(&net, 1, {0, 0});
    KovraNode* n = nodeAt(&net, 9, {30, 40});
    n->setId(QStringLiteral("ptstop9"));
    KovraNode* b = nodeAt(&net, 2, {60, 80});
    KovraEdge* edge = addEdge(&net, a, b, 60, QStringLiteral("l4"));
    KovraTest::setSpeed(edge, 30);
    edge->setLanesCount(2);
    KovraTest::setTram(edge, true);
    // 99 differs from the straight distance, so the checks below show that both pieces are
    // measured anew.
    KovraTest::setDistance(edge, 99);
    // The bend lies off the straight line on purpose. The distances of 50 below come from the node
    // positions, (0,0) to (30,40) and on to (60,80), and not from the skeleton's length.
    edge->setSkeleton(Tesmo::GeoPolyline{{0, 0}, {40, 0}, {60, 80}});

    // The old edge keeps its source and now ends at the node; the returned piece runs from the
    // node to the old target and belongs to the same net.
    KovraEdge* piece = edge->insertNode(n);
    QVERIFY(piece);
    QCOMPARE(piece->parent(), static_cast<QObject*>(&net));
    QCOMPARE(edge->source(), a);
    QCOMPARE(edge->target(), n);
    QCOMPARE(edge->distance(), 50);
    QCOMPARE(fields(edge).id, QStringLiteral("l4"));
    QCOMPARE(fields(edge).bendWeights.size(), 1); // still relative to the old chord

    const KovraTest::EdgeFields p = fields(piece);
    // The new id joins the old edge's id and the node's id, which is why the node was renamed
    // above.
    QCOMPARE(p.id, QStringLiteral("l4_ptstop9"));
    QCOMPARE(piece->source(), n);
    QCOMPARE(piece->target(), b);
    QCOMPARE(piece->distance(), 50);
    QCOMPARE(piece->speed(), 30);
    // The portion is copied whole, not divided between the two pieces.
    QCOMPARE(piece->portion(), 60);
    QCOMPARE(piece->lanesCount(), 2);
    QVERIFY(piece->isTram());
    QVERIFY(p.bendWeights.isEmpty() && p.bendDistances.isEmpty());

    QCOMPARE(a->edges(), (QList<KovraEdge*>{edge}));
    // The order counts here: the new piece is attached to the node before the shortened edge.
    QCOMPARE(n->edges(), (QList<KovraEdge*>{piece, edge}));
    // The old target has let go of the edge; otherwise it would still list an edge that ends
    // elsewhere.
    QCOMPARE(b->edges(), (QList<KovraEdge*>{piece}));
}

void TestKovraEdge::insertNodeSplitsAgain()
{
    KovraNet net;
    KovraNode* a = nodeAt(&net, 1, {0, 0});
    KovraNode* first = nodeAt(&net, 9, {10.9, 0});
    first->setId(QStringLiteral("ptstop9"));
    KovraNode* second = nodeAt(&net, 12, {25, 0});
    second->setId(QStringLiteral("ptstop12"));
    KovraNode* b = nodeAt(&net, 2, {40, 0});
    KovraEdge* edge = addEdge(&net, a, b, 100, QStringLiteral("l17"));

    KovraEdge* piece = edge->insertNode(first);
    // The second node lies beyond the first, so it splits the new piece and not the original edge.
    KovraEdge* last = piece->insertNode(second);
    QVERIFY(last);
    QCOMPARE(fields(last).id, QStringLiteral("l17_ptstop9_ptstop12"));
    QCOMPARE(edge->distance(), 10); // truncated from 10.9
    // From 10.9 to 25 is 14.1, cut to 14. Each piece is cut on its own, so the three add up to 39
    // although the ends are 40 apart.
    QCOMPARE(piece->distance(), 14); // 14.1
    QCOMPARE(last->distance(), 15);
    QCOMPARE(b->sourceEdges(), (QList<KovraEdge*>{last}));
}

void TestKovraEdge::insertNodeRejectsOwnEnds()
{
    KovraNet net;
    KovraNode* a = nodeAt(&net, 1, {0, 0});
    KovraNode* b = nodeAt(&net, 2, {10, 0});
    KovraEdge* edge = addEdge(&net, a, b, 100);
    // The cast gives the braced list one element type; a bare nullptr would stop it from being
    // deduced.
    for (KovraNode* node : {a, b, static_cast<KovraNode*>(nullptr)}) {
        QVERIFY(!edge->insertNode(node));
        QCOMPARE(edge->source(), a);
        QCOMPARE(edge->target(), b);
        QCOMPARE(a->edges(), (QList<KovraEdge*>{edge}));
        QCOMPARE(b->edges(), (QList<KovraEdge*>{edge}));
    }
    // Counting the net's children shows that a refused insert leaves no unattached piece behind.
    QCOMPARE(net.findChildren<KovraEdge*>().size(), 1);
}

void TestKovraEdge::insertNodeCompletesEdgeWithoutTarget()
{
    KovraNet net;
    KovraNode* a = nodeAt(&net, 1, {0, 0});
    KovraNode* n = nodeAt(&net, 2, {3, 4});
    KovraEdge* edge = addEdge(&net, a, nullptr, 100);
    // A null result means that no new piece was made, not that nothing changed: the edge has
    // gained its target and a distance of 5 from the 3-4-5 triangle.
    QVERIFY(!edge->insertNode(n));
    QCOMPARE(edge->target(), n);
    QCOMPARE(edge->distance(), 5);
    QCOMPARE(n->edges(), (QList<KovraEdge*>{edge}));
    QCOMPARE(net.findChildren<KovraEdge*>().size(), 1);
}

void TestKovraEdge::insertNodeNeedsSource()
{
    // Without a source neither piece has a start to be measured from; the
    // edge is left as it is.
    KovraNet net;
    KovraNode* b = nodeAt(&net, 2, {10, 0});
    KovraNode* n = nodeAt(&net, 3, {5, 0});
    KovraEdge* edge = addEdge(&net, nullptr, b, 100);
    QVERIFY(!edge->insertNode(n));
    QCOMPARE(edge->target(), b);
    QVERIFY(n->edges().isEmpty());

    // An edge with neither end is refused as well, so the rule for a missing target does not apply
    // when the source is missing too.
    KovraEdge loose(&net);
    QVERIFY(!loose.insertNode(n));
    QVERIFY(!loose.target());
    QVERIFY(n->edges().isEmpty());
}

void TestKovraEdge::neighbouringEdges()
{
    KovraNet net;
    KovraNode* a = addNode(&net, 1);
    KovraNode* b = addNode(&net, 2);
    KovraNode* c = addNode(&net, 3);
    KovraNode* d = addNode(&net, 4);
    KovraEdge* ab = addEdge(&net, a, b);
    KovraEdge* bc = addEdge(&net, b, c);
    KovraEdge* bd = addEdge(&net, b, d);
    KovraEdge* db = addEdge(&net, d, b);
    // Next edges start where this edge ends, in the order they were attached to that node. db also
    // touches b but ends there, so it is left out.
    QCOMPARE(ab->nexEdges(), (QList<KovraEdge*>{bc, bd}));
    QCOMPARE(bc->previousEdges(), (QList<KovraEdge*>{ab, db}));
    QVERIFY(ab->previousEdges().isEmpty());
    QVERIFY(bc->nexEdges().isEmpty());

    // Added last because it would become a next edge of bc, whose list was checked as empty above.
    // As it starts and ends at c, the loop counts as its own next and previous edge.
    KovraEdge* loop = addEdge(&net, c, c);
    QCOMPARE(loop->nexEdges(), (QList<KovraEdge*>{loop}));
    QCOMPARE(loop->previousEdges(), (QList<KovraEdge*>{bc, loop}));
}

QTEST_GUILESS_MAIN(TestKovraEdge)
#include "tst_kovraedge.moc"
