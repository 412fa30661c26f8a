#ifndef CITYIDS_H
#define CITYIDS_H

// Ids of the objects of a generated city. Each kind has a range of its own,
// and the ids of a junction's objects carry the junction's number n, so
// that a graph made from the city reads back to the network: lane 10000123
// is lane 3 of edge 1000012, its start line is 100001231 and its stop line
// 100001232; the connections of junction n are 400000000 + 100 n + k.
// Junction numbers run up to 160000 (a 400 x 400 grid), with up to 12
// edges per junction; every id stays below 2^31.
namespace CityIds {

constexpr int MaxJunctions = 160000;

constexpr int borderNode(int k) { return 200000 + k; }
constexpr int granule(int junction) { return 400000 + junction; }
constexpr int route(int k) { return 600000 + k; }
constexpr int stop(int k) { return 700000 + k; }
constexpr int edge(int k) { return 1000000 + k; }
constexpr int lane(int edgeId, int index) { return edgeId * 10 + index + 1; }
constexpr int startLine(int laneId) { return laneId * 10 + 1; }
constexpr int stopLine(int laneId) { return laneId * 10 + 2; }
constexpr int connection(int junction, int k) { return 400000000 + junction * 100 + k; }
constexpr int crossWalk(int junction, int k) { return 500000000 + junction * 10 + k; }
constexpr int signalGroup(int junction, int number) { return 600000000 + junction * 100 + number; }

} // namespace CityIds

#endif // CITYIDS_H
