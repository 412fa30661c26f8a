/*
 * Turns a controller into the bytes of a controller file in two steps: it checks the whole
 * controller, and writes only when that succeeds. The check walks the programs and their entries,
 * stops at the first problem, and gathers the phase bodies the entries share into one list without
 * repeats. The text or JSON builder then takes that list with the same controller and tests
 * nothing again: it dereferences phases and splits cycles into digits on the strength of the
 * check. A new rule about what a file can hold therefore belongs in the check.
 */
#include "cnfwriter.h"

#include "cnfassembler_p.h"
#include "cnfcontroller.h"
#include "cnfmessages_p.h"
#include "cnfphase.h"
#include "cnfphasedef.h"
#include "cnfprogram.h"
#include "cnftextlexer_p.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QVariant>

namespace {

using Bodies = QList<QSharedPointer<CnfPhase>>;

// Returns false in every case, so a check can report a problem and leave in one statement. With a
// null `error` the result is the same, without a message.
bool fail(QString* error, const QString& where, const QString& problem)
{
    if (error)
        *error = cnfFailure(where, problem);
    return false;
}

// A ".cnf" file is read line by line, and a quoted text may hold a tab but
// no other control character.
bool writable(const QString& text, CnfWriter::Format format)
{
    // JSON strings can escape control characters, so the limit is for the line-based format alone.
    if (format == CnfWriter::Json)
        return true;
    // The category covers line feed, carriage return and the other codes below U+0020, and U+007F
    // to U+009F. Tab belongs to it too, hence the exception. An empty text passes.
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control && c != QLatin1Char('\t'))
            return false;
    }
    return true;
}

QString unwritable()
{
    return CnfWriter::tr("a text with a control character cannot be written in a .cnf file");
}

// Looks at one body by itself; a clash with another body's identifier is for check() to find, as
// it sees them all. A body that several entries share is checked once.
bool checkBody(const CnfPhase& body, const QString& where, CnfWriter::Format format, QString* error)
{
    if (body.id().isEmpty())
        return fail(error, where, CnfWriter::tr("a phase has no identifier"));
    const QString at = where + QLatin1String(", phase ") + cnfShown(body.id());
    if (!writable(body.id(), format) || !writable(body.name(), format))
        return fail(error, at, unwritable());
    if (body.minLength() < 0)
        return fail(error, at, CnfWriter::tr("the minimum length must not be negative"));
    // Groups 3, 5, 3 fail at the third one. The order of the groups is free, and an empty list
    // passes.
    QSet<int> seen;
    for (int group : body.greenSignalGroups()) {
        if (group < 0)
            return fail(error, at, CnfWriter::tr("signal group %1 is negative").arg(group));
        if (seen.contains(group))
            return fail(error, at, CnfWriter::tr("signal group %1 is listed twice").arg(group));
        seen.insert(group);
    }
    return true;
}

// Looks at the entry's own values, not inside the body it points to. It has to pass before the
// caller uses that body, since a null phase is refused here.
bool checkEntry(const CnfPhaseDef& entry, const QString& at, CnfWriter::Format format, QString* error)
{
    if (!entry.phase())
        return fail(error, at, CnfWriter::tr("the entry has no phase"));
    if (entry.phaseInterstate() < 0 || entry.fullLength() < 0)
        return fail(error, at, CnfWriter::tr("the interstage and the length must not be negative"));
    // An invalid QVariant means that the entry has no such value, which is allowed and leaves the
    // key out of the file. A recall that is set but empty is an error, not the same as none.
    const QVariant recall = entry.property("recall");
    if (recall.isValid() && (recall.toString().isEmpty() || !writable(recall.toString(), format)))
        return fail(error, at, CnfWriter::tr("'recall' must be a text that is not empty"));
    const QVariant minGreen = entry.property("minGreen");
    // toInt() gives 0 for a value it cannot convert, which would pass the sign test, so `whole`
    // carries that failure. The call sets it, so the test of `whole` must stay to the right of the
    // call.
    bool whole = true;
    if (minGreen.isValid() && (minGreen.toInt(&whole) < 0 || !whole))
        return fail(error, at, CnfWriter::tr("'minGreen' must be a whole number of seconds, not negative"));
    return true;
}

