#ifndef TESMONETWORKIDSCAN_P_H
#define TESMONETWORKIDSCAN_P_H

// Finds which object of a network document carries an id, from the
// document itself. The reader makes objects in file order, so a reference
// to an object that comes later finds nothing in the network yet; the
// complaint then names what the id belongs to ("refers to lane 1011, not to
// a node") instead of calling the id unknown. Only failing references pay
// for the walk over the document.

#include "tesmojsonvalue_p.h"

#include <QString>

namespace Tesmo {

class NetworkIdScan
{
public:
    // "lane 1011" for the object of `root` whose "id" is `id`; empty when
    // no object of the document has it.
    static QString holder(const JsonObject& root, int id);
};

} // namespace Tesmo

#endif // TESMONETWORKIDSCAN_P_H
