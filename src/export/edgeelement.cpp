// The edge element of the graph document and the edge record that the far
// end of a crosswalk embeds in the execution document.

#include "elementenvelope.h"
#include "elementwriters.h"
#include "jsonobjectsink.h"
#include "kovraedge.h"
#include "kovraedge_p.h"
#include "kovranode.h"
#include "kovranode_p.h"

#include <QLatin1String>

#include <charconv>

namespace {

void writeNumbers(Kovra::JsonSink& sink, const double* values, int count)
{
    sink.beginArray();
    for (int i = 0; i < count; ++i)
        sink.number(values[i]);
    sink.endArray();
}

// The portion as text with a percent sign: 33%, -5%.
void writePortion(Kovra::JsonSink& sink, int portion)
{
    char text[16];
    char* end = std::to_chars(text, text + sizeof text - 1, portion).ptr;
    *end++ = '%';
    sink.member(QLatin1String("portion"), QLatin1String(text, int(end - text)));
}

} // namespace

namespace Kovra {

void writeEdge(KovraEdge* edge, bool flat, JsonSink& sink)
{
    const KovraEdgePrivate* d = KovraEdgePrivate::get(edge);
    // The editor's edge-bending extension reads the bend points from two
    // data keys, and draws them only on edges of this class.
    const bool bends = !flat && d->bendDistanceCount() > 0 && d->bendWeightCount() > 0;

    if (flat)
        sink.beginObject();
    else
        ElementEnvelope::begin(sink, ElementEnvelope::Edge,
                               bends ? QLatin1String("edgebendediting-hasbendpoints") : QLatin1String(""));

    if (bends) {
        sink.key(QLatin1String("cyedgebendeditingDistances"));
        writeNumbers(sink, d->bendDistances(), d->bendDistanceCount());
        sink.key(QLatin1String("cyedgebendeditingWeights"));
        writeNumbers(sink, d->bendWeights(), d->bendWeightCount());
    }
    sink.member(QLatin1String("distance"), d->distance);
    sink.key(QLatin1String("id"));
    d->id.write(sink);
    if (flat && d->source) {
        sink.member(QLatin1String("pedestrian"),
                    d->source->type() == QLatin1String("pedestrian"));
    }
    writePortion(sink, d->portion);
    if (d->source) {
        sink.key(QLatin1String("source"));
        KovraNodePrivate::get(d->source)->id.write(sink);
    }
    // An edge without a known speed limit is driven at the urban 50 km/h.
    sink.member(QLatin1String("speed"), d->speed == 0 ? 50 : d->speed);
    if (d->target) {
        sink.key(QLatin1String("target"));
        KovraNodePrivate::get(d->target)->id.write(sink);
    }
    if (d->tram)
        sink.member(QLatin1String("tram"), true);

    if (flat)
        sink.endObject();
    else
        ElementEnvelope::end(sink, ElementEnvelope::Edge);
}

} // namespace Kovra

QJsonObject KovraEdge::toJson(bool flat)
{
    Kovra::JsonObjectSink sink;
    Kovra::writeEdge(this, flat, sink);
    return sink.object();
}
