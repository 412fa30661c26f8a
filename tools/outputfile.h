#ifndef KOVRA_TOOL_OUTPUTFILE_H
#define KOVRA_TOOL_OUTPUTFILE_H

#include <QByteArray>
#include <QString>

// Where a finished document goes: standard output, or a file that is
// replaced in one step (written beside it under a temporary name, then
// renamed), so that a failure never leaves a truncated document and an
// earlier file stays as it was until the new one is complete. Devices and
// pipes given as the file are written directly.
class OutputFile
{
public:
    // An empty `fileName` stands for standard output.
    explicit OutputFile(const QString& fileName);

    // False with the reason in `*error`.
    bool write(const QByteArray& document, QString* error) const;

private:
    bool writeInPlace(const QByteArray& document, QString* error) const;

    QString m_fileName;
};

#endif // KOVRA_TOOL_OUTPUTFILE_H
