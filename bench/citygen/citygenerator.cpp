/*
 * Checks the grid size, creates the directory and writes network.json through one of two routes.
 * write() opens the file and passes it to writeInParts() or writeWhole(), which also have the
 * controller files written under config, and commits it only after that route has succeeded.
 * Failures come back as false, and error must not be null because it is assigned without a check.
 */
#include "citygenerator.h"

#include "citybuilder.h"
#include "cityids.h"
#include "citylayout.h"
#include "citynetworkwriter.h"
#include "controllerfiles.h"

#include "tesmonetwork.h"
#include "tesmonetworkfile.h"
#include "tesmotrafficstate.h"

#include <QDir>
#include <QSaveFile>

#include <memory>

// The limit is met exactly: 400 * 400 = 160000, while a side of 401 would need 160801 numbers and
// stop the build here.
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
    const QString config = directory + QLatin1String("/config");
    const QString name = directory + QLatin1String("/network.json");
    // QSaveFile writes to a temporary file, so each return before commit() leaves an existing
    // network.json as it was.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(name, file.errorString());
        return false;
    }
    if (!(m_indented ? writeWhole(layout, config, &file, error) : writeInParts(layout, config, &file, error)))
        return false;
    // A write that failed earlier, such as on a full disk, also makes commit() return false.
    if (!file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(name, file.errorString());
        return false;
    }
    return true;
}

// The compact file goes out part by part: neither the city's objects nor
// its text are ever held whole.
bool CityGenerator::writeInParts(const CityLayout& layout, const QString& config, QSaveFile* file,
                                 QString* error) const
{
    // The lambda holds layout, config and error by reference, so it must not be kept beyond this
    // call.
    auto controllers = [&](const Tesmo::Network* network, int firstNode, int endNode) {
        return ControllerFiles::write(network, layout, config, error, firstNode, endNode);
    };
    return CityNetworkWriter::write(layout, file, controllers, error);
}

// The indented file, for reading a small city, from the whole city's
// objects, written a few megabytes at a time.
bool CityGenerator::writeWhole(const CityLayout& layout, const QString& config, QSaveFile* file,
                               QString* error) const
{
    CityBuilder builder(layout);
    if (!builder.build()) {
        *error = QStringLiteral("cannot build the city: %1").arg(builder.errorString());
        return false;
    }
    // The results now belong to this function and are freed on the early returns below too.
    const std::unique_ptr<Tesmo::Network> network(builder.takeNetwork());
    const std::unique_ptr<Tesmo::TrafficState> state(builder.takeState());
    if (!ControllerFiles::write(network.get(), layout, config, error))
        return false;
    QString reason;
    if (!Tesmo::NetworkFile::write(network.get(), state.get(), file, &reason)) {
        *error = QStringLiteral("cannot write %1: %2").arg(file->fileName(), reason);
        return false;
    }
    return true;
}
