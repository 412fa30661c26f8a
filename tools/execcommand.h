#ifndef KOVRA_TOOL_EXECCOMMAND_H
#define KOVRA_TOOL_EXECCOMMAND_H

#include "command.h"
#include "importoptions.h"

// "kovra exec": imports the network and writes the execution document of
// one junction (--tl N) or of every junction.
class ExecCommand : public Command
{
public:
    ExecCommand();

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
    // --tl; 0 (the default) stands for every junction.
    int m_tlId = 0;
    bool m_quiet = false;
    // -o; empty for standard output.
    QString m_outputFile;
};

#endif // KOVRA_TOOL_EXECCOMMAND_H
