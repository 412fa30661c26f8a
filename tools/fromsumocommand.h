#ifndef KOVRA_TOOL_FROMSUMOCOMMAND_H
#define KOVRA_TOOL_FROMSUMOCOMMAND_H

#include "command.h"

#include <QScopedPointer>
#include <QString>
#include <QStringList>

class StagedDirectory;

namespace Tesmo {
class Network;
class TrafficState;
}

// "kovra from-sumo NET.net.xml [--additional FILE ...] --out DIR [--compact]":
// converts a SUMO network into a network file, a traffic state file (when
// the additional files give flows) and one controller file per traffic
// light, and prints a report of the conversion to standard error.
class FromSumoCommand : public Command
{
public:
    FromSumoCommand();

    // Converts the SUMO network with its additional files, writes the
    // result into `output` (created) and puts it in place, and prints the
    // report and the command to run next; the exit status. Paths inside
    // `output` appear in messages as paths in the directory it replaces.
    static int writeConversion(const QString& netFile, const QStringList& additionalFiles,
                               StagedDirectory* output, bool compact);

    QString name() const override;
    QString usage() const override;
    QString summary() const override;

protected:
    QString description() const override;
    void addOptions(QCommandLineParser* parser) const override;
    bool readOptions(const QCommandLineParser& parser, QString* error) override;
    int run() override;

private:
    QString m_netFile;
    QStringList m_additionalFiles;
    QString m_outDir;
    bool m_compact = false;
    bool m_quiet = false;
};

// For the commands that import a network given as a SUMO network (--sumo):
// reads `netFile` and `additionalFiles`, writes the controller files of its
// traffic lights into `controllerDir` (made when missing; nothing is written
// for an empty one) and prints the conversion report to standard error
// (unless `printReport` is false). On success `network` holds the road
// network and `state` the traffic state, or null when the flows give none;
// on failure the reason is in `*error`.
bool loadSumoNetwork(const QString& netFile, const QStringList& additionalFiles, const QString& controllerDir,
                     QScopedPointer<Tesmo::Network>* network, QScopedPointer<Tesmo::TrafficState>* state,
                     QString* error, bool printReport = true);

#endif // KOVRA_TOOL_FROMSUMOCOMMAND_H
