#include "sumosignalbuilder_p.h"

#include "sumobuildcontext_p.h"
#include "sumosignalplan_p.h"
#include "tesmogranule.h"
#include "tesmonode.h"
#include "tesmosignalgroup.h"

#include <QHash>
#include <QMap>
#include <QStringList>
#include <QVariant>

namespace Tesmo {

SumoSignalBuilder::SumoSignalBuilder(SumoBuildContext* context)
    : m_context(context)
{
}

bool SumoSignalBuilder::build(QList<SumoController>* controllers, QString* error)
{
    SumoBuildContext& c = *m_context;
    // The first program of every traffic light, numbered in file order.
    QStringList order;
    QHash<QString, const SumoTlLogicRecord*> programs;
    for (const SumoTlLogicRecord& logic : c.net.tlLogics) {
        if (programs.contains(logic.id)) {
            c.report->skip(QStringLiteral("further traffic-light programs"),
                           QStringLiteral("only the first program of each traffic light is converted"));
            continue;
        }
        programs.insert(logic.id, &logic);
        order.append(logic.id);
    }
    for (const QString& tl : qAsConst(c.linkedTrafficLights)) {
        if (!programs.contains(tl)) {
            *error = c.errorAt(c.links.value(tl).first().line,
                               QStringLiteral("<connection>: unknown traffic light '%1'").arg(tl));
            return false;
        }
    }

    c.report->add(SumoReport::TrafficLights, order.size());
    for (int i = 0; i < order.size(); ++i) {
        const int tlId = i + 1;
        c.report->addTrafficLight(tlId, order.at(i));
        if (!buildTrafficLight(tlId, *programs.value(order.at(i)), controllers, error))
            return false;
    }
    return true;
}

bool SumoSignalBuilder::buildTrafficLight(int tlId, const SumoTlLogicRecord& logic,
                                          QList<SumoController>* controllers, QString* error)
{
    SumoBuildContext& c = *m_context;
    const QVector<SumoLink> links = c.links.value(logic.id);
    if (links.isEmpty()) {
        c.report->skip(QStringLiteral("traffic lights"), QStringLiteral("they control no connection between road edges"));
        return true;
    }
    // Only a dark traffic light may do without phases.
    if (logic.phases.isEmpty() && logic.type != QLatin1String("off")) {
        *error = c.errorAt(logic.line, QStringLiteral("<tlLogic id=\"%1\"> has no phases").arg(logic.id));
        return false;
    }

    // The normalised states of every phase.
    const int signalCount = logic.phases.isEmpty() ? 0 : logic.phases.first().state.size();
    QVector<QString> states;
    for (const SumoPhaseRecord& phase : logic.phases) {
        if (phase.state.size() != signalCount) {
            *error = c.errorAt(phase.line, QStringLiteral("<tlLogic id=\"%1\">: the phases have states of different "
                                                          "lengths (%2 and %3)")
                                               .arg(logic.id, QString::number(signalCount),
                                                    QString::number(phase.state.size())));
            return false;
        }
        QString normalised(signalCount, QChar());
        for (int i = 0; i < signalCount; ++i) {
            normalised[i] = SumoSignalPlan::normalised(phase.state.at(i));
            if (normalised.at(i).isNull()) {
                *error = c.errorAt(phase.line, QStringLiteral("<tlLogic id=\"%1\">: unknown signal state '%2'")
                                                   .arg(logic.id, phase.state.at(i)));
                return false;
            }
        }
        states.append(normalised);
    }

    // Link indexes in ascending order, each with its state over the cycle.
    QMap<int, QString> columns;
    for (const SumoLink& link : links) {
        if (link.linkIndex >= signalCount && !logic.phases.isEmpty()) {
            *error = c.errorAt(link.line, QStringLiteral("<connection>: link index %1 of traffic light '%2' is beyond "
                                                         "its %3 signals")
                                              .arg(QString::number(link.linkIndex), logic.id,
                                                   QString::number(signalCount)));
            return false;
        }
        if (columns.contains(link.linkIndex))
            continue;
        // Without phases nothing shows which signals go together.
        QString column = states.isEmpty() ? QString::number(link.linkIndex) : QString();
        for (const QString& state : qAsConst(states))
            column.append(state.at(link.linkIndex));
        columns.insert(link.linkIndex, column);
    }
    QHash<QString, int> groupOfColumn;
    QVector<QString> groupStates;
    QVector<QStringList> groupLinks;
    QHash<int, int> groupOfLink;
    for (auto it = columns.constBegin(); it != columns.constEnd(); ++it) {
        int group = groupOfColumn.value(it.value());
        if (group == 0) {
            groupStates.append(it.value());
            groupLinks.append(QStringList());
            group = groupStates.size();
            groupOfColumn.insert(it.value(), group);
        }
        groupLinks[group - 1].append(QString::number(it.key()));
        groupOfLink.insert(it.key(), group);
    }

    // A granule on every junction the traffic light controls. Kovra makes the
    // crossroad from one of them, so each granule holds every signal group.
    QStringList junctions;
    for (const SumoLink& link : links) {
        if (!junctions.contains(link.junction))
            junctions.append(link.junction);
    }
    for (const QString& junction : qAsConst(junctions)) {
        Node* node = c.nodes.value(junction);
        if (!node)
            continue;
        node->setType(Node::TrafficLight);
        Granule* granule = new Granule(c.newId(), tlId, node);
        granule->setObjectName(logic.id);
        granule->setPosition(node->position());
        granule->setProperty("sumoId", QVariant(logic.id));
        QVector<SignalGroup*> groups;
        for (int g = 0; g < groupStates.size(); ++g) {
            SignalGroup* group = new SignalGroup(c.newId(), g + 1, granule);
            group->setObjectName(QStringLiteral("%1 links %2").arg(logic.id, groupLinks.at(g).join(QLatin1Char(' '))));
            groups.append(group);
        }
        for (const SumoLink& link : links) {
            SignalGroup* group = groups.at(groupOfLink.value(link.linkIndex) - 1);
            if (link.connection)
                group->addConnection(link.connection);
            if (link.crossWalk)
                group->addCrossWalk(link.crossWalk);
        }
        c.report->add(SumoReport::SignalisedJunctions);
    }
    if (junctions.size() > 1) {
        c.report->addNote(QStringLiteral("traffic light %1 (%2) controls %3 junctions; each gets a granule with all "
                                         "its signal groups")
                              .arg(QString::number(tlId), logic.id, QString::number(junctions.size())));
    }

    SumoController controller = SumoSignalPlan::convert(logic, groupStates);
    controller.setTlId(tlId);
    if (controller.stages().isEmpty()) {
        c.report->addNote(QStringLiteral("traffic light %1 (%2): its program shows no green, so it has no stage")
                              .arg(QString::number(tlId), logic.id));
    }
    controllers->append(controller);
    return true;
}

} // namespace Tesmo
