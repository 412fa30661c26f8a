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

} // namespace SumoFixtures

#endif // KOVRA_TEST_SUMOFIXTURES_H
