/*
 * Turns a controller into lines of text for tests to compare. dump() walks the programs and their
 * phase entries in the order the controller gives them, and shownProperty() reads the values that
 * an entry may lack. A phase appears only through a program that runs it, so a test must refer to
 * a phase to see it.
 */
#ifndef CNFDUMP_H
#define CNFDUMP_H

#include "cnfcontroller.h"
#include "cnfphase.h"
#include "cnfphasedef.h"
#include "cnfprogram.h"

#include <QStringList>
#include <QVariant>

// A property the object does not have shows as "-", which keeps it apart from one that holds an
// empty text.
inline QString shownProperty(const QObject* object, const char* name)
{
    const QVariant value = object->property(name);
    if (!value.isValid())
        return QStringLiteral("-");
    return value.toString();
}

// A controller as text, one line per program and per phase entry, so that
// two controllers compare as a whole and a difference shows where it is.
inline QStringList dump(const CnfController& controller)
{
    QStringList lines;
    lines << QStringLiteral("controller %1").arg(controller.property("number").toString());
    const QList<QSharedPointer<CnfProgram>> programs = controller.programs();
    for (const QSharedPointer<CnfProgram>& program : programs) {
        // The name goes in last, because a later arg() could replace a marker such as %1 inside
        // it.
        lines << QStringLiteral("program %1 type %2 cycle %3 offset %4 cycleOffset %5 name '%6'")
                     .arg(program->identifier())
                     .arg(int(program->type()))
                     .arg(program->cycle(true))
                     .arg(program->offset())
                     .arg(program->cycleOffset(0))
                     .arg(program->name());
        const QList<QSharedPointer<CnfPhaseDef>> entries = program->phases();
        for (const QSharedPointer<CnfPhaseDef>& entry : entries) {
            const QSharedPointer<CnfPhase> body = entry->phase();
            QStringList green;
            for (int group : body->greenSignalGroups())
                green << QString::number(group);
            // A number and a text of the same digits would print alike, so the type is checked and
            // a wrong one shows.
            const QVariant minGreen = entry->property("minGreen");
            lines << QStringLiteral("  %1 '%2' min %3 green %4 | interstage %5 length %6 "
                                    "recall %7 minGreen %8")
                         .arg(body->id(), body->name())
                         .arg(body->minLength())
                         .arg(green.join(QLatin1Char(',')))
                         .arg(entry->phaseInterstate())
                         .arg(entry->fullLength())
                         .arg(shownProperty(entry.data(), "recall"))
                         .arg(minGreen.isValid() && minGreen.userType() != QMetaType::Int
                                  ? QStringLiteral("not an int")
                                  : shownProperty(entry.data(), "minGreen"));
        }
    }
    return lines;
}

#endif // CNFDUMP_H
