#include "controllerfiles.h"

#include "citylayout.h"

#include "tesmogranule.h"
#include "tesmonetwork.h"
#include "tesmonode.h"
#include "tesmosignalgroup.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QVector>

namespace {

struct Phase
{
    QString id;
    QString name;
    int min;
    QVector<int> green;
};

struct Entry
{
    QString phase;
    int interstage;
    int length;
    QString recall;    // empty: not given
    int minGreen = 0;  // 0: not given
};

struct Program
{
    QString id;
    QString type; // keyword
    int cycle = 0;
    int offset = 0;
    QString name;
    QVector<Entry> entries;
};

struct Controller
{
    int number = 0;
    QVector<Phase> phases;
    QVector<Program> programs;
};

Controller controllerOf(const CityLayout& layout, const CityLayout::Node& junction, const QSet<int>& groups)
{
    auto present = [&groups](std::initializer_list<int> numbers) {
        QVector<int> result;
        for (int number : numbers) {
            if (groups.contains(number))
                result.append(number);
        }
        return result;
    };

    Controller controller;
    controller.number = junction.id;
    const QString row = layout.rowName(junction.row);
    const QString column = layout.columnName(junction.column);
    controller.phases = {
        { QStringLiteral("row"), row, 10, present({ 1, 2, 7, 8, 11, 12 }) },
        { QStringLiteral("row-left"), row + QLatin1String(" left turns"), 5, present({ 3, 4 }) },
        { QStringLiteral("column"), column, 8, present({ 5, 6, 15, 16, 13, 14 }) },
        { QStringLiteral("column-left"), column + QLatin1String(" left turns"), 5, present({ 9, 10 }) },
    };

    // Junctions on an avenue run a longer cycle with more green for it.
    const bool avenue = layout.isAvenueRow(junction.row) || layout.isAvenueColumn(junction.column);
    const int cycle = avenue ? 90 : 80;
    Program program;
    program.id = QStringLiteral("1");
    program.cycle = cycle;
    program.entries = {
        { QStringLiteral("row"), 5, avenue ? 36 : 30, QString() },
        { QStringLiteral("row-left"), 4, avenue ? 12 : 10, QString() },
        { QStringLiteral("column"), 5, 30, QString() },
        { QStringLiteral("column-left"), 4, avenue ? 12 : 10, QString() },
    };

    switch (junction.id % 3) {
    case 0:
        program.type = QStringLiteral("fixed");
        program.name = QStringLiteral("Weekday");
        break;
    case 1:
        program.type = QStringLiteral("coordinated");
        program.name = QStringLiteral("Green wave");
        // Offsets that let a platoon drive down the rows and columns.
        program.offset = (junction.column * 17 + junction.row * 11) % cycle;
        if (junction.id % 4 == 3) {
            Program night;
            night.id = QStringLiteral("night");
            night.type = QStringLiteral("flashing");
            night.name = QStringLiteral("Night flashing");
            controller.programs.append(night);
            program.id = QStringLiteral("2");
        }
        break;
    default:
        program.type = QStringLiteral("actuated");
        program.name = QStringLiteral("All day");
        program.entries[0].minGreen = 15;
        program.entries[2].recall = QStringLiteral("min");
        // No detectors on the column's left-turn lanes: the phase is not
        // served.
        program.entries[3].recall = QStringLiteral("none");
        break;
    }
    controller.programs.append(program);
    return controller;
}

QString quoted(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QByteArray cnfText(const Controller& controller)
{
    QString text;
    text += QStringLiteral("# Generated city controller.\ncontroller %1\n").arg(controller.number);
    for (const Phase& phase : controller.phases) {
        text += QStringLiteral("\nphase %1\n  name %2\n  min %3\n").arg(phase.id, quoted(phase.name)).arg(phase.min);
        if (!phase.green.isEmpty()) {
            text += QLatin1String("  green");
            for (int group : phase.green)
                text += QLatin1Char(' ') + QString::number(group);
            text += QLatin1Char('\n');
        }
        text += QLatin1String("end\n");
    }
    for (const Program& program : controller.programs) {
        text += QStringLiteral("\nprogram %1\n  type %2\n").arg(program.id, program.type);
        if (!program.entries.isEmpty())
            text += QStringLiteral("  cycle %1\n  offset %2\n").arg(program.cycle).arg(program.offset);
        text += QStringLiteral("  name %1\n").arg(quoted(program.name));
        for (const Entry& entry : program.entries) {
            text += QStringLiteral("  phase %1 interstage %2 length %3")
                            .arg(entry.phase).arg(entry.interstage).arg(entry.length);
            if (!entry.recall.isEmpty())
                text += QLatin1String(" recall ") + entry.recall;
            if (entry.minGreen > 0)
                text += QStringLiteral(" minGreen %1").arg(entry.minGreen);
            text += QLatin1Char('\n');
        }
        text += QLatin1String("end\n");
    }
    return text.toUtf8();
}

QByteArray jsonText(const Controller& controller)
{
    QJsonArray phases;
    for (const Phase& phase : controller.phases) {
        QJsonArray green;
        for (int group : phase.green)
            green.append(group);
        phases.append(QJsonObject{ { QStringLiteral("id"), phase.id },
                                   { QStringLiteral("name"), phase.name },
                                   { QStringLiteral("min"), phase.min },
                                   { QStringLiteral("green"), green } });
    }
    QJsonArray programs;
    for (const Program& program : controller.programs) {
        QJsonObject object{ { QStringLiteral("id"), program.id },
                            { QStringLiteral("type"), program.type },
                            { QStringLiteral("name"), program.name } };
        if (!program.entries.isEmpty()) {
            object.insert(QStringLiteral("cycle"), program.cycle);
            object.insert(QStringLiteral("offset"), program.offset);
            QJsonArray entries;
            for (const Entry& entry : program.entries) {
                QJsonObject e{ { QStringLiteral("phase"), entry.phase },
                               { QStringLiteral("interstage"), entry.interstage },
                               { QStringLiteral("length"), entry.length } };
                if (!entry.recall.isEmpty())
                    e.insert(QStringLiteral("recall"), entry.recall);
                if (entry.minGreen > 0)
                    e.insert(QStringLiteral("minGreen"), entry.minGreen);
                entries.append(e);
            }
            object.insert(QStringLiteral("phases"), entries);
        }
        programs.append(object);
    }
    const QJsonObject root{ { QStringLiteral("controller"), controller.number },
                            { QStringLiteral("phases"), phases },
                            { QStringLiteral("programs"), programs } };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace

bool ControllerFiles::write(const Tesmo::Network* network, const CityLayout& layout, const QString& directory,
                            QString* error)
{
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
        if (!granule || index < 0 || index >= nodes.size())
            continue;
        QSet<int> groups;
        const QList<Tesmo::SignalGroup*> signalGroups = granule->findChildren<Tesmo::SignalGroup*>();
        for (const Tesmo::SignalGroup* group : signalGroups)
            groups.insert(group->tlId());

        const Controller controller = controllerOf(layout, nodes.at(index), groups);
        const bool json = granule->tlId() % 2 == 0;
        // The directory is the user's and may hold a '%': it is not part of
        // the pattern.
        const QString name = directory
                + QStringLiteral("/dat%1.%2")
                          .arg(granule->tlId(), 5, 10, QLatin1Char('0'))
                          .arg(json ? QStringLiteral("json") : QStringLiteral("cnf"));
        QFile file(name);
        const QByteArray contents = json ? jsonText(controller) : cnfText(controller);
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size()) {
            *error = QStringLiteral("cannot write %1: %2").arg(name, file.errorString());
            return false;
        }
    }
    return true;
}
