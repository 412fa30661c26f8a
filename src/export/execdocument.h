#ifndef EXECDOCUMENT_H
#define EXECDOCUMENT_H

#include <QJsonObject>

#include <functional>

class KovraNet;

namespace Kovra {

// The records of the execution document, kept apart from the document text
// so that a writer can put it together record by record.

// Calls `write` with every record of the "data" array in document order and
// returns true. For `tlId` 0: every crossroad by traffic-light id, then every
// node in registry order. For another `tlId`: that crossroad, then the nodes
// that belong to it. Returns false, writing nothing, when `tlId` is not 0 and
// names no crossroad.
bool writeExecRecords(KovraNet* net, int tlId,
                      const std::function<void(const QJsonObject&)>& write);

} // namespace Kovra

#endif // EXECDOCUMENT_H
