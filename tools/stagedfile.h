#ifndef KOVRA_TOOL_STAGEDFILE_H
#define KOVRA_TOOL_STAGEDFILE_H

#include <QString>

#include <memory>

class DescriptorDevice;
class QIODevice;
class WriterThreadDevice;

// Where a document goes: standard output, or a file that is replaced in one
// step. The document is written under a temporary name beside the file
// ("FILE.kovra-XXXXXX") and renamed over it by commit(), so that a failure
// or a kill never leaves a truncated document and an earlier file stays as
// it was until the new one is complete; the temporary is removed when the
// object goes without commit() and when the tool is stopped by a signal.
// Devices and pipes given as the file (/dev/stdout, a named pipe) cannot be
// replaced by renaming and are written directly.
//
// Several files are replaced together by finishing every one before
// committing any.
class StagedFile
{
public:
    // An empty `fileName` stands for standard output.
    explicit StagedFile(const QString& fileName);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // The file as the user named it, or "standard output".
    QString name() const;

    // Opens the temporary (or the device); false with the reason.
    bool open(QString* error);
    // Where to write the document; valid after a successful open(). The
    // file is written by a thread of its own while the caller goes on.
    QIODevice* device() const;
    // Makes sure that all of the document reached the file, once the thread
    // has written it; false with the reason (the system's: "No space left
    // on device", "File too large").
    bool finish(QString* error);
    // Renames the finished temporary over the file.
    bool commit(QString* error);

    // open(), `document` and finish() in one.
    bool prepare(const QByteArray& document, QString* error);
    // prepare() and commit() in one.
    bool write(const QByteArray& document, QString* error);

private:
    void attach(int fd, bool closeOnEnd);
    bool fail(const QString& reason, QString* error);
    void discard();

    QString m_fileName;
    // The file that is replaced: m_fileName, or where it points when it is
    // a symbolic link, so that the link stays.
    QString m_target;
    QString m_temporary;
    std::unique_ptr<DescriptorDevice> m_device;
    // What device() gives: passes the document on to m_device.
    std::unique_ptr<WriterThreadDevice> m_writer;
    int m_cleanupSlot = -1;
    bool m_inPlace = false;
};

#endif // KOVRA_TOOL_STAGEDFILE_H