// Checks that the controller can be written and reads back the same, and
// collects its phase bodies in the order the programs first run them.
bool check(const CnfController& controller, CnfWriter::Format format, Bodies* bodies, QString* error)
{
    const QString where = QStringLiteral("controller %1").arg(controller.number());
    if (controller.number() < 0)
        return fail(error, where, CnfWriter::tr("the controller number must not be negative"));
    // Keeps the object behind each identifier, not just the identifier, to tell one body used
    // twice from two bodies with the same identifier.
    QHash<QString, const CnfPhase*> bodyIds;
    QSet<QString> programIds;
    const QList<QSharedPointer<CnfProgram>> programs = controller.programs();
    // The limits come from the assembler, so both sides use the same numbers. A controller with
    // exactly the maximum passes.
    if (programs.size() > CnfAssembler::maxPrograms) {
        return fail(error, where, CnfWriter::tr("a controller file holds at most %1 programs")
                                      .arg(CnfAssembler::maxPrograms));
    }
    for (const QSharedPointer<CnfProgram>& program : programs) {
        if (program->identifier().isEmpty())
            return fail(error, where, CnfWriter::tr("a program has no identifier"));
        const QString at = where + QLatin1String(", program ") + cnfShown(program->identifier());
        if (programIds.contains(program->identifier()))
            return fail(error, at, CnfWriter::tr("two programs have this identifier"));
        programIds.insert(program->identifier());
        if (!writable(program->identifier(), format) || !writable(program->name(), format))
            return fail(error, at, unwritable());
        // The type need not be a known one here: the JSON builder writes an unknown type as its
        // number.
        if (int(program->type()) < 0)
            return fail(error, at, CnfWriter::tr("the type code must not be negative"));
        if (program->cycle(true) < 0)
            return fail(error, at, CnfWriter::tr("the cycle must not be negative"));

        const QList<QSharedPointer<CnfPhaseDef>> entries = program->phases();
        if (entries.size() > CnfAssembler::maxEntriesPerProgram) {
            return fail(error, at, CnfWriter::tr("a program holds at most %1 phase entries")
                                       .arg(CnfAssembler::maxEntriesPerProgram));
        }
        for (int i = 0; i < entries.size(); ++i) {
            const CnfPhaseDef& entry = *entries.at(i);
            // Must come before the body is used below, which relies on a phase that is not null.
            // Messages count entries from 1.
            if (!checkEntry(entry, at + CnfWriter::tr(", entry %1").arg(i + 1), format, error))
                return false;
            const QSharedPointer<CnfPhase> body = entry.phase();
            // value() gives null for an identifier not met before. When one program runs A, B and
            // the next B, C, the second B is passed over and the list becomes A, B, C. An empty
            // identifier is not stored, so it goes on to checkBody(), which refuses it.
            const CnfPhase* known = bodyIds.value(body->id());
            if (known == body.data())
                continue;
            // Entries in a file name their phase by identifier alone, so two separate bodies under
            // one identifier are refused even when their contents are equal.
            if (known) {
                return fail(error, where + QLatin1String(", phase ") + cnfShown(body->id()),
                            CnfWriter::tr("two phase bodies have this identifier"));
            }
            if (!checkBody(*body, where, format, error))
                return false;
            bodyIds.insert(body->id(), body.data());
            bodies->append(body);
        }
    }
    return true;
}

bool knownType(CnfProgram::Type type)
{
    return CnfProgram::knownTypes().contains(type);
}

