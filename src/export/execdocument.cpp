// The execution document: the flat records of one signalised junction, or
// of all of them.

#include "execdocument.h"

#include "kovracrossroad.h"
#include "kovranet.h"
#include "kovranet_p.h"
#include "kovranode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLatin1String>

namespace Kovra {

bool writeExecRecords(KovraNet* net, int tlId,
                      const std::function<void(const QJsonObject&)>& write)
{
    const KovraNetPrivate* d = KovraNetPrivate::get(net);
    if (tlId == 0) {
        for (KovraCrossroad* crossroad : d->crossroads) {
            if (crossroad)
                write(crossroad->toJson(true));
        }
        for (KovraNode* node : d->nodeRegistry) {
            if (node)
                write(node->toJson(true));
        }
        return true;
    }

    KovraCrossroad* crossroad = d->crossroads.value(tlId, nullptr);
    if (!crossroad)
        return false;
    write(crossroad->toJson(true));
    for (KovraNode* node : d->nodeRegistry) {
        if (node && node->crossroad() == crossroad)
            write(node->toJson(true));
    }
    return true;
}

} // namespace Kovra

QByteArray KovraNet::toExecJson(int tlId)
{
    QJsonArray records;
    const bool found = Kovra::writeExecRecords(
            this, tlId, [&records](const QJsonObject& record) { records.append(record); });
    if (!found)
        return QByteArray();
    QJsonObject document;
    document.insert(QLatin1String("data"), records);
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}
