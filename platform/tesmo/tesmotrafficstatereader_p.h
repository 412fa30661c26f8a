#ifndef TESMOTRAFFICSTATEREADER_P_H
#define TESMOTRAFFICSTATEREADER_P_H

// Reads the traffic state object of a network file (its "state" member, or
// a state file on its own), checking edge references against the network.

#include "tesmojsoncursor_p.h"

namespace Tesmo {

class Network;
class TrafficState;

class TrafficStateReader
{
public:
    // Fills `state` from `o`; false with the cursor's error set on a fault.
    static bool read(JsonCursor& cursor, const JsonObject& o, const Network* network,
                     TrafficState* state);

    // The checks both this reader and the one of state files
    // (TrafficStateTextReader) make, at the cursor's path: that `id` is an
    // edge of `network`, that `value` is one of the four default
    // percentages, and the complaint about defaults that are not four.
    static bool checkEdge(JsonCursor& cursor, const Network* network, int id);
    static bool checkPercentage(JsonCursor& cursor, int value);
    static bool failNotFourPercentages(JsonCursor& cursor);
};

} // namespace Tesmo

#endif // TESMOTRAFFICSTATEREADER_P_H
