#ifndef KOVRA_TOOL_IMPORTOPTIONS_H
#define KOVRA_TOOL_IMPORTOPTIONS_H

#include <QString>
#include <QStringList>

class QCommandLineParser;

// The arguments that say which network a command imports, shared by the
// commands that import one: "NETWORK --config-dir DIR" or "--sumo NET
// [--additional FILE ...] [--config-dir DIR]", and "--state STATE".
class ImportOptions
{
public:
    ImportOptions();

    // Declares the NETWORK argument and the --config-dir, --sumo,
    // --additional and --state options.
    static void addTo(QCommandLineParser* parser);
    // Takes their values; false with the reason in `*error`.
    bool read(const QCommandLineParser& parser, QString* error);

    // The network file; empty when the network is a SUMO network (--sumo).
    QString networkFile() const;
    // --sumo NET.net.xml and its --additional files.
    QString sumoFile() const;
    QStringList additionalFiles() const;
    // --config-dir; may be empty with --sumo (the controller files then go
    // to a temporary directory).
    QString configDir() const;
    // The traffic state file given with --state; empty for the state inside
    // the network file (or none).
    QString stateFile() const;

private:
    QString m_networkFile;
    QString m_sumoFile;
    QStringList m_additionalFiles;
    QString m_configDir;
    QString m_stateFile;
};

#endif // KOVRA_TOOL_IMPORTOPTIONS_H
