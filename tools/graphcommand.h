#ifndef KOVRA_TOOL_GRAPHCOMMAND_H
#define KOVRA_TOOL_GRAPHCOMMAND_H

#include "command.h"
#include "importoptions.h"

#include <QList>
#include <QPair>

// "kovra graph": imports the network, applies the intensity options in the
// order given and writes the graph document (and with --html the viewer
// page).
class GraphCommand : public Command
{
public:
    GraphCommand();

    QString name() const override;
    QString usage() const override;
    QString summary() const override;

protected:
    QString description() const override;
    void addOptions(QCommandLineParser* parser) const override;
    bool readOptions(const QCommandLineParser& parser, QString* error) override;
    int run() override;

private:
    ImportOptions m_import;
    // The --set-intensity ID=N pairs in the order given.
    QList<QPair<int, int>> m_intensities;
    bool m_fixIntensities = false;
    bool m_quiet = false;
    // --name; without it the graph keeps the name the library gives it.
    bool m_hasName = false;
    QString m_name;
    // -o; empty for standard output.
    QString m_outputFile;
    // --html: the viewer page to write; empty for none.
    QString m_htmlFile;
};

#endif // KOVRA_TOOL_GRAPHCOMMAND_H
