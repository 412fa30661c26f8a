#include "cnftextconfig_p.h"

#include "cnfassembler_p.h"
#include "cnfcontroller.h"
#include "cnfgroupset_p.h"
#include "cnfmessages_p.h"
#include "cnfnumbertext_p.h"
#include "cnfprogram.h"
#include "cnftextstatements_p.h"

#include <QVarLengthArray>

namespace {

QString at(int line)
{
    return CnfTextConfig::tr("line %1").arg(line);
}

// The place of a line as the assembler's checks name it, made only for a
// message.
struct LinePlace
{
    int line;
    QString operator()() const { return at(line); }
};

// What the statements' scratch tokens are taken for.
enum Slot { IdSlot, FieldSlot, ValueSlot };

// A name that a block or an entry gives once: its place among the names
// that may stand there, as a bit (0 for none of them), and its text.
struct Given
{
    quint32 bit = 0;
    QLatin1String name;
};

template<size_t N, typename Is>
Given givenOf(const char* const (&names)[N], Is is)
{
    static_assert(N < 32, "a bit for each name");
    for (size_t i = 0; i < N; ++i) {
        const QLatin1String name(names[i]);
        if (is(name))
            return Given{1u << i, name};
    }
    return Given();
}

// The name of `statement` among `names`.
template<size_t N>
Given givenOf(const CnfTextStatements& statement, const char* const (&names)[N])
{
    return givenOf(names, [&](QLatin1String name) { return statement.is(name); });
}

// The field of the bytes `text` among `names`.
template<size_t N>
Given givenOf(QLatin1String text, const char* const (&names)[N])
{
    return givenOf(names, [&](QLatin1String name) { return text == name; });
}

bool fail(int line, const QString& problem, QString* error)
{
    *error = cnfFailure(at(line), problem);
    return false;
}

// Notes that `key` is given on `line`; false when it was given before. A
// key of none of the names is never given twice.
bool giveOnce(quint32* given, const Given& key, int line, QString* error)
{
    if (*given & key.bit)
        return fail(line, CnfTextConfig::tr("'%1' is given twice").arg(key.name), error);
    *given |= key.bit;
    return true;
}

// A whole number token of the current statement; `field` names it in
// messages.
bool readWhole(const CnfTextStatements& statement, const CnfTextSpan& token, QLatin1String field,
               bool allowNegative, int* value, QString* error)
{
    const int line = statement.line();
    const CnfNumberText::Result result = token.quoted
        ? CnfNumberText::NotANumber
        : CnfNumberText::parseWhole(statement.bytes(token), value);
    if (result == CnfNumberText::NotANumber)
        return fail(line, CnfTextConfig::tr("'%1' needs a whole number").arg(field), error);
    if (result == CnfNumberText::OutOfRange)
        return fail(line, CnfTextConfig::tr("'%1' is out of range").arg(field), error);
    if (!allowNegative && *value < 0)
        return fail(line, CnfTextConfig::tr("'%1' must not be negative").arg(field), error);
    return true;
}

// The single value of a statement such as "min 10".
bool singleArgument(CnfTextStatements* statement, CnfTextSpan* value, QString* error)
{
    if (statement->argument(value) && statement->atEnd())
        return true;
    return fail(statement->line(),
                CnfTextConfig::tr("'%1' takes one value").arg(statement->keyword()), error);
}

// The statement `name`, such as "min 10".
bool readWholeStatement(CnfTextStatements* statement, QLatin1String name, bool allowNegative,
                        int* value, QString* error)
{
    CnfTextSpan token;
    return singleArgument(statement, &token, error)
        && readWhole(*statement, token, name, allowNegative, value, error);
}

// The text of a statement such as "name Main" or "name \"Main Street\"".
bool readTextStatement(CnfTextStatements* statement, QString* text, QString* error)
{
    CnfTextToken& token = *statement->scratch(ValueSlot);
    if (!statement->argument(&token) || !statement->atEnd()) {
        return fail(statement->line(),
                    CnfTextConfig::tr("'%1' takes one value (quote a text that has spaces)")
                        .arg(statement->keyword()),
                    error);
    }
    *text = token.text;
    return true;
}

bool readCycle(CnfTextStatements* statement, CnfProgram* program, QString* error)
{
    CnfTextSpan token;
    if (!singleArgument(statement, &token, error))
        return false;
    int tenths = 0;
    const CnfNumberText::Result result = token.quoted
        ? CnfNumberText::NotANumber
        : CnfNumberText::parseTenths(statement->bytes(token), &tenths);
    if (result == CnfNumberText::NotANumber) {
        return fail(statement->line(),
                    CnfTextConfig::tr("'cycle' needs seconds with at most one decimal"), error);
    }
    if (result == CnfNumberText::OutOfRange)
        return fail(statement->line(), CnfTextConfig::tr("'cycle' is out of range"), error);
    if (tenths < 0)
        return fail(statement->line(), CnfTextConfig::tr("'cycle' must not be negative"), error);
    program->setCycle(tenths, true);
    return true;
}

// "type fixed" or "type 3": a keyword, or a code that need not be listed.
bool readType(CnfTextStatements* statement, CnfProgram* program, QString* error)
{
    CnfTextSpan token;
    if (!singleArgument(statement, &token, error))
        return false;
    int code = 0;
    if (!token.quoted
        && CnfNumberText::parseWhole(statement->bytes(token), &code)
            != CnfNumberText::NotANumber) {
        if (!readWhole(*statement, token, QLatin1String("type"), false, &code, error))
            return false;
        program->setType(static_cast<CnfProgram::Type>(code));
        return true;
    }
    CnfTextToken& keyword = *statement->scratch(ValueSlot);
    statement->decode(token, &keyword);
    CnfProgram::Type type = CnfProgram::Off;
    if (!CnfAssembler::resolveType(keyword.text, &type, LinePlace{statement->line()}, error))
        return false;
    program->setType(type);
    return true;
}

// The identifier of the block that `statement` opens.
QString blockId(CnfTextStatements* statement)
{
    CnfTextToken& token = *statement->scratch(IdSlot);
    statement->argument(&token);
    return token.text;
}

// Moves past the "end" of the block that `statement` stands on the opening
// line of.
void skipBlock(CnfTextStatements* statement)
{
    while (statement->next() && !statement->is(QLatin1String("end"))) {
    }
}

bool readGreen(CnfTextStatements* statement, CnfAssembler* assembler, int phase,
               CnfGroupSet* seenGreen, QString* error)
{
    CnfTextSpan token;
    if (!statement->argument(&token)) {
        return fail(statement->line(),
                    CnfTextConfig::tr("'green' needs at least one signal group number"), error);
    }
    const LinePlace where{statement->line()};
    do {
        int group = 0;
        if (!readWhole(*statement, token, QLatin1String("green"), false, &group, error)
            || !assembler->addGreenGroup(phase, seenGreen, group, where, error)) {
            return false;
        }
    } while (statement->argument(&token));
    return true;
}

// Fills the phase whose opening line `statement` stands on, up to its "end".
bool fillPhase(CnfTextStatements* statement, CnfAssembler* assembler, QString* error)
{
    const int blockLine = statement->line();
    const QString id = blockId(statement);
    const int phase = assembler->addPhase(id, LinePlace{blockLine}, error);
    if (phase < 0)
        return false;

    // The shape of the file lets only these statements stand in a phase.
    static const char* const statements[] = {"name", "min", "green"};
    enum { Name = 1, Min = 2 };
    quint32 given = 0;
    CnfGroupSet seenGreen;
    while (statement->next() && !statement->is(QLatin1String("end"))) {
        const Given which = givenOf(*statement, statements);
        if (!giveOnce(&given, which, statement->line(), error))
            return false;

        if (which.bit == Name) {
            QString name;
            if (!readTextStatement(statement, &name, error))
                return false;
            assembler->setPhaseName(phase, name);
        } else if (which.bit == Min) {
            int seconds = 0;
            if (!readWholeStatement(statement, which.name, false, &seconds, error))
                return false;
            assembler->setPhaseMinLength(phase, seconds);
        } else if (!readGreen(statement, assembler, phase, &seenGreen, error)) {
            return false;
        }
    }
    if (!(given & Min))
        return fail(blockLine, CnfTextConfig::tr("phase %1 has no 'min'").arg(cnfShown(id)), error);
    return true;
}

// "phase <id> interstage <s> length <s> [recall <text>] [minGreen <s>]"
bool fillEntry(CnfTextStatements* statement, CnfProgram* program, CnfAssembler* assembler,
               QString* error)
{
    const int line = statement->line();
    CnfTextToken& token = *statement->scratch(IdSlot);
    if (!statement->argument(&token))
        return fail(line, CnfTextConfig::tr("'phase' needs the identifier of a phase"), error);
    const QString& phaseId = token.text;
    const LinePlace where{line};
    CnfAssembler::Entry entry;
    entry.phase = assembler->phaseNumber(phaseId, where, error);
    if (entry.phase < 0)
        return false;

    static const char* const fields[] = {"interstage", "length", "recall", "minGreen"};
    enum { Interstage = 1, Length = 2, Recall = 4 };
    quint32 given = 0;
    CnfTextSpan key;
    CnfTextSpan value;
    while (statement->argument(&key)) {
        const Given field = key.quoted ? Given() : givenOf(statement->bytes(key), fields);
        if (field.bit == 0) {
            CnfTextToken& unknown = *statement->scratch(FieldSlot);
            statement->decode(key, &unknown);
            return fail(line,
                        CnfTextConfig::tr("unknown field %1 in a phase entry")
                            .arg(cnfShown(unknown.text)),
                        error);
        }
        if (!giveOnce(&given, field, line, error))
            return false;
        if (!statement->argument(&value))
            return fail(line, CnfTextConfig::tr("'%1' has no value").arg(field.name), error);
        const quint32 bit = field.bit;

        if (bit == Recall) {
            CnfTextToken& recall = *statement->scratch(ValueSlot);
            statement->decode(value, &recall);
            if (recall.text.isEmpty())
                return fail(line, CnfTextConfig::tr("'recall' must not be empty"), error);
            entry.recall = recall.text;
            continue;
        }
        int seconds = 0;
        if (!readWhole(*statement, value, field.name, false, &seconds, error))
            return false;
        if (bit == Interstage) {
            entry.interstage = seconds;
        } else if (bit == Length) {
            entry.fullLength = seconds;
        } else {
            entry.hasMinGreen = true;
            entry.minGreen = seconds;
        }
    }
    for (const quint32 required : {Interstage, Length}) {
        if (!(given & required)) {
            return fail(line,
                        CnfTextConfig::tr("the entry of phase %1 has no '%2'")
                            .arg(cnfShown(phaseId),
                                 QLatin1String(fields[required == Interstage ? 0 : 1])),
                        error);
        }
    }
    return assembler->addEntry(program, entry, where, error);
}

// Fills the program whose opening line `statement` stands on, up to its
// "end".
bool fillProgram(CnfTextStatements* statement, CnfAssembler* assembler, QString* error)
{
    const int blockLine = statement->line();
    const QSharedPointer<CnfProgram> program = QSharedPointer<CnfProgram>::create();
    program->setIdentifier(blockId(statement));
    if (!assembler->addProgram(program, LinePlace{blockLine}, error))
        return false;

    // The shape of the file lets only these statements and "phase" stand
    // in a program.
    static const char* const statements[] = {"type", "cycle", "offset", "name"};
    enum { Type = 1, Cycle = 2, Offset = 4 };
    quint32 given = 0;
    bool hasEntries = false;
    while (statement->next() && !statement->is(QLatin1String("end"))) {
        if (statement->is(QLatin1String("phase"))) {
            if (!fillEntry(statement, program.data(), assembler, error))
                return false;
            hasEntries = true;
            continue;
        }
        const Given which = givenOf(*statement, statements);
        if (!giveOnce(&given, which, statement->line(), error))
            return false;

        bool ok = true;
        if (which.bit == Type) {
            ok = readType(statement, program.data(), error);
        } else if (which.bit == Cycle) {
            ok = readCycle(statement, program.data(), error);
        } else if (which.bit == Offset) {
            int seconds = 0;
            ok = readWholeStatement(statement, which.name, true, &seconds, error);
            program->setOffset(seconds);
        } else { // name
            QString name;
            ok = readTextStatement(statement, &name, error);
            program->setName(name);
        }
        if (!ok)
            return false;
    }
    const QString id = program->identifier();
    if (!(given & Type))
        return fail(blockLine, CnfTextConfig::tr("program %1 has no 'type'").arg(cnfShown(id)), error);
    // A program that runs phases needs a cycle to run them in.
    if (hasEntries && !(given & Cycle))
        return fail(blockLine, CnfTextConfig::tr("program %1 has no 'cycle'").arg(cnfShown(id)), error);
    return true;
}

// Fills the phases of `data` in the order of the file, then its programs:
// every phase body is known before the first program refers to one. The
// walk over the phases notes where the programs start, so that they are
// not looked for again.
bool fillBlocks(const QByteArray& data, CnfAssembler* assembler, QString* error)
{
    struct Start
    {
        int offset;
        int line;
    };
    QVarLengthArray<Start, 8> programs;
    CnfTextStatements statement{CnfTextLines(data)};
    while (statement.next()) {
        if (statement.is(QLatin1String("phase"))) {
            if (!fillPhase(&statement, assembler, error))
                return false;
        } else if (statement.is(QLatin1String("program"))) {
            // The program after the most a controller may have is refused,
            // and the fill ends there.
            if (programs.size() <= CnfAssembler::maxPrograms)
                programs.append(Start{statement.offset(), statement.line()});
            skipBlock(&statement);
        }
    }
    for (const Start& start : qAsConst(programs)) {
        CnfTextStatements program{CnfTextLines(data, start.offset, start.line)};
        program.next();
        if (!fillProgram(&program, assembler, error))
            return false;
    }
    return true;
}

} // namespace

