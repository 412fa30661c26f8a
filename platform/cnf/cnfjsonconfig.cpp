#include "cnfjsonconfig_p.h"

#include "cnfassembler_p.h"
#include "cnfcontroller.h"
#include "cnfgroupset_p.h"
#include "cnfjsonfields_p.h"
#include "cnfmessages_p.h"
#include "cnfphase.h"
#include "cnfphasedef.h"
#include "cnfprogram.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QVariant>

namespace {

// Runs `fill` on every object of the array `key` of `fields`.
template<typename Fill>
bool fillEach(const CnfJsonFields& fields, const char* key, QString* error, Fill fill)
{
    QJsonArray items;
    if (!fields.array(key, &items, error))
        return false;
    for (int i = 0; i < items.size(); ++i) {
        CnfJsonFields item;
        if (!CnfJsonFields::object(items.at(i), CnfJsonFields::itemPath(fields.pathOf(key), i),
                                   &item, error)
            || !fill(item)) {
            return false;
        }
    }
    return true;
}

bool fillPhase(const CnfJsonFields& fields, CnfAssembler* assembler, QString* error)
{
    if (!fields.checkKnown({"id", "name", "min", "green"}, error))
        return false;
    const QSharedPointer<CnfPhase> phase = QSharedPointer<CnfPhase>::create();
    QString text;
    int number = 0;
    if (!fields.identifier("id", &text, error))
        return false;
    phase->setId(text);
    if (!assembler->addPhase(phase, fields.pathOf("id"), error))
        return false;
    if (fields.has("name")) {
        if (!fields.text("name", &text, error))
            return false;
        phase->setName(text);
    }
    if (!fields.whole("min", CnfJsonFields::NotNegative, &number, error))
        return false;
    phase->setMinLength(number);

    QJsonArray green;
    if (!fields.array("green", &green, error))
        return false;
    QList<int> groups;
    CnfGroupSet seen;
    for (int i = 0; i < green.size(); ++i) {
        const QString where = CnfJsonFields::itemPath(fields.pathOf("green"), i);
        if (!CnfJsonFields::wholeValue(green.at(i), where, CnfJsonFields::NotNegative, &number,
                                       error)
            || !CnfAssembler::addGreenGroup(&groups, &seen, number, where, error)) {
            return false;
        }
    }
    phase->setGreenSignalGroups(groups);
    return true;
}

bool fillEntry(const CnfJsonFields& fields, CnfProgram* program, const CnfAssembler& assembler,
               QString* error)
{
    if (!fields.checkKnown({"phase", "interstage", "length", "recall", "minGreen"}, error))
        return false;
    QString phaseId;
    if (!fields.identifier("phase", &phaseId, error))
        return false;
    const QSharedPointer<CnfPhase> phase
        = assembler.findPhase(phaseId, fields.pathOf("phase"), error);
    if (!phase)
        return false;

    const QSharedPointer<CnfPhaseDef> entry = QSharedPointer<CnfPhaseDef>::create();
    entry->setPhase(phase);
    int seconds = 0;
    if (!fields.whole("interstage", CnfJsonFields::NotNegative, &seconds, error))
        return false;
    entry->setPhaseInterstate(seconds);
    if (!fields.whole("length", CnfJsonFields::NotNegative, &seconds, error))
        return false;
    entry->setFullLength(seconds);
    if (fields.has("recall")) {
        QString recall;
        if (!fields.text("recall", &recall, error))
            return false;
        if (recall.isEmpty())
            return fields.fail("recall", CnfJsonConfig::tr("must not be empty"), error);
        entry->setProperty("recall", recall);
    }
    if (fields.has("minGreen")) {
        if (!fields.whole("minGreen", CnfJsonFields::NotNegative, &seconds, error))
            return false;
        entry->setProperty("minGreen", seconds);
    }
    program->addPhase(entry);
    return true;
}

// "type": "fixed" or "type": 3; a code need not be listed.
bool readType(const CnfJsonFields& fields, CnfProgram* program, QString* error)
{
    const QJsonValue value = fields.value("type");
    if (value.isString()) {
        CnfProgram::Type type = CnfProgram::Off;
        if (!CnfAssembler::resolveType(value.toString(), &type, fields.pathOf("type"), error))
            return false;
        program->setType(type);
        return true;
    }
    int code = 0;
    if (value.isDouble()) {
        if (!fields.whole("type", CnfJsonFields::NotNegative, &code, error))
            return false;
        program->setType(static_cast<CnfProgram::Type>(code));
        return true;
    }
    if (value.isUndefined())
        return fields.fail("type", CnfJsonConfig::tr("missing"), error);
    return fields.fail("type", CnfJsonConfig::tr("must be a type keyword or code"), error);
}

bool fillProgram(const CnfJsonFields& fields, CnfAssembler* assembler, QString* error)
{
    if (!fields.checkKnown({"id", "type", "cycle", "offset", "name", "phases"}, error))
        return false;
    const QSharedPointer<CnfProgram> program = QSharedPointer<CnfProgram>::create();
    QString text;
    if (!fields.identifier("id", &text, error))
        return false;
    program->setIdentifier(text);
    if (!assembler->addProgram(program, fields.pathOf("id"), error))
        return false;
    if (!readType(fields, program.data(), error))
        return false;

    // A program that runs phases needs a cycle to run them in.
    if (fields.has("cycle") || !fields.value("phases").toArray().isEmpty()) {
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
    return fillEach(fields, "phases", error, [&](const CnfJsonFields& entry) {
        return fillEntry(entry, program.data(), *assembler, error);
    });
}

} // namespace

class CnfJsonConfigPrivate
{
public:
    QJsonDocument document;

    bool fill(CnfAssembler* assembler, QString* error) const;
};

bool CnfJsonConfigPrivate::fill(CnfAssembler* assembler, QString* error) const
{
    if (!document.isObject()) {
        *error = cnfFailure(CnfJsonFields::topLevel(), CnfJsonConfig::tr("must be an object"));
        return false;
    }
    const CnfJsonFields root(document.object(), QString());
    if (!root.checkKnown({"controller", "phases", "programs"}, error))
        return false;
    int number = 0;
    if (!root.whole("controller", CnfJsonFields::NotNegative, &number, error))
        return false;
    assembler->setNumber(number);

    // Every phase body is known before the first program refers to one.
    return fillEach(root, "phases", error,
                    [&](const CnfJsonFields& phase) { return fillPhase(phase, assembler, error); })
        && fillEach(root, "programs", error, [&](const CnfJsonFields& program) {
               return fillProgram(program, assembler, error);
           });
}

CnfJsonConfig::CnfJsonConfig(const QString& fileName, const QJsonDocument& document)
    : CnfNative(fileName)
    , d(new CnfJsonConfigPrivate)
{
    d->document = document;
}

CnfJsonConfig::~CnfJsonConfig() = default;

bool CnfJsonConfig::fillController(CnfController* controller) const
{
    return CnfAssembler::fillController(controller, [this](CnfAssembler* assembler, QString* error) {
        return d->fill(assembler, error);
    });
}
