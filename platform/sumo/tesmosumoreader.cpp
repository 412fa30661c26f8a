/*
 * Converts a SUMO network file and its additional files into a Network, with the traffic state,
 * controllers and report kept for later calls. read() loads and checks each file whole, parses
 * them into plain records, and then runs the builders for roads, signals, transit and flows in
 * turn over one shared context. Results are built in local variables and handed to the private
 * object only once all steps have succeeded, so after a failed read the state and controllers are
 * empty.
 */
#include "tesmosumoreader.h"

#include "sumoadditionaldata_p.h"
#include "sumoadditionalparser_p.h"
#include "sumobuildcontext_p.h"
#include "sumoflowbuilder_p.h"
#include "sumonetdata_p.h"
#include "sumonetparser_p.h"
#include "sumoroadbuilder_p.h"
#include "sumosignalbuilder_p.h"
#include "sumotext_p.h"
#include "sumotransitbuilder_p.h"
#include "sumoxmllimits_p.h"
#include "tesmoinputfile.h"
#include "tesmonetwork.h"
#include "tesmotrafficstate.h"

#include <QBuffer>

namespace Tesmo {

class SumoNetworkReaderPrivate
{
public:
    QScopedPointer<TrafficState> state;
    QList<SumoController> controllers;
    SumoReport report;
    // The records of the last read, kept until the next one or the reader's
    // end (the context refers to the network records, so it goes first).
    QScopedPointer<SumoNetData> net;
    QScopedPointer<SumoAdditionalData> additional;
    // Members are destroyed in reverse order, so as the last one the context goes before the
    // records above it.
    QScopedPointer<SumoBuildContext> context;

    // The content of one SUMO file, checked against the input limits.
    bool load(const QString& fileName, QByteArray* text, QString* error) const;
    // Adds to `report` what the parsers counted but did not use, one entry per element name.
    void reportUnread(const SumoNetData& net, const SumoAdditionalData& additional);
};

// `error` must not be null here, as the gzip branch writes to it directly; read() passes its own
// string when the caller gave none.
bool SumoNetworkReaderPrivate::load(const QString& fileName, QByteArray* text, QString* error) const
{
    // Regular files within the size limit only, then the limits of the XML
    // itself, before the XML reader sees the text.
    if (!InputFile::read(fileName, InputFile::SumoFile, text, error))
        return false;
    // SUMO also reads gzip-compressed files; this reader does not.
    if (text->size() >= 2 && uchar(text->at(0)) == 0x1f && uchar(text->at(1)) == 0x8b) {
        *error = SumoText::tr("%1: the file is compressed with gzip; unpack it first (gunzip)").arg(fileName);
        return false;
    }
    return SumoXmlLimits::check(*text, fileName, error);
}

void SumoNetworkReaderPrivate::reportUnread(const SumoNetData& net, const SumoAdditionalData& additional)
{
    for (const QString& name : net.unknownElements.names()) {
        report.skip(SumoText::tr("<%1> elements").arg(name), SumoText::tr("unknown in a network file"),
                    net.unknownElements.count(name));
    }
    if (!net.unknownVehicleClasses.isEmpty()) {
        report.addNote(SumoText::tr("unknown vehicle classes were ignored: %1")
                           .arg(net.unknownVehicleClasses.join(QLatin1Char(' '))));
    }
    for (const QString& name : additional.skippedElements.names()) {
        QString reason = SumoText::tr("not used by the conversion");
        // A vehicle gets a reason of its own, since the general one would not tell why it was left
        // out.
        if (name == QLatin1String("vehicle"))
            reason = SumoText::tr("a single vehicle without a line gives no flow");
        report.skip(SumoText::tr("<%1> elements").arg(name), reason, additional.skippedElements.count(name));
    }
}

SumoNetworkReader::SumoNetworkReader()
    : d(new SumoNetworkReaderPrivate)
{
}

SumoNetworkReader::~SumoNetworkReader() = default;

Network* SumoNetworkReader::read(const QString& netFile, const QStringList& additionalFiles, QString* error)
{
    d->state.reset();
    d->controllers.clear();
    // Dropped before the records it refers to are replaced below.
    d->context.reset();
    d->additional.reset(new SumoAdditionalData);
    d->net.reset(new SumoNetData);
    d->report = SumoReport();
    d->report.setFileName(netFile);
    QString message;
    QString* reason = error ? error : &message;
    // Emptied because the flow step further down takes any text in it for a failure; an old
    // message of the caller would look like one.
    reason->clear();

    // Each file is read and checked whole, then parsed from memory.
    const auto parseFile = [this, reason](const QString& name, const auto& parse) {
        QByteArray text;
        if (!d->load(name, &text, reason))
            return false;
        // The buffer reads from `text` without a copy, so parsing has to be over before this
        // function returns.
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        return parse(&buffer);
    };
    SumoNetData& net = *d->net;
    if (!parseFile(netFile, [&](QIODevice* device) { return SumoNetParser::parse(device, netFile, &net, reason); }))
        return nullptr;
    SumoAdditionalData& additional = *d->additional;
    // All additional files add to the same records, in the order given.
    for (const QString& name : additionalFiles) {
        const auto parse = [&](QIODevice* device) {
            return SumoAdditionalParser::parse(device, name, &additional, reason);
        };
        if (!parseFile(name, parse))
            return nullptr;
    }

    QScopedPointer<Network> network(new Network);
    SumoReport report;
    report.setFileName(netFile);
    d->context.reset(new SumoBuildContext(net, network.data(), &report));
    SumoBuildContext& context = *d->context;
    QList<SumoController> controllers;
    // The || chain stops at the first builder that fails, with its message in `reason`. The scoped
    // pointer then deletes the half-built network.
    if (!SumoRoadBuilder(&context).build(reason) || !SumoSignalBuilder(&context, additional.tlLogics).build(&controllers, reason)
        || !SumoTransitBuilder(&context, additional).build(reason)) {
        return nullptr;
    }
    QScopedPointer<TrafficState> state(SumoFlowBuilder(&context, additional).build(reason));
    // A null state alone only means that there are no flows; it is a failure only together with a
    // reason.
    if (!state && !reason->isEmpty())
        return nullptr;

    d->report = report;
    // Has to follow the assignment above, which would otherwise overwrite these entries.
    d->reportUnread(net, additional);
    d->controllers = controllers;
    d->state.reset(state.take());
    if (error)
        error->clear();
    // The caller owns the network from here on; on the earlier returns it is deleted.
    return network.take();
}

TrafficState* SumoNetworkReader::takeTrafficState()
{
    // Ownership passes to the caller, so a second call gives null until another read makes a
    // state. A state that nobody takes is deleted by the next read or with the reader.
    return d->state.take();
}

QList<SumoController> SumoNetworkReader::controllers() const
{
    return d->controllers;
}

SumoReport SumoNetworkReader::report() const
{
    return d->report;
}

} // namespace Tesmo
