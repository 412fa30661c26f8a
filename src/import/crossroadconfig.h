#ifndef CROSSROADCONFIG_H
#define CROSSROADCONFIG_H

#include <QString>

namespace Tesmo {
class Granule;
} // namespace Tesmo

class KovraCrossroad;
class KovraNet;

namespace Kovra {

class ControllerFiles;

// What KovraCrossroad::fromGranule() makes, with the controller file read
// from `files`, the configuration directory of a whole import.
KovraCrossroad* crossroadFromGranule(Tesmo::Granule* granule, KovraNet* net, const ControllerFiles& files,
                                     QString* error, QString* detail);

} // namespace Kovra

#endif // CROSSROADCONFIG_H
