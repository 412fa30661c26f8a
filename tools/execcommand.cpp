#include "execcommand.h"

#include "commandline.h"
#include "console.h"
#include "exitstatus.h"
#include "networkimport.h"
#include "outputfile.h"

#include "kovra.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {

// The traffic-light ids that have a crossroad, read back from the crossroad
// records ("type" "crossRoad", "id" "cr<tlId>") of the whole-graph document.
QStringList crossroadTrafficLightIds(const QByteArray& wholeGraph)
{
    QStringList ids;
    const QJsonArray records = QJsonDocument::fromJson(wholeGraph).object().value(QLatin1String("data")).toArray();
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        if (record.value(QLatin1String("type")).toString() != QLatin1String("crossRoad"))
            continue;
        const QString id = record.value(QLatin1String("id")).toString();
        if (id.startsWith(QLatin1String("cr")))
            ids.append(id.mid(2));
    }
    return ids;
}

} // namespace

ExecCommand::ExecCommand(const CommandLine& commandLine)
    : m_commandLine(commandLine)
{
}

int ExecCommand::run()
{
    NetworkImport import;
    QString error;
    if (!import.load(m_commandLine, &error)) {
        Console::error(error);
        return ExitFailure;
    }

    KovraNet* net = import.net();
    const int tlId = m_commandLine.tlId();
    const QByteArray document = net->toExecJson(tlId);
    if (document.isEmpty()) {
        // Only a traffic-light id without crossroad gives no document; tell
        // the user which ones would have worked.
        const QStringList ids = crossroadTrafficLightIds(net->toExecJson(0));
        if (ids.isEmpty()) {
            Console::error(QStringLiteral("traffic-light id %1 has no crossroad: the network has "
                                          "no crossroads").arg(tlId));
        } else {
            Console::error(QStringLiteral("traffic-light id %1 has no crossroad; crossroads exist "
                                          "for the traffic-light ids %2")
                               .arg(tlId).arg(ids.join(QStringLiteral(", "))));
        }
        return ExitFailure;
    }

    if (!OutputFile(m_commandLine.outputFile()).write(document, &error)) {
        Console::error(error);
        return ExitFailure;
    }
    import.leaveToSystem();
    return ExitSuccess;
}
