#ifndef KOVRA_TOOL_VIEWCOMMAND_H
#define KOVRA_TOOL_VIEWCOMMAND_H

#include "command.h"

// "kovra view": reads a graph document and writes the viewer page that
// shows it.
class ViewCommand : public Command
{
public:
    ViewCommand();

    QString name() const override;
    QString usage() const override;
    QString summary() const override;

protected:
    QString description() const override;
    void addOptions(QCommandLineParser* parser) const override;
    bool readOptions(const QCommandLineParser& parser, QString* error) override;
    int run() override;

private:
    // The graph document to show.
    QString m_graphFile;
    // -o; empty for standard output.
    QString m_outputFile;
};

#endif // KOVRA_TOOL_VIEWCOMMAND_H