// "90" or "90.5".
QString cycleText(int tenths)
{
    // 900 tenths give "90" and 905 give "90.5". The value must not be negative, which check()
    // makes sure of: -5 would come out as "0.-5".
    if (tenths % 10 == 0)
        return QString::number(tenths / 10);
    return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

QString quoted(const QString& text)
{
    QString escaped = text;
    // Backslashes have to be doubled first; the other way round, the backslashes put before quotes
    // would be doubled too. The text a"b\c becomes "a\"b\\c".
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// An identifier or keyword: bare when it reads back as one bare token.
QString word(const QString& text)
{
    return CnfTextLexer::isBareWord(text) ? text : quoted(text);
}

// Writes the bodies before the programs, whose phase lines then need only an identifier. `bodies`
// must be the list check() filled for this controller.
QByteArray textFile(const CnfController& controller, const Bodies& bodies)
{
    QString text = QStringLiteral("controller %1\n").arg(controller.number());
    for (const QSharedPointer<CnfPhase>& body : bodies) {
        // Identifiers get quotes only when they need them, while names below are always quoted.
        text += QLatin1String("\nphase ") + word(body->id()) + QLatin1Char('\n');
        if (!body->name().isEmpty())
            text += QLatin1String("  name ") + quoted(body->name()) + QLatin1Char('\n');
        // The minimum is written even when it is 0; only an empty name or group list leaves its
        // line out.
        text += QStringLiteral("  min %1\n").arg(body->minLength());
        const QList<int> groups = body->greenSignalGroups();
        if (!groups.isEmpty()) {
            text += QLatin1String("  green");
            for (int group : groups)
                text += QLatin1Char(' ') + QString::number(group);
            text += QLatin1Char('\n');
        }
        text += QLatin1String("end\n");
    }
    const QList<QSharedPointer<CnfProgram>> programs = controller.programs();
    for (const QSharedPointer<CnfProgram>& program : programs) {
        text += QLatin1String("\nprogram ") + word(program->identifier()) + QLatin1Char('\n');
        text += QLatin1String("  type ") + CnfProgram::typeName(program->type(), false) + QLatin1Char('\n');
        text += QLatin1String("  cycle ") + cycleText(program->cycle(true)) + QLatin1Char('\n');
        text += QStringLiteral("  offset %1\n").arg(program->offset());
        if (!program->name().isEmpty())
            text += QLatin1String("  name ") + quoted(program->name()) + QLatin1Char('\n');
        const QList<QSharedPointer<CnfPhaseDef>> entries = program->phases();
        for (const QSharedPointer<CnfPhaseDef>& entry : entries) {
            text += QStringLiteral("  phase %1 interstage %2 length %3")
                        .arg(word(entry->phase()->id()))
                        .arg(entry->phaseInterstate())
                        .arg(entry->fullLength());
            // Whether a value is set decides, not what it is: a minGreen of 0 is written, and an
            // unset one is not.
            const QVariant recall = entry->property("recall");
            if (recall.isValid())
                text += QLatin1String(" recall ") + word(recall.toString());
            const QVariant minGreen = entry->property("minGreen");
            if (minGreen.isValid())
                text += QStringLiteral(" minGreen %1").arg(minGreen.toInt());
            text += QLatin1Char('\n');
        }
        text += QLatin1String("end\n");
    }
    return text.toUtf8();
}

// Builds the same content as textFile(), but leaves quoting and escaping to the JSON library.
// "green" is present even when it is an empty array.
QByteArray jsonFile(const CnfController& controller, const Bodies& bodies)
{
    QJsonArray phases;
    for (const QSharedPointer<CnfPhase>& body : bodies) {
        QJsonArray green;
        for (int group : body->greenSignalGroups())
            green.append(group);
        QJsonObject phase{ { QStringLiteral("id"), body->id() },
                           { QStringLiteral("min"), body->minLength() },
                           { QStringLiteral("green"), green } };
        if (!body->name().isEmpty())
            phase.insert(QStringLiteral("name"), body->name());
        phases.append(phase);
    }
    QJsonArray programs;
    const QList<QSharedPointer<CnfProgram>> sources = controller.programs();
    for (const QSharedPointer<CnfProgram>& source : sources) {
        QJsonArray entries;
        const QList<QSharedPointer<CnfPhaseDef>> phaseDefs = source->phases();
        for (const QSharedPointer<CnfPhaseDef>& phaseDef : phaseDefs) {
            QJsonObject entry{ { QStringLiteral("phase"), phaseDef->phase()->id() },
                               { QStringLiteral("interstage"), phaseDef->phaseInterstate() },
                               { QStringLiteral("length"), phaseDef->fullLength() } };
            const QVariant recall = phaseDef->property("recall");
            if (recall.isValid())
                entry.insert(QStringLiteral("recall"), recall.toString());
            const QVariant minGreen = phaseDef->property("minGreen");
            if (minGreen.isValid())
                entry.insert(QStringLiteral("minGreen"), minGreen.toInt());
            entries.append(entry);
        }
        const int tenths = source->cycle(true);
        // A whole number of seconds is stored as an integer, so 900 gives 90 and 905 gives 90.5.
        // Dividing by 10.0 matters in the second case, as integer division would drop the half.
        const QJsonValue cycle = tenths % 10 == 0 ? QJsonValue(tenths / 10) : QJsonValue(tenths / 10.0);
        // A type without a known name keeps its numeric code.
        const QJsonValue type = knownType(source->type())
            ? QJsonValue(CnfProgram::typeName(source->type(), false))
            : QJsonValue(int(source->type()));
        QJsonObject program{ { QStringLiteral("id"), source->identifier() },
                             { QStringLiteral("type"), type },
                             { QStringLiteral("cycle"), cycle },
                             { QStringLiteral("offset"), source->offset() },
                             { QStringLiteral("phases"), entries } };
        if (!source->name().isEmpty())
            program.insert(QStringLiteral("name"), source->name());
        programs.append(program);
    }
    const QJsonObject root{ { QStringLiteral("controller"), controller.number() },
                            { QStringLiteral("phases"), phases },
                            { QStringLiteral("programs"), programs } };
    return QJsonDocument(root).toJson();
}

} // namespace

// The zeros only pad: 12 becomes 00012, while a number of six digits keeps them all.
QString CnfWriter::fileName(int number, Format format)
{
    return QStringLiteral("dat%1.%2")
        .arg(number, 5, 10, QLatin1Char('0'))
        .arg(format == Text ? QStringLiteral("cnf") : QStringLiteral("json"));
}

QByteArray CnfWriter::write(const CnfController& controller, Format format, QString* error)
{
    // check() fills this list, so it must run before either builder. When it fails no part of a
    // file is returned, and when it succeeds `*error` is left as it was.
    Bodies bodies;
    if (!check(controller, format, &bodies, error))
        return QByteArray();
    return format == Text ? textFile(controller, bodies) : jsonFile(controller, bodies);
}
