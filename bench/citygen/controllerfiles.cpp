/*
 * Turns the signalised nodes of a network into controller files. For each one it collects the
 * numbers of the signal groups under the node's granule, builds a controller from them and the
 * junction's place in the layout, and writes it out as text. The first failure ends the run with a
 * message; files written before it stay in the directory.
 */
#include "controllerfiles.h"

#include "citylayout.h"

#include "tesmogranule.h"
#include "tesmonetwork.h"
#include "tesmonode.h"
#include "tesmosignalgroup.h"

#include "cnfcontroller.h"
#include "cnfphase.h"
#include "cnfphasedef.h"
#include "cnfprogram.h"
#include "cnfwriter.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QVariant>

namespace {

QSharedPointer<CnfProgram> program(const QString& id, CnfProgram::Type type, const QString& name)
{
    const QSharedPointer<CnfProgram> result = QSharedPointer<CnfProgram>::create();
    result->setIdentifier(id);
    result->setType(type);
    result->setName(name);
    return result;
}

void fillController(const CityLayout& layout, const CityLayout::Node& junction, const QSet<int>& groups,
                    CnfController* controller)
{
    // Keeps the numbers in the order they are listed, not in the set's hash order, so the same
    // junction always gives the same phase. When the junction has none of them the list is empty,
    // but the phase is still made.
    auto present = [&groups](std::initializer_list<int> numbers) {
        QList<int> result;
        for (int number : numbers) {
            if (groups.contains(number))
                result.append(number);
        }
        return result;
    };

    controller->setNumber(junction.id);
    const QString row = layout.rowName(junction.row);
    const QString column = layout.columnName(junction.column);
    const QSharedPointer<CnfPhase> rowPhase = CnfPhase::create(QStringLiteral("row"), row, 10, present({ 1, 2, 7, 8, 11, 12 }));
    const QSharedPointer<CnfPhase> rowLeft
        = CnfPhase::create(QStringLiteral("row-left"), row + QLatin1String(" left turns"), 5, present({ 3, 4 }));
    const QSharedPointer<CnfPhase> columnPhase
        = CnfPhase::create(QStringLiteral("column"), column, 8, present({ 5, 6, 15, 16, 13, 14 }));
    const QSharedPointer<CnfPhase> columnLeft
        = CnfPhase::create(QStringLiteral("column-left"), column + QLatin1String(" left turns"), 5, present({ 9, 10 }));

    // Junctions on an avenue run a longer cycle with more green for it.
    const bool avenue = layout.isAvenueRow(junction.row) || layout.isAvenueColumn(junction.column);
    // The cycle must equal the sum of the last arguments of the four entries below: 36 + 12 + 30 +
    // 12 = 90 on an avenue, 30 + 10 + 30 + 10 = 80 elsewhere. Change one and the other has to
    // follow.
    const int cycle = avenue ? 90 : 80;
    const QList<QSharedPointer<CnfPhaseDef>> entries = {
        CnfPhaseDef::create(rowPhase, 5, avenue ? 36 : 30),
        CnfPhaseDef::create(rowLeft, 4, avenue ? 12 : 10),
        CnfPhaseDef::create(columnPhase, 5, 30),
        CnfPhaseDef::create(columnLeft, 4, avenue ? 12 : 10),
    };

    QSharedPointer<CnfProgram> day;
    // Ids 3, 4 and 5 give fixed time, coordinated and vehicle actuated in turn.
    switch (junction.id % 3) {
    case 0:
        day = program(QStringLiteral("1"), CnfProgram::FixedTime, QStringLiteral("Weekday"));
        break;
    case 1:
        // The remainder keeps the offset below the cycle: column 5, row 2 gives 85 + 22 = 107,
        // which becomes 27 in a cycle of 80 and 17 in one of 90.
        day = program(QStringLiteral("1"), CnfProgram::CoordinatedFixedTime, QStringLiteral("Green wave"));
        // Offsets that let a platoon drive down the rows and columns.
        day->setOffset((junction.column * 17 + junction.row * 11) % cycle);
        // Within this case the test holds for ids 7, 19, 31 and so on, every twelfth. The night
        // program is added here, ahead of the day program that is added at the end, and the day
        // program then takes the identifier 2.
        if (junction.id % 4 == 3) {
            controller->addProgram(
                program(QStringLiteral("night"), CnfProgram::Flashing, QStringLiteral("Night flashing")));
            day->setIdentifier(QStringLiteral("2"));
        }
        break;
    default:
        day = program(QStringLiteral("1"), CnfProgram::VehicleActuated, QStringLiteral("All day"));
        // The indices follow the order of the list above: 0 is the row, 2 the column, 3 the
        // column's left turns. Reordering the entries would move these settings to other phases.
        entries.at(0)->setProperty("minGreen", 15);
        entries.at(2)->setProperty("recall", QStringLiteral("min"));
        // No detectors on the column's left-turn lanes: the phase is not
        // served.
        entries.at(3)->setProperty("recall", QStringLiteral("none"));
        break;
    }
    day->setCycle(cycle, false);
    for (const QSharedPointer<CnfPhaseDef>& e : entries)
        day->addPhase(e);
    controller->addProgram(day);
}

} // namespace

bool ControllerFiles::write(const Tesmo::Network* network, const CityLayout& layout, const QString& directory,
                            QString* error, int firstNode, int endNode)
{
    // An existing directory counts as success, so a city can be written part by part into the same
    // one.
    if (!QDir().mkpath(directory)) {
        *error = QStringLiteral("cannot create %1").arg(directory);
        return false;
    }
    const QList<CityLayout::Node>& nodes = layout.nodes();
    const QList<Tesmo::Node*> networkNodes = network->nodes();
    for (const Tesmo::Node* node : networkNodes) {
        const Tesmo::Granule* granule = node->granule();
        // The junction's controller number is its node id, its place in
        // the layout's list of junctions.
        const int index = node->id() - 1;
        // A node without a granule gets no file. The bounds also keep the index valid for
        // nodes.at() below, so an endNode that is given must not exceed the size of the layout's
        // list.
        if (!granule || index < firstNode || index >= (endNode < 0 ? nodes.size() : endNode))
            continue;
        // The search goes through all descendants of the granule, not just its direct children.
        QSet<int> groups;
        const QList<Tesmo::SignalGroup*> signalGroups = granule->findChildren<Tesmo::SignalGroup*>();
        for (const Tesmo::SignalGroup* group : signalGroups)
            groups.insert(group->tlId());

        CnfController controller;
        fillController(layout, nodes.at(index), groups, &controller);
        // Controller 12 becomes JSON, controller 7 text.
        const CnfWriter::Format format = granule->tlId() % 2 == 0 ? CnfWriter::Json : CnfWriter::Text;
        // The directory is the user's and may hold a '%': it is not part of
        // the pattern.
        const QString name = directory + QLatin1Char('/') + CnfWriter::fileName(granule->tlId(), format);
        QString reason;
        const QByteArray contents = CnfWriter::write(controller, format, &reason);
        // Empty contents are the sign of failure here. Both places of the message are filled in
        // one call, so a "%2" inside the path is not taken for a place.
        if (contents.isEmpty()) {
            *error = QStringLiteral("cannot write %1: %2").arg(name, reason);
            return false;
        }
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size()) {
            *error = QStringLiteral("cannot write %1: %2").arg(name, file.errorString());
            return false;
        }
    }
    return true;
}
