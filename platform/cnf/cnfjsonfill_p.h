#ifndef CNFJSONFILL_P_H
#define CNFJSONFILL_P_H

// What a ".json" controller file says, taken into an assembler field by
// field, in the order that decides which fault is reported first. Both
// readers of the format fill through these functions: the one over a
// parsed document (CnfJsonFields) and the one over the text
// (CnfJsonTextFields), which offer the same checked reading of fields.

#include "cnfassembler_p.h"
#include "cnfgroupset_p.h"
#include "cnfjsonconfig_p.h"
#include "cnfjsonfields_p.h"
#include "cnfprogram.h"

#include <QSharedPointer>

namespace CnfJsonFill {

template<typename Fields>
bool phase(Fields& fields, CnfAssembler* assembler, QString* error)
{
    if (!fields.checkKnown({"id", "name", "min", "green"}, error))
        return false;
    QString text;
    int number = 0;
    if (!fields.identifier("id", &text, error))
        return false;
    const int body = assembler->addPhase(text, [&] { return fields.pathOf("id"); }, error);
    if (body < 0)
        return false;
    if (fields.has("name")) {
        if (!fields.text("name", &text, error))
            return false;
        assembler->setPhaseName(body, text);
    }
    if (!fields.whole("min", CnfJsonFields::NotNegative, &number, error))
        return false;
    assembler->setPhaseMinLength(body, number);

    CnfGroupSet seen;
    // A group's path is made only when the group is refused: the reason,
    // "<where>: <problem>", then gets it in front.
    return fields.eachWhole("green", CnfJsonFields::NotNegative, error,
                            [&](int group, const auto& where) {
                                if (assembler->addGreenGroup(body, &seen, group, QString(), error))
                                    return true;
                                error->prepend(where());
                                return false;
                            });
}

template<typename Fields>
bool entry(Fields& fields, CnfProgram* program, CnfAssembler* assembler, QString* error)
{
    if (!fields.checkKnown({"phase", "interstage", "length", "recall", "minGreen"}, error))
        return false;
    QString phaseId;
    if (!fields.identifier("phase", &phaseId, error))
        return false;
    CnfAssembler::Entry entry;
    const auto where = [&] { return fields.pathOf("phase"); };
    entry.phase = assembler->phaseNumber(phaseId, where, error);
    if (entry.phase < 0)
        return false;
    if (!fields.whole("interstage", CnfJsonFields::NotNegative, &entry.interstage, error)
        || !fields.whole("length", CnfJsonFields::NotNegative, &entry.fullLength, error))
        return false;
    if (fields.has("recall")) {
        if (!fields.text("recall", &entry.recall, error))
            return false;
        if (entry.recall.isEmpty())
            return fields.fail("recall", CnfJsonConfig::tr("must not be empty"), error);
    }
    if (fields.has("minGreen")) {
        if (!fields.whole("minGreen", CnfJsonFields::NotNegative, &entry.minGreen, error))
            return false;
        entry.hasMinGreen = true;
    }
    return assembler->addEntry(program, entry, where, error);
}

// "type": "fixed" or "type": 3; a code need not be listed.
template<typename Fields>
bool type(Fields& fields, CnfProgram* program, QString* error)
{
    switch (fields.kind("type")) {
    case CnfJsonFields::Text: {
        QString keyword;
        CnfProgram::Type type = CnfProgram::Off;
        if (!fields.text("type", &keyword, error)
            || !CnfAssembler::resolveType(keyword, &type, [&] { return fields.pathOf("type"); },
                                        error))
            return false;
        program->setType(type);
        return true;
    }
    case CnfJsonFields::Number: {
        int code = 0;
        if (!fields.whole("type", CnfJsonFields::NotNegative, &code, error))
            return false;
        program->setType(static_cast<CnfProgram::Type>(code));
        return true;
    }
    case CnfJsonFields::Missing:
        return fields.fail("type", CnfJsonConfig::tr("missing"), error);
    case CnfJsonFields::Other:
        break;
    }
    return fields.fail("type", CnfJsonConfig::tr("must be a type keyword or code"), error);
}

template<typename Fields>
bool program(Fields& fields, CnfAssembler* assembler, QString* error)
{
    if (!fields.checkKnown({"id", "type", "cycle", "offset", "name", "phases"}, error))
        return false;
    const QSharedPointer<CnfProgram> program = QSharedPointer<CnfProgram>::create();
    QString text;
    if (!fields.identifier("id", &text, error))
        return false;
    program->setIdentifier(text);
    if (!assembler->addProgram(program, [&] { return fields.pathOf("id"); }, error))
        return false;
    if (!type(fields, program.data(), error))
        return false;

    // A program that runs phases needs a cycle to run them in.
    if (fields.has("cycle") || fields.hasItems("phases")) {
        int tenths = 0;
        if (!fields.tenths("cycle", &tenths, error))
            return false;
        program->setCycle(tenths, true);
    }
    int seconds = 0;
    if (fields.has("offset")) {
        if (!fields.whole("offset", CnfJsonFields::AnySign, &seconds, error))
            return false;
        program->setOffset(seconds);
    }
    if (fields.has("name")) {
        if (!fields.text("name", &text, error))
            return false;
        program->setName(text);
    }
    int entries = 0;
    return fields.eachObject("phases", error, [&](auto& item) {
        if (++entries > CnfAssembler::maxEntriesPerProgram)
            return CnfAssembler::checkEntryCount(
                *program, entries, [&] { return fields.pathOf("phases"); }, error);
        return entry(item, program.data(), assembler, error);
    });
}

// The members of the top-level object.
template<typename Fields>
bool root(Fields& fields, CnfAssembler* assembler, QString* error)
{
    if (!fields.checkKnown({"controller", "phases", "programs"}, error))
        return false;
    int number = 0;
    if (!fields.whole("controller", CnfJsonFields::NotNegative, &number, error))
        return false;
    assembler->setNumber(number);
    fields.reservePhases(assembler);

    // Every phase body is known before the first program refers to one.
    return fields.eachObject("phases", error,
                             [&](auto& item) { return phase(item, assembler, error); })
        && fields.eachObject("programs", error,
                             [&](auto& item) { return program(item, assembler, error); });
}

} // namespace CnfJsonFill

#endif // CNFJSONFILL_P_H
