/*
 * Keeps the settings of a signal program and turns its phase entries from records into objects
 * when they are needed. appendRecord() collects records along with the table they refer to;
 * phases() and addPhase() call expand(), which builds the objects with make() and then lets go of
 * both. Between calls the entries stand either in the records or in the objects, so entryCount()
 * can add the two sizes.
 */
#include "cnfprogram.h"

#include "cnfphasedef.h"
#include "cnfphasetable_p.h"
#include "cnfprogram_p.h"

#include <QCoreApplication>
#include <QVariant>

#include <limits>

namespace {

struct TypeNames
{
    CnfProgram::Type type;
    const char* keyword;
    const char* displayName;
};

// Kept in ascending code order, which knownTypes() passes on. The display names are only marked
// for translation here; typeName() translates them on each call.
const TypeNames typeNames[] = {
    {CnfProgram::Off, "off", QT_TRANSLATE_NOOP("CnfProgram", "Off")},
    {CnfProgram::Flashing, "flashing", QT_TRANSLATE_NOOP("CnfProgram", "Flashing amber")},
    {CnfProgram::Manual, "manual", QT_TRANSLATE_NOOP("CnfProgram", "Manual")},
    {CnfProgram::FixedTime, "fixed", QT_TRANSLATE_NOOP("CnfProgram", "Fixed time")},
    {CnfProgram::CoordinatedFixedTime, "coordinated",
     QT_TRANSLATE_NOOP("CnfProgram", "Coordinated fixed time")},
    {CnfProgram::AllRed, "allred", QT_TRANSLATE_NOOP("CnfProgram", "All red")},
    {CnfProgram::VehicleActuated, "actuated", QT_TRANSLATE_NOOP("CnfProgram", "Vehicle actuated")},
    {CnfProgram::TrafficAdaptive, "adaptive", QT_TRANSLATE_NOOP("CnfProgram", "Traffic adaptive")},
};

int clampToInt(qint64 value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace

void CnfProgramPrivate::appendRecord(const QSharedPointer<CnfPhaseTable>& newTable,
                                     const CnfEntryRecord& record)
{
    Q_ASSERT(!table || table == newTable);
    // Once the entries are objects, a later one is made at once, so that
    // the order stays as given.
    if (!phases.isEmpty()) {
        // Uses the table passed in, since expand() has already dropped the member.
        phases.append(make(*newTable, record));
        return;
    }
    table = newTable;
    if (records.isEmpty())
        records.reserve(8);
    records.append(record);
}

void CnfProgramPrivate::expand()
{
    // Without records the table may be null and must not be dereferenced.
    if (records.isEmpty())
        return;
    phases.reserve(records.size());
    for (const CnfEntryRecord& record : qAsConst(records))
        phases.append(make(*table, record));
    // Assigning a new vector frees the storage, which clear() could keep.
    records = QVector<CnfEntryRecord>();
    table.reset();
}

QSharedPointer<CnfPhaseDef> CnfProgramPrivate::make(const CnfPhaseTable& table,
                                                    const CnfEntryRecord& record)
{
    const QSharedPointer<CnfPhaseDef> entry
        = CnfPhaseDef::create(table.body(record.body), record.interstage, record.fullLength);
    // A negative length means that no recall was given, while a length of 0 still sets the
    // property, to an empty text.
    if (record.recall.length >= 0)
        entry->setProperty("recall", table.text(record.recall));
    // The flag tells a given 0 from a minimum green that was left out.
    if (record.hasMinGreen)
        entry->setProperty("minGreen", record.minGreen);
    return entry;
}

CnfProgram::CnfProgram()
    : d(new CnfProgramPrivate)
{
}

CnfProgram::~CnfProgram() = default;

CnfProgram::Type CnfProgram::type() const
{
    return d->type;
}

void CnfProgram::setType(Type type)
{
    d->type = type;
}

QString CnfProgram::typeName(Type type, bool longName)
{
    for (const TypeNames& names : typeNames) {
        if (names.type == type) {
            return longName ? QCoreApplication::translate("CnfProgram", names.displayName)
                            : QString::fromLatin1(names.keyword);
        }
    }
    const int code = static_cast<int>(type);
    if (longName)
        return QCoreApplication::translate("CnfProgram", "type %1").arg(code);
    return QString::number(code);
}

bool CnfProgram::typeFromName(const QString& keyword, Type* type)
{
    for (const TypeNames& names : typeNames) {
        if (keyword == QLatin1String(names.keyword)) {
            // A null `type` asks only whether the keyword exists; an unknown keyword leaves *type
            // untouched.
            if (type)
                *type = names.type;
            return true;
        }
    }
    return false;
}

QList<CnfProgram::Type> CnfProgram::knownTypes()
{
    QList<Type> types;
    for (const TypeNames& names : typeNames)
        types.append(names.type);
    return types;
}

int CnfProgram::cycle(bool tenths) const
{
    return tenths ? d->cycleTenths : d->cycleTenths / 10;
}

void CnfProgram::setCycle(int value, bool tenths)
{
    // Multiplied in 64 bits: 300000000 s would be 3000000000 tenths, which is clamped to
    // 2147483647 instead of overflowing.
    d->cycleTenths = tenths ? value : clampToInt(static_cast<qint64>(value) * 10);
}

int CnfProgram::offset() const
{
    return d->offset;
}

void CnfProgram::setOffset(int seconds)
{
    d->offset = seconds;
}

int CnfProgram::cycleOffset(int reference) const
{
    const qint64 difference = static_cast<qint64>(d->offset) - reference;
    const qint64 cycleTenths = d->cycleTenths;
    if (cycleTenths <= 0)
        return clampToInt(difference);
    // |difference| < 2^33, so ten times it stays far inside 64 bits.
    qint64 tenths = (difference * 10) % cycleTenths;
    // The remainder has the sign of the difference, so a negative one moves up by a cycle. With a
    // cycle of 905 tenths, offset 10 and reference 30 give -200, then 705 tenths, so 70 s.
    if (tenths < 0)
        tenths += cycleTenths;
    return static_cast<int>(tenths / 10);
}

QString CnfProgram::name() const
{
    return d->name;
}

void CnfProgram::setName(const QString& name)
{
    d->name = name;
}

QString CnfProgram::identifier() const
{
    return d->identifier;
}

void CnfProgram::setIdentifier(const QString& identifier)
{
    d->identifier = identifier;
}

QList<QSharedPointer<CnfPhaseDef>> CnfProgram::phases() const
{
    // A const program can still expand, because constness does not reach through the scoped
    // pointer to the record.
    d->expand();
    return d->phases;
}

void CnfProgram::addPhase(const QSharedPointer<CnfPhaseDef>& phase)
{
    // Entries given as records become objects first, so that the new one lands behind them.
    d->expand();
    d->phases.append(phase);
}
