#ifndef KOVRA_TOOL_FROMOSMCOMMAND_H
#define KOVRA_TOOL_FROMOSMCOMMAND_H

#include "command.h"

#include <QString>
#include <QStringList>

// "kovra from-osm MAP.osm [--out DIR] [--compact]": has SUMO's netconvert
// turn an OpenStreetMap extract into a SUMO network with its signals,
// crossings, tram stops and tram lines (into DIR/sumo), then converts that
// as "kovra from-sumo" does.
class FromOsmCommand : public Command
{
public:
    FromOsmCommand();

    QString name() const override;
    QString usage() const override;
    QString summary() const override;

    // The arguments netconvert gets for `mapFile`, writing into `sumoDir`.
    static QStringList netconvertArguments(const QString& mapFile, const QString& sumoDir);

protected:
    QString description() const override;
    void addOptions(QCommandLineParser* parser) const override;
    bool readOptions(const QCommandLineParser& parser, QString* error) override;
    int run() override;

private:
    QString m_mapFile;
    QString m_outDir;
    bool m_compact = false;
    bool m_quiet = false;
};

#endif // KOVRA_TOOL_FROMOSMCOMMAND_H
