#ifndef EDGEFACTORIES_H
#define EDGEFACTORIES_H

class KovraEdge;
class KovraNet;

namespace Tesmo {
class Connection;
class GeoPolyline;
} // namespace Tesmo

namespace Kovra {

// KovraEdge::fromConnection with the bend points of `skeleton` instead of
// those of the connection's own line: the import draws a lane group's
// movements along a curve of its own, and so measures and simplifies the
// connection's line for nothing.
KovraEdge* connectionEdge(Tesmo::Connection* connection, KovraNet* net, const Tesmo::GeoPolyline& skeleton);

} // namespace Kovra

#endif // EDGEFACTORIES_H
