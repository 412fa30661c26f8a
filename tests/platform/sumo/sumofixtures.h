#ifndef KOVRA_TEST_SUMOFIXTURES_H
#define KOVRA_TEST_SUMOFIXTURES_H

#include <QString>

// The hand-made SUMO networks of tests/data/sumo.
namespace SumoFixtures {

inline QString fixture(const QString& name)
{
    return QStringLiteral(KOVRA_TEST_DATA "/sumo/") + name;
}

// A signalised crossroad with pedestrian crossings on every arm.
const QString crossroadNet = fixture(QStringLiteral("signalised-crossroad-with-crossings.net.xml"));
// A tram line with two stops, and the additional file with its stops and line.
const QString tramNet = fixture(QStringLiteral("tram-line-two-stops.net.xml"));
const QString tramAdditional = fixture(QStringLiteral("tram-line-two-stops.add.xml"));

// A traffic light with movements it does not control (a free right turn, a
// link that is never green, a rail crossing, a rail signal without program),
// and an additional file with further programs and a route distribution.
const QString uncontrolledNet = fixture(QStringLiteral("uncontrolled-links-and-rail.net.xml"));
const QString uncontrolledPrograms = fixture(QStringLiteral("uncontrolled-links-programs.add.xml"));
// The tram network with turnarounds at both ends of the tram track.
const QString tramTurnaroundNet = fixture(QStringLiteral("tram-line-turnarounds.net.xml"));
// Trams sharing the road lanes, with turnarounds at the dead ends, and the
// tram line on them.
const QString streetRunningNet = fixture(QStringLiteral("tram-street-running.net.xml"));
const QString streetRunningLine = fixture(QStringLiteral("tram-street-running.add.xml"));
// Tram lines on tramNet that the graph cannot begin.
const QString tramThroughTrack = fixture(QStringLiteral("tram-line-starting-on-through-track.add.xml"));

} // namespace SumoFixtures

#endif // KOVRA_TEST_SUMOFIXTURES_H
