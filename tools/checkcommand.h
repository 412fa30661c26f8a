#ifndef KOVRA_TOOL_CHECKCOMMAND_H
#define KOVRA_TOOL_CHECKCOMMAND_H

#include "command.h"
#include "importoptions.h"

#include <QMap>
#include <QStringList>

namespace Tesmo {
class Network;
}

class KovraNet;

// "kovra check": reads everything an import would read (the network, the
// traffic state, every controller file) and the references between them,
// prints each problem as "error: ..." or "warning: ..." with its place, and
// writes nothing. Exit status 0 when there is no problem at all.
class CheckCommand : public Command
{
public:
    CheckCommand();

    QString name() const override;
    QString usage() const override;
    QString summary() const override;

protected:
    QString description() const override;
    void addOptions(QCommandLineParser* parser) const override;
    bool readOptions(const QCommandLineParser& parser, QString* error) override;
    int run() override;

private:
    void error(const QString& text);
    void warning(const QString& text);
    bool checkControllerFiles(const QString& configDir);
    void importWarning(const QString& message, const QString& detail);
    void checkReferences(const Tesmo::Network* network, KovraNet* net, const QString& configDir);
    int finish();

    ImportOptions m_import;
    int m_errors = 0;
    int m_warnings = 0;
    // The controller files that have an error of their own, so that the
    // import's warning about them is not said twice.
    QStringList m_brokenFiles;
    // The controller file that the import reads, by traffic-light id.
    QMap<int, QString> m_controllerFiles;
};

#endif // KOVRA_TOOL_CHECKCOMMAND_H
