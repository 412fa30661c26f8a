/*
 * Turns the programs of SUMO traffic lights into signal groups, granules and controller
 * descriptions. It works on the links that the road builder collected in the build context, so the
 * roads must be complete before it runs. For each light, the states of its links over all programs
 * are strung into columns, links with matching columns are grouped, and the group columns are cut
 * up again into programs. Which junctions got a granule and which connections got a group is
 * remembered across the lights, for the stop lines and junction counts settled at the end.
 */
#include "sumosignalbuilder_p.h"

#include "sumoadditionaldata_p.h"
#include "sumobuildcontext_p.h"
#include "sumosignalplan_p.h"
#include "sumotext_p.h"
#include "tesmoconnection.h"
#include "tesmoedge.h"
#include "tesmogranule.h"
#include "tesmolane.h"
#include "tesmonode.h"
#include "tesmosignalgroup.h"
#include "tesmostopline.h"

#include <QHash>
#include <QMap>
#include <QStringList>
#include <QVariant>

namespace Tesmo {

namespace {

// SUMO lists a program under the file it came from.
QString programFile(const SumoBuildContext& c, const SumoTlLogicRecord& logic)
{
    // Error messages use this name, so that they point to the file in which the program stands.
    return logic.file.isEmpty() ? c.net.fileName : logic.file;
}

// A link's states over all programs with "g" read as "G", so that links
// that always show green together fall into one group.
QString groupKey(const QString& column)
{
    // "GgrG" and "GGrG" both give the key "GGrG". The key serves for comparison only; the column
    // keeps its "g".
    QString key = column;
    key.replace(QLatin1Char('g'), QLatin1Char('G'));
    return key;
}

} // namespace

// The vector of additional programs is held by reference, so it must outlive the builder.
SumoSignalBuilder::SumoSignalBuilder(SumoBuildContext* context, const QVector<SumoTlLogicRecord>& additionalPrograms)
    : m_context(context)
    , m_additionalPrograms(additionalPrograms)
{
}

// Gathers the programs by light, converts one light after the other and then settles what depends
// on all of them. Nothing is undone on an error: controllers of lights already converted stay in
// the list.
bool SumoSignalBuilder::build(QList<SumoController>* controllers, QString* error)
{
    SumoBuildContext& c = *m_context;
    // The programs of every traffic light in load order, numbered in the
    // order the lights first appear.
    QStringList order;
    // Holds pointers into the network's and the caller's lists, which must not change while the
    // build runs.
    QHash<QString, QList<const SumoTlLogicRecord*>> programs;
    const auto load = [&order, &programs](const SumoTlLogicRecord& logic) {
        QList<const SumoTlLogicRecord*>& list = programs[logic.id];
        // Tested before a replaced program is taken out: a list emptied by that would look new and
        // enter its light in the order twice.
        if (list.isEmpty())
            order.append(logic.id);
        for (int i = 0; i < list.size(); ++i) {
            if (list.at(i)->programId == logic.programId) {
                // The replacement goes to the end of the list, not into the old place, and so
                // becomes the running program: "0" and "1" followed by a new "0" leave "1", "0".
                list.removeAt(i);
                break;
            }
        }
        list.append(&logic);
    };
    // The network's programs are loaded before the additional ones, which can therefore replace
    // them and take over as the running program.
    for (const SumoTlLogicRecord& logic : c.net.tlLogics)
        load(logic);
    for (const SumoTlLogicRecord& logic : m_additionalPrograms)
        load(logic);

    // Rail signals and rail crossings name lights that SUMO builds itself;
    // their connections are movements that no program here controls.
    for (const QString& tl : qAsConst(c.linkedTrafficLights)) {
        if (programs.contains(tl))
            continue;
        c.report->skip(SumoText::tr("traffic lights without program"),
                       SumoText::tr("no <tlLogic> gives their states (rail signals, rail crossings), so the "
                                      "connections they name are not signalised"));
        c.report->addNote(SumoText::tr("traffic light '%1' has no <tlLogic>: its %2 connections are not signalised")
                              .arg(tl, QString::number(c.links.value(tl).size())));
    }

    c.report->add(SumoReport::TrafficLights, order.size());
    for (int i = 0; i < order.size(); ++i) {
        // Ids follow the order of first appearance and start at 1. A light that turns out to
        // control nothing still uses up its id, so the numbers in the controller list may have
        // gaps.
        const int tlId = i + 1;
        c.report->addTrafficLight(tlId, order.at(i));
        if (!buildTrafficLight(tlId, programs.value(order.at(i)), controllers, error))
            return false;
    }
    // Both calls need the sets that buildTrafficLight() fills, and need them for all lights: the
    // movements of one stop line may belong to different lights.
    unmarkUncontrolledStopLines();
    countJunctionsWithoutGranule();
    return true;
}

// Appends one string per phase, all of the same length, so that buildTrafficLight() can take any
// link index below that length from every phase. A program of type "off" without phases succeeds
// and appends nothing.
bool SumoSignalBuilder::phaseStates(const SumoTlLogicRecord& logic, QVector<QString>* states, QString* error) const
{
    const SumoBuildContext& c = *m_context;
    const QString file = programFile(c, logic);
    // Only a dark traffic light may do without phases.
    if (logic.phases.isEmpty() && logic.type != QLatin1String("off")) {
        *error = c.errorAt(SumoSource{file, logic.line},
                           SumoText::tr("<tlLogic id=\"%1\"> has no phases").arg(logic.id));
        return false;
    }
    // The first phase sets the length that the others must match.
    const int signalCount = logic.phases.isEmpty() ? 0 : logic.phases.first().state.size();
    for (const SumoPhaseRecord& phase : logic.phases) {
        if (phase.state.size() != signalCount) {
            *error = c.errorAt(SumoSource{file, phase.line},
                               SumoText::tr("<tlLogic id=\"%1\">: the phases have states of different "
                                              "lengths (%2 and %3)")
                                   .arg(logic.id, QString::number(signalCount), QString::number(phase.state.size())));
            return false;
        }
        QString normalised(signalCount, QChar());
        for (int i = 0; i < signalCount; ++i) {
            normalised[i] = SumoSignalPlan::normalised(phase.state.at(i));
            // A null character is the answer for a state that is not known.
            if (normalised.at(i).isNull()) {
                *error = c.errorAt(SumoSource{file, phase.line},
                                   SumoText::tr("<tlLogic id=\"%1\">: unknown signal state '%2'")
                                       .arg(logic.id, phase.state.at(i)));
                return false;
            }
        }
        states->append(normalised);
    }
    return true;
}

// Converts one light, whose program list must not be empty. Returning true does not promise a
// controller: a light without links, or without green for any of them, ends early and adds none.
bool SumoSignalBuilder::buildTrafficLight(int tlId, const QList<const SumoTlLogicRecord*>& loaded,
                                          QList<SumoController>* controllers, QString* error)
{
    SumoBuildContext& c = *m_context;
    const QString id = loaded.first()->id;
    const QVector<SumoLink> links = c.links.value(id);
    if (links.isEmpty()) {
        c.report->skip(SumoText::tr("traffic lights"), SumoText::tr("they control no connection between road edges"));
        return true;
    }
    // The running program first, then the others in load order.
    QList<const SumoTlLogicRecord*> programs = loaded;
    // The last loaded program runs, so A, B, C becomes C, A, B. The columns, the cutting by offset
    // and takeFirst() below all rely on this order.
    programs.move(programs.size() - 1, 0);
    QVector<QVector<QString>> states(programs.size());
    for (int p = 0; p < programs.size(); ++p) {
        if (!phaseStates(*programs.at(p), &states[p], error))
            return false;
    }

    // Link indexes in ascending order, each with its states over the
    // phases of all programs.
    QMap<int, QString> columns;
    for (const SumoLink& link : links) {
        for (int p = 0; p < programs.size(); ++p) {
            const int signalCount = states.at(p).isEmpty() ? 0 : states.at(p).first().size();
            // Checked for every link and program, because the columns index the states without a
            // further test. A program without phases has no states to index and is let through.
            if (link.linkIndex >= signalCount && !states.at(p).isEmpty()) {
                *error = c.errorAt(link.line, SumoText::tr("<connection>: link index %1 of traffic light '%2' is "
                                                             "beyond the %3 signals of its program '%4'")
                                                  .arg(QString::number(link.linkIndex), id,
                                                       QString::number(signalCount), programs.at(p)->programId));
                return false;
            }
        }
        // Several connections may share a link index; they show the same signal, so one column
        // serves them all.
        if (columns.contains(link.linkIndex))
            continue;
        QString column;
        // With the phases "Gr" and "rG" of the first program and "gr" of the second, link 0 gets
        // "Grg" and link 1 "rGr".
        for (const QVector<QString>& program : qAsConst(states)) {
            for (const QString& state : program)
                column.append(state.at(link.linkIndex));
        }
        columns.insert(link.linkIndex, column);
    }

    // A link that is green in no phase is not controlled; the others with
    // the same states form one group.
    QHash<QString, int> groupOfKey;
    QVector<QStringList> groupLinks;
    QVector<QString> groupColumns; // with "G" where any of its links has it
    QHash<int, int> groupOfLink;
    int uncontrolled = 0;
    // The map runs through the link indexes in ascending order, which gives the groups their
    // numbering by lowest link.
    for (auto it = columns.constBegin(); it != columns.constEnd(); ++it) {
        const QString key = groupKey(it.value());
        if (!key.contains(QLatin1Char('G'))) {
            ++uncontrolled;
            continue;
        }
        // Group numbers start at 1, so the 0 that the look-up gives for an unknown key means that
        // no group exists yet. The vectors are indexed with the number less one.
        int group = groupOfKey.value(key);
        if (group == 0) {
            groupColumns.append(it.value());
            groupLinks.append(QStringList());
            group = groupColumns.size();
            groupOfKey.insert(key, group);
        }
        // Links of one group have columns of equal length that differ at most in "G" and "g". "Gg"
        // merged with "gG" gives "GG".
        QString& merged = groupColumns[group - 1];
        for (int i = 0; i < merged.size(); ++i) {
            if (it.value().at(i) == QLatin1Char('G'))
                merged[i] = QLatin1Char('G');
        }
        groupLinks[group - 1].append(QString::number(it.key()));
        groupOfLink.insert(it.key(), group);
    }
    if (uncontrolled > 0) {
        c.report->skip(SumoText::tr("signal links without green"),
                       SumoText::tr("no phase gives them green, so their movements have no signal group"),
                       uncontrolled);
    }
    if (groupColumns.isEmpty()) {
        c.report->addNote(SumoText::tr("traffic light %1 (%2): no program gives any link green, so no junction "
                                         "gets a granule")
                              .arg(QString::number(tlId), id));
        return true;
    }

    // A granule on every junction where the light controls a link. Kovra
    // makes the crossroad from one of them, so each granule holds every
    // signal group.
    QStringList junctions;
    for (const SumoLink& link : links) {
        // Only links with a group count: a junction where the light never shows green gets no
        // granule from it.
        if (groupOfLink.contains(link.linkIndex) && !junctions.contains(link.junction))
            junctions.append(link.junction);
    }
    for (const QString& junction : qAsConst(junctions)) {
        Node* node = c.nodes.value(junction);
        if (!node)
            continue;
        // Also turns a node that the road builder classed otherwise into a traffic light, since a
        // program does control it.
        node->setType(Node::TrafficLight);
        Granule* granule = new Granule(c.newId(), tlId, node);
        granule->setObjectName(id);
        granule->setPosition(node->position());
        granule->setProperty("sumoId", QVariant(id));
        QVector<SignalGroup*> groups;
        for (int g = 0; g < groupColumns.size(); ++g) {
            SignalGroup* group = new SignalGroup(c.newId(), g + 1, granule);
            group->setObjectName(QStringLiteral("%1 links %2").arg(id, groupLinks.at(g).join(QLatin1Char(' '))));
            groups.append(group);
        }
        // Takes the links of all the light's junctions, not just those of this one, to match the
        // full set of groups.
        for (const SumoLink& link : links) {
            const int group = groupOfLink.value(link.linkIndex);
            // Zero stands for a link that no program gives green.
            if (group == 0)
                continue;
            if (link.connection) {
                groups.at(group - 1)->addConnection(link.connection);
                // Keeps the marking of the stop line in front of this connection when
                // unmarkUncontrolledStopLines() runs.
                m_signalledMovements.insert(link.connection);
            }
            if (link.crossWalk)
                groups.at(group - 1)->addCrossWalk(link.crossWalk);
        }
        m_granuleJunctions.insert(junction);
        c.report->add(SumoReport::SignalisedJunctions);
    }
    if (junctions.size() > 1) {
        c.report->addNote(SumoText::tr("traffic light %1 (%2) controls %3 junctions; each gets a granule with all "
                                         "its signal groups")
                              .arg(QString::number(tlId), id, QString::number(junctions.size())));
    }

    // Each program's states of the groups, phase by phase.
    QList<SumoController> converted;
    int offset = 0;
    for (int p = 0; p < programs.size(); ++p) {
        const int phaseCount = states.at(p).size();
        QVector<QString> groupStates;
        // Undoes the joining of the columns: with programs of two and one phases, "Grg" is cut
        // into "Gr" at offset 0 and "g" at offset 2. A program without phases takes nothing and
        // leaves the offset where it is.
        for (const QString& column : qAsConst(groupColumns))
            groupStates.append(column.mid(offset, phaseCount));
        offset += phaseCount;
        SumoController controller = SumoSignalPlan::convert(*programs.at(p), groupStates);
        controller.setTlId(tlId);
        if (controller.stages().isEmpty()) {
            c.report->addNote(SumoText::tr("traffic light %1 (%2): its program '%3' shows no green, so it has no "
                                             "stage")
                                  .arg(QString::number(tlId), id, programs.at(p)->programId));
        }
        converted.append(controller);
    }
    // The running program was moved to the front, so it comes out first, and what remains are the
    // further programs in load order.
    SumoController running = converted.takeFirst();
    running.setFurtherPrograms(converted);
    if (!converted.isEmpty()) {
        c.report->addNote(SumoText::tr("traffic light %1 (%2) runs program '%3'; its controller file holds %4 "
                                         "further programs")
                              .arg(QString::number(tlId), id, running.programId(),
                                   QString::number(converted.size())));
    }
    controllers->append(running);
    return true;
}

// Only takes markings away. The nodes considered are those typed as traffic lights, with or
// without a granule.
void SumoSignalBuilder::unmarkUncontrolledStopLines() const
{
    const SumoBuildContext& c = *m_context;
    for (const SumoEdgeRecord& record : c.net.edges) {
        if (record.function != SumoEdgeRecord::Normal)
            continue;
        Node* end = c.nodes.value(record.to);
        if (!end || (end->type() != Node::TrafficLight && !m_granuleJunctions.contains(record.to)))
            continue;
        for (const SumoLaneRecord& laneRecord : record.lanes) {
            Lane* lane = c.lanes.value(laneRecord.id);
            // Sidewalk lanes have no lane object and so no line to unmark.
            Stopline* line = lane ? lane->stopline() : nullptr;
            if (!line)
                continue;
            bool signalled = false;
            // One movement with a signal group is enough to keep the line; a line without
            // connections loses its marking.
            for (const Connection* connection : line->connections())
                signalled = signalled || m_signalledMovements.contains(connection);
            if (!signalled)
                line->setMarked(false);
        }
    }
}

void SumoSignalBuilder::countJunctionsWithoutGranule() const
{
    const SumoBuildContext& c = *m_context;
    for (const SumoJunctionRecord& record : c.net.junctions) {
        // Goes by the type in the SUMO record. Junctions in the set were already counted when
        // their granule was made, and would otherwise be counted again.
        if (!record.type.startsWith(QLatin1String("traffic_light")) || m_granuleJunctions.contains(record.id))
            continue;
        c.report->add(SumoReport::SignalisedJunctions);
        c.report->skip(SumoText::tr("granules of traffic-light junctions"),
                       SumoText::tr("no program controls a link there (the junction counts as signalised)"));
    }
}

} // namespace Tesmo
