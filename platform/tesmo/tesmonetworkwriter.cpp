/*
 * Chooses between the two output forms: indented text goes straight to NetworkTextWriter, compact
 * text is built as one QJsonObject first.
 */
#include "tesmonetworkwriter_p.h"

#include "tesmonetworkobjects_p.h"
#include "tesmonetworktextwriter_p.h"

#include <QJsonDocument>

namespace Tesmo {

QByteArray NetworkWriter::write(const Network* network, const TrafficState* state, bool compact)
{
    if (!compact)
        return NetworkTextWriter::write(network, state);
    QJsonObject root;
    if (network)
        root = NetworkObjects(network).document();
    else
        root.insert(QStringLiteral("version"), 1);
    // Inserted last without harm, as QJsonObject keeps its keys sorted.
    if (state)
        root.insert(QStringLiteral("state"), NetworkObjects::state(state));
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

} // namespace Tesmo
