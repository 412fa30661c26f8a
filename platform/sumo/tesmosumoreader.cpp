#include "tesmosumoreader.h"

#include "sumoadditionaldata_p.h"
#include "sumoadditionalparser_p.h"
#include "sumobuildcontext_p.h"
#include "sumoflowbuilder_p.h"
#include "sumonetdata_p.h"
#include "sumonetparser_p.h"
#include "sumoroadbuilder_p.h"
#include "sumosignalbuilder_p.h"
#include "sumotransitbuilder_p.h"
#include "tesmonetwork.h"
#include "tesmotrafficstate.h"

#include <QFile>

namespace Tesmo {

class SumoNetworkReaderPrivate
{
public:
    QScopedPointer<TrafficState> state;
    QList<SumoController> controllers;
    SumoReport report;

    bool open(QFile* file, QString* error) const;
    void reportUnread(const SumoNetData& net, const SumoAdditionalData& additional);
};

bool SumoNetworkReaderPrivate::open(QFile* file, QString* error) const
{
    if (!file->open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: cannot read the file: %2").arg(file->fileName(), file->errorString());
        return false;
    }
    // SUMO also reads gzip-compressed files; this reader does not.
    const QByteArray start = file->peek(2);
    if (start.size() == 2 && uchar(start.at(0)) == 0x1f && uchar(start.at(1)) == 0x8b) {
        *error = QStringLiteral("%1: the file is compressed with gzip; unpack it first (gunzip)")
                     .arg(file->fileName());
        return false;
    }
    return true;
}

void SumoNetworkReaderPrivate::reportUnread(const SumoNetData& net, const SumoAdditionalData& additional)
{
    for (const QString& name : net.unknownElements.names()) {
        report.skip(QStringLiteral("<%1> elements").arg(name), QStringLiteral("unknown in a network file"),
                    net.unknownElements.count(name));
    }
    if (!net.unknownVehicleClasses.isEmpty()) {
        report.addNote(QStringLiteral("unknown vehicle classes were ignored: %1")
                           .arg(net.unknownVehicleClasses.join(QLatin1Char(' '))));
    }
    for (const QString& name : additional.skippedElements.names()) {
        QString reason = QStringLiteral("not used by the conversion");
        if (name == QLatin1String("vehicle"))
            reason = QStringLiteral("a single vehicle without a line gives no flow");
        report.skip(QStringLiteral("<%1> elements").arg(name), reason, additional.skippedElements.count(name));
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
    d->report = SumoReport();
    d->report.setFileName(netFile);
    QString message;
    QString* reason = error ? error : &message;
    reason->clear();

    SumoNetData net;
    {
        QFile file(netFile);
        if (!d->open(&file, reason) || !SumoNetParser::parse(&file, netFile, &net, reason))
            return nullptr;
    }
    SumoAdditionalData additional;
    for (const QString& name : additionalFiles) {
        QFile file(name);
        if (!d->open(&file, reason) || !SumoAdditionalParser::parse(&file, name, &additional, reason))
            return nullptr;
    }

    QScopedPointer<Network> network(new Network);
    SumoReport report;
    report.setFileName(netFile);
    SumoBuildContext context(net, network.data(), &report);
    QList<SumoController> controllers;
    if (!SumoRoadBuilder(&context).build(reason) || !SumoSignalBuilder(&context, additional.tlLogics).build(&controllers, reason)
        || !SumoTransitBuilder(&context, additional).build(reason)) {
        return nullptr;
    }
    QScopedPointer<TrafficState> state(SumoFlowBuilder(&context, additional).build(reason));
    if (!state && !reason->isEmpty())
        return nullptr;

    d->report = report;
    d->reportUnread(net, additional);
    d->controllers = controllers;
    d->state.reset(state.take());
    if (error)
        error->clear();
    return network.take();
}

TrafficState* SumoNetworkReader::takeTrafficState()
{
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
