#include "importdriver.h"
#include "crossroadconfig.h"

#include "lanegroupbuilder.h"
#include "lanegrouping.h"
#include "portions.h"
#include "tramroutes.h"

#include "kovracrossroad.h"
#include "kovraedge.h"
#include "flowoutlets.h"
#include "flowwalk.h"
#include "kovraflow.h"
#include "kovranet.h"
#include "kovranet_p.h"
#include "kovraregistry_p.h"
#include "kovranode.h"

#include "tesmocrosswalk.h"
#include "tesmoedge.h"
#include "tesmogranule.h"
#include "tesmonetwork.h"
#include "tesmonode.h"
#include "tesmotrafficstate.h"

namespace Kovra {

namespace {

// The road edges and the crosswalks below `parent`, each kind in the order
// of a depth-first walk (the order of QObject::findChildren), gathered in
// one walk over the network's hundreds of thousands of objects.
void collectEdgesAndWalks(const QObject* parent, QList<Tesmo::Edge*>* edges, QList<Tesmo::CrossWalk*>* walks)
{
    for (QObject* child : parent->children()) {
        // One walk up the class chain tells both kinds apart, where a cast
        // to each would walk it twice for every lane, stop line and
        // connection of the network.
        for (const QMetaObject* meta = child->metaObject(); meta; meta = meta->superClass()) {
            if (meta == &Tesmo::Edge::staticMetaObject) {
                edges->append(static_cast<Tesmo::Edge*>(child));
                break;
            }
            if (meta == &Tesmo::CrossWalk::staticMetaObject) {
                walks->append(static_cast<Tesmo::CrossWalk*>(child));
                break;
            }
        }
        collectEdgesAndWalks(child, edges, walks);
    }
}

} // namespace

ImportDriver::ImportDriver(KovraNet* net, Tesmo::Network* network, const QString& configDir,
                           Tesmo::TrafficState* state)
    : m_net(net)
    , m_registry(KovraRegistry::of(net))
    , m_network(network)
    , m_controllerFiles(configDir)
    , m_state(state)
    // Without a traffic state the movements share the flow by these
    // percentages for U-turn, left, straight ahead and right.
    , m_defaults(state ? state->defaultTurnPercentage() : Tesmo::TurnPercentage(1, 9, 70, 20))
    , m_builder(net, state, &m_inputFlows)
{
}

bool ImportDriver::run()
{
    m_error.clear();
    if (!m_network) {
        m_error = KovraNet::tr("Empty tesmo object");
        return false;
    }
    m_controllerFiles.open();

    // One walk over the whole object tree, not one per road edge: city
    // networks hold hundreds of thousands of objects. The import changes
    // nothing in the road network, so its crosswalks are the same after
    // the edges.
    QList<Tesmo::Edge*> edges;
    QList<Tesmo::CrossWalk*> walks;
    collectEdgesAndWalks(m_network, &edges, &walks);
    for (Tesmo::Edge* edge : qAsConst(edges)) {
        if (!importEdge(edge))
            return false;
    }

    addCrosswalks(walks);
    propagateInputFlows();
    TramRoutes::build(m_net, m_network);
    return true;
}

KovraCrossroad* ImportDriver::crossroadAtEnd(Tesmo::Edge* edge)
{
    Tesmo::Node* end = edge->end();
    Tesmo::Granule* granule = end ? end->granule() : nullptr;
    if (!granule)
        return nullptr;
    const int tlId = granule->tlId();
    if (m_failedTrafficLights.contains(tlId))
        return nullptr;
    if (KovraCrossroad* existing = m_registry->crossroad(tlId))
        return existing;

    // Reading the controller file happens once per junction and import,
    // whether it succeeds or not.
    QString message;
    QString detail;
    KovraCrossroad* crossroad =
        crossroadFromGranule(granule, m_net, m_controllerFiles, &message, &detail);
    if (!message.isEmpty()) {
        emit m_net->warning(message);
        emit m_net->detailedWarning(message, detail);
    }
    if (!crossroad) {
        m_failedTrafficLights.insert(tlId);
        return nullptr;
    }
    m_registry->insertCrossroad(tlId, crossroad);
    return crossroad;
}

bool ImportDriver::importEdge(Tesmo::Edge* edge)
{
    KovraCrossroad* crossroad = crossroadAtEnd(edge);

    // Grouping reads only the road network, so the groups of the edge can
    // all be formed before the first one is built. The records live until
    // the portions and capacities of the edge have been taken from them.
    const std::vector<std::unique_ptr<LaneGroup>> groups = LaneGrouping::formGroups(edge);
    QList<LaneGroup*> built;
    for (const std::unique_ptr<LaneGroup>& group : groups) {
        if (!m_builder.build(group.get(), crossroad)) {
            m_error = m_builder.errorString();
            return false;
        }
        built.append(group.get());
    }

    Portions::assign(m_net, edge, built, m_state, m_defaults);
    return true;
}

void ImportDriver::addCrosswalks(const QList<Tesmo::CrossWalk*>& walks)
{
    for (Tesmo::CrossWalk* walk : walks) {
        Tesmo::Node* junction = walk->junction();
        Tesmo::Granule* granule = junction ? junction->granule() : nullptr;
        if (!granule || m_failedTrafficLights.contains(granule->tlId()))
            continue;
        const QList<KovraNode*> ends = KovraNode::fromCrosswalk(walk, m_net);
        if (ends.size() != 2 || !ends.at(0) || !ends.at(1))
            continue;
        m_registry->insertNode(walk->id(), ends.at(0));
        m_registry->insertNode(walk->id(), ends.at(1));
        if (KovraCrossroad* crossroad = m_registry->crossroad(granule->tlId())) {
            ends.at(0)->setCrossRoad(crossroad);
            ends.at(1)->setCrossRoad(crossroad);
        }
        if (KovraEdge* edge = KovraEdge::fromCrosswalk(walk, m_net))
            m_registry->insertEdge(walk->id(), edge);
    }
}

void ImportDriver::propagateInputFlows()
{
    // The sums that the propagation forms do not depend on this order; the
    // list keeps the order in which the start nodes were made all the same.
    // Propagating changes intensities only, never an edge, so every input
    // flow walks the same outlets.
    FlowOutlets outlets;
    FlowWalk walk;
    for (const QPair<KovraNode*, int>& entry : qAsConst(m_inputFlows))
        propagateIntensity(entry.first, entry.second, &outlets, &walk);
}

} // namespace Kovra

bool KovraNet::loadTesmo(Tesmo::Network* network, const QString& configDir, Tesmo::TrafficState* state)
{
    // A slot of warning() runs in the middle of the import, and an import
    // or a clear() started from there would pull the graph away under it.
    if (d->importing) {
        d->setError(tr("cannot import a network while another import into the graph runs"));
        return false;
    }
    clear();
    d->error.clear();
    d->importing = true;
    Kovra::ImportDriver driver(this, network, configDir, state);
    const bool imported = driver.run();
    d->importing = false;
    d->error = driver.errorString();
    return imported;
}
