#include "citygenerator.h"

#include "citybuilder.h"
#include "cityids.h"
#include "citylayout.h"
#include "controllerfiles.h"

#include "tesmonetwork.h"
#include "tesmonetworkfile.h"
#include "tesmotrafficstate.h"

#include <QDir>
#include <QSaveFile>

#include <memory>

static_assert(CityGenerator::MaxSide * CityGenerator::MaxSide <= CityIds::MaxJunctions,
              "every junction of the largest city needs ids of its own");

CityGenerator::CityGenerator(int width, int height)
    : m_width(width)
    , m_height(height)
{
}

bool CityGenerator::write(const QString& directory, QString* error) const
{
    if (m_width < 1 || m_height < 1 || m_width > MaxSide || m_height > MaxSide) {
        *error = QStringLiteral("the city must be 1 to %1 junctions wide and high").arg(MaxSide);
        return false;
    }
    if (!QDir().mkpath(directory)) {
        *error = QStringLiteral("cannot create %1").arg(directory);
        return false;
    }

    const CityLayout layout(m_width, m_height);
    CityBuilder builder(layout);
    if (!builder.build()) {
        *error = QStringLiteral("cannot build the city: %1").arg(builder.errorString());
        return false;
    }
    const std::unique_ptr<Tesmo::Network> network(builder.takeNetwork());
    const std::unique_ptr<Tesmo::TrafficState> state(builder.takeState());

    if (!ControllerFiles::write(network.get(), layout, directory + QLatin1String("/config"), error))
        return false;

    const QString name = directory + QLatin1String("/network.json");
    QSaveFile file(name);
    const QByteArray contents = Tesmo::NetworkFile::write(network.get(), state.get(), !m_indented);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(name, file.errorString());
        return false;
    }
    return true;
}