class CnfTextConfigPrivate
{
public:
    CnfTextDocument document;

    bool fill(CnfAssembler* assembler, QString* error) const;
};

bool CnfTextConfigPrivate::fill(CnfAssembler* assembler, QString* error) const
{
    if (document.controllers == 0) {
        *error = CnfTextConfig::tr("no 'controller' statement");
        return false;
    }
    if (document.controllers > 1)
        return fail(document.secondControllerLine, CnfTextConfig::tr("'controller' is given twice"),
                    error);
    CnfTextStatements controller{
        CnfTextLines(document.data, document.controllerOffset, document.controllerLine)};
    controller.next();
    int number = 0;
    if (!readWholeStatement(&controller, QLatin1String("controller"), false, &number, error))
        return false;
    assembler->setNumber(number);

    // The records of the phases take the room they need at once, instead of
    // growing by copies to up to twice that.
    assembler->reservePhases(document.phases, document.greenGroups);
    return fillBlocks(document.data, assembler, error);
}

CnfTextConfig::CnfTextConfig(const QString& fileName, const CnfTextDocument& document)
    : CnfNative(fileName)
    , d(new CnfTextConfigPrivate)
{
    d->document = document;
}

CnfTextConfig::~CnfTextConfig() = default;

bool CnfTextConfig::fillController(CnfController* controller) const
{
    return CnfAssembler::fillController(controller, [this](CnfAssembler* assembler, QString* error) {
        return d->fill(assembler, error);
    });
}
