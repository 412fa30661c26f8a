// The edge element of the graph document and the edge record that the far
// end of a crosswalk embeds in the execution document.

#include "elementenvelope.h"
#include "kovraedge.h"
#include "kovraedge_p.h"
#include "kovranode.h"

#include <QJsonArray>
#include <QLatin1String>
#include <QString>

namespace {

QJsonArray numberArray(const QList<double>& values)
{
    QJsonArray array;
    for (double value : values)
        array.append(value);
    return array;
}

} // namespace

QJsonObject KovraEdge::toJson(bool flat)
{
    Kovra::ElementEnvelope envelope(Kovra::ElementEnvelope::Edge, flat);
    QJsonObject& data = envelope.data();

    data.insert(QLatin1String("id"), d->id);
    if (d->source)
        data.insert(QLatin1String("source"), d->source->id());
    if (d->target)
        data.insert(QLatin1String("target"), d->target->id());
    // An edge without a known speed limit is driven at the urban 50 km/h.
    data.insert(QLatin1String("speed"), d->speed == 0 ? 50 : d->speed);
    data.insert(QLatin1String("distance"), d->distance);
    data.insert(QLatin1String("portion"), QString::number(d->portion) + QLatin1Char('%'));
    if (d->tram)
        data.insert(QLatin1String("tram"), true);

    if (flat) {
        if (d->source)
            data.insert(QLatin1String("pedestrian"),
                        d->source->type() == QLatin1String("pedestrian"));
    } else if (!d->bendDistances.isEmpty() && !d->bendWeights.isEmpty()) {
        // The editor's edge-bending extension reads the bend points from
        // these two keys, and draws them only on edges of this class.
        data.insert(QLatin1String("cyedgebendeditingDistances"), numberArray(d->bendDistances));
        data.insert(QLatin1String("cyedgebendeditingWeights"), numberArray(d->bendWeights));
        envelope.setClasses(QStringLiteral("edgebendediting-hasbendpoints"));
    }

    return envelope.take();
}
