#include "kovracrossroad.h"
#include "kovracrossroad_p.h"
#include "kovraid_p.h"

#include "kovranet.h"
#include "kovraregistry_p.h"

#include <QJsonValue>

#include <algorithm>

KovraCrossroad::KovraCrossroad(KovraNet* net)
    : QObject(net)
    , d(new KovraCrossroadPrivate)
{
    // A crossroad made without a net has no graph to copy the cycle time
    // from and keeps the default a net starts with.
    if (net)
        d->cycleTime = net->cycleTime();
}

KovraCrossroad::~KovraCrossroad()
{
    KovraRegistry::release(this);
    qDeleteAll(d->phases);
    delete d;
    d = nullptr;
}

QString KovraCrossroad::id()
{
    return d->id;
}

int KovraCrossroad::cycleTime()
{
    return d->cycleTime;
}

int KovraCrossroad::phaseCount()
{
    return d->phases.size();
}

QString KovraCrossroad::stoplineName(int objectId)
{
    // One stop line may be reached by several connections of one group, so
    // the map can hold a pair more than once; every group is named once.
    // The pairs are sorted by group, so a repeated group follows itself. The
    // names are spelled into one buffer: every node of a city asks.
    QVarLengthArray<char, 64> text;
    bool any = false;
    int last = 0;
    for (const Kovra::IdPairs::Pair& pair : d->signalGroupMap) {
        if (pair.second != objectId || (any && pair.first == last))
            continue;
        char digits[12];
        const char* end = digits + sizeof digits;
        const char* number = Kovra::spellDecimal(pair.first, digits + sizeof digits);
        if (any)
            text.append(',');
        text.append("sg", 2);
        text.append(number, int(end - number));
        any = true;
        last = pair.first;
    }
    return any ? QString::fromLatin1(text.constData(), text.size()) : QString();
}

QVarLengthArray<bool, 16> KovraCrossroadPrivate::greenFlags(int objectId) const
{
    // The phases green for the object, gathered without a list: every node
    // of a crossroad asks.
    QVarLengthArray<int, 16> numbers;
    greenMap.forEachValue(objectId, [&numbers](int number) { numbers.append(number); });
    QVarLengthArray<bool, 16> flags;
    for (const KovraPhase* phase : phases)
        flags.append(phase && std::find(numbers.cbegin(), numbers.cend(), phase->number) != numbers.cend());
    return flags;
}

QJsonArray KovraCrossroad::greenPhases(int objectId)
{
    QJsonArray result;
    for (bool green : d->greenFlags(objectId))
        result.append(green);
    return result;
}

QJsonArray KovraCrossroad::additionalGreens(int objectId)
{
    Q_UNUSED(objectId)
    QJsonArray result;
    for (int i = 0; i < d->phases.size(); ++i)
        result.append(0);
    return result;
}
