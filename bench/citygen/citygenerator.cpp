#include "citygenerator.h"

#include "citybuilder.h"
#include "cityids.h"
#include "citylayout.h"
#include "compactjsondevice.h"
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
    std::unique_ptr<Tesmo::Network> network;
    std::unique_ptr<Tesmo::TrafficState> state;
    {
        // The builder's own records go before the file is written.
        CityBuilder builder(layout);
        if (!builder.build()) {
            *error = QStringLiteral("cannot build the city: %1").arg(builder.errorString());
            return false;
        }
        network.reset(builder.takeNetwork());
        state.reset(builder.takeState());
    }

    if (!ControllerFiles::write(network.get(), layout, directory + QLatin1String("/config"), error))
        return false;

    // The file is written as it is made, a few megabytes at a time: the
    // text of a whole city never exists in memory, neither as a document
    // of JSON objects nor as one buffer.
    const QString name = directory + QLatin1String("/network.json");
    QSaveFile file(name);
    QString reason;
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok && m_indented) {
        ok = Tesmo::NetworkFile::write(network.get(), state.get(), &file, &reason);
    } else if (ok) {
        CompactJsonDevice compact(&file);
        ok = Tesmo::NetworkFile::write(network.get(), state.get(), &compact, &reason) && compact.flush();
        if (!ok && reason.isEmpty())
            reason = compact.errorString();
    }
    if (!ok || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(name, reason.isEmpty() ? file.errorString() : reason);
        return false;
    }
    return true;
}
