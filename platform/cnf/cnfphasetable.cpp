#include "cnfphasetable_p.h"

#include "cnfphase.h"
#include "cnftextpool_p.h"

#include <QHash>
#include <QStringView>
#include <QVector>

namespace {

struct BodyRecord
{
    CnfTextPool::Ref id;
    CnfTextPool::Ref name;
    int minLength = 0;
    int green = 0; // where its groups start in the array of green groups
    int greenCount = 0;
};

const int freeSlot = -1;

// A controller has a few phases: up to this many are found by comparing
// them all, without a table of identifiers.
const int fewBodies = 16;

} // namespace

Q_DECLARE_TYPEINFO(BodyRecord, Q_PRIMITIVE_TYPE);

class CnfPhaseTablePrivate
{
public:
    QVector<BodyRecord> bodies;
    CnfTextPool texts;
    QVector<int> green;
    // Body numbers by the hash of their identifier, once there are more
    // than a few bodies; a power of two of them, at most three quarters
    // used, so that a search ends soon.
    QVector<int> buckets;
    // The bodies made into objects so far, by number; as long as the
    // table once a body has been asked for.
    mutable QVector<QSharedPointer<CnfPhase>> objects;

    QStringView idOf(int number) const { return texts.view(bodies.at(number).id); }
    int slotOf(QStringView id) const { return int(qHash(id) & uint(buckets.size() - 1)); }
    // The slot that holds `id`, or the free slot where it would go.
    int search(QStringView id) const;
    int lookup(QStringView id) const;
    void grow();
    int append(const QString& id);
};

int CnfPhaseTablePrivate::search(QStringView id) const
{
    const int mask = buckets.size() - 1;
    int i = slotOf(id);
    while (buckets.at(i) != freeSlot && idOf(buckets.at(i)) != id)
        i = (i + 1) & mask;
    return i;
}

int CnfPhaseTablePrivate::lookup(QStringView id) const
{
    if (!buckets.isEmpty())
        return buckets.at(search(id));
    for (int number = 0; number < bodies.size(); ++number) {
        if (bodies.at(number).id.length == id.size() && idOf(number) == id)
            return number;
    }
    return -1;
}

void CnfPhaseTablePrivate::grow()
{
    buckets = QVector<int>(buckets.isEmpty() ? 4 * fewBodies : buckets.size() * 2, freeSlot);
    const int mask = buckets.size() - 1;
    for (int number = 0; number < bodies.size(); ++number) {
        int i = slotOf(idOf(number));
        while (buckets.at(i) != freeSlot)
            i = (i + 1) & mask;
        buckets[i] = number;
    }
}

int CnfPhaseTablePrivate::append(const QString& id)
{
    if (lookup(id) >= 0)
        return -1;
    BodyRecord record;
    record.id = texts.add(id);
    record.green = green.size();
    const int number = bodies.size();
    bodies.append(record);
    if (buckets.isEmpty() ? bodies.size() > fewBodies
                          : qint64(bodies.size()) * 4 > qint64(buckets.size()) * 3) {
        grow();
    } else if (!buckets.isEmpty()) {
        buckets[search(id)] = number;
    }
    return number;
}

CnfPhaseTable::CnfPhaseTable()
    : d(new CnfPhaseTablePrivate)
{
    // Room for a common controller, so that its file is read without
    // growing the arrays step by step.
    d->bodies.reserve(8);
    d->green.reserve(32);
}

CnfPhaseTable::~CnfPhaseTable() = default;

void CnfPhaseTable::reserve(int bodies, int greenGroups)
{
    d->bodies.reserve(qMax(bodies, d->bodies.size()));
    d->green.reserve(qMax(greenGroups, d->green.size()));
}

int CnfPhaseTable::add(const QString& id)
{
    return d->append(id);
}

void CnfPhaseTable::setName(int number, const QString& name)
{
    d->bodies[number].name = d->texts.add(name);
}

void CnfPhaseTable::setMinLength(int number, int seconds)
{
    d->bodies[number].minLength = seconds;
}

void CnfPhaseTable::appendGreen(int number, int group)
{
    // The groups of a body are kept together, after those of every body
    // added before it.
    Q_ASSERT(number == d->bodies.size() - 1);
    d->green.append(group);
    ++d->bodies[number].greenCount;
}

int CnfPhaseTable::find(const QString& id) const
{
    return d->lookup(id);
}

QSharedPointer<CnfPhase> CnfPhaseTable::body(int number) const
{
    if (d->objects.size() <= number)
        d->objects.resize(d->bodies.size());
    QSharedPointer<CnfPhase>& made = d->objects[number];
    if (!made) {
        const BodyRecord& record = d->bodies.at(number);
        QList<int> groups;
        groups.reserve(record.greenCount);
        for (int i = 0; i < record.greenCount; ++i)
            groups.append(d->green.at(record.green + i));
        made = CnfPhase::create(d->texts.text(record.id), d->texts.text(record.name),
                                record.minLength, groups);
    }
    return made;
}

CnfTextPool::Ref CnfPhaseTable::addText(const QString& text)
{
    return d->texts.add(text);
}

QString CnfPhaseTable::text(CnfTextPool::Ref ref) const
{
    return d->texts.text(ref);
}
