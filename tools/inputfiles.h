#ifndef KOVRA_TOOL_INPUTFILES_H
#define KOVRA_TOOL_INPUTFILES_H

#include <QByteArray>
#include <QList>
#include <QString>

class ImportOptions;

// The files a command reads, so that none of them is replaced by what the
// command writes: an output is refused when it is the same file as an input
// by its canonical path or by device and inode (a hard link, a symbolic
// link, /dev/stdout redirected to the input). Files that do not exist yet
// are not inputs: reading them fails anyway.
class InputFiles
{
public:
    InputFiles();

    // `role` says what the file is to the user: "the network file".
    void add(const QString& fileName, const QString& role);
    // Every controller file in `configDir` (datNNNNN.cnf or .json).
    void addControllerFiles(const QString& configDir);
    // The network, the state, the SUMO files and the controller files that
    // `options` name.
    void addImport(const ImportOptions& options);

    // False with the reason when `output` is one of the inputs; an empty
    // `output` stands for standard output.
    bool checkOutput(const QString& output, QString* error) const;
    // False with the reason when an input lies inside `directory`, which
    // is about to be replaced as a whole.
    bool checkOutputDirectory(const QString& directory, QString* error) const;

private:
    // `fileName` is `name` in the directory whose canonical path is
    // `canonicalDir` (empty when it has none).
    void addInDirectory(const QString& canonicalDir, const QString& fileName, const QString& name,
                        const QString& role);
    // The same for a file that is no link, with its device and inode.
    void appendInDirectory(const QString& canonicalDir, const QString& fileName, const QString& name,
                           const QString& role, quint64 device, quint64 inode);
    // Looks up the device and inode of the controller files that were
    // listed as plain files, once, when an output is to be compared with
    // them.
    void identifyPending() const;

    struct Input
    {
        QString fileName;
        QString role;
        QString canonicalPath;
        quint64 device = 0;
        quint64 inode = 0;
        // A controller file whose readability is asked only when an output
        // is found to be it.
        bool readabilityPending = false;
        // A controller file listed as a plain file, `entryName` in the
        // directory m_pendingDirectory, whose device and inode are not
        // known yet.
        bool identityPending = false;
        QByteArray entryName;
    };
    // Whether `input` counts: a controller file only when it may be read.
    static bool isReadable(const Input& input);
    // Filled in by identifyPending().
    mutable QList<Input> m_inputs;
    mutable QString m_pendingDirectory;
};

#endif // KOVRA_TOOL_INPUTFILES_H
