#ifndef TESMOINPUTFILE_H
#define TESMOINPUTFILE_H

#include "tesmo_global.h"

#include <QByteArray>
#include <QString>

namespace Tesmo {

// Reads an input file whole, within the size limit of its kind, so that a
// wrong path (a device, a FIFO, a file of several gigabytes) gives a clear
// error instead of a hang or an allocation failure. Only regular files are
// read; "-" stands for standard input where the kind allows it
// (docs/reliability.md lists the limits).
class TESMO_EXPORT InputFile
{
public:
    enum Kind {
        NetworkFile,
        TrafficStateFile,
        ControllerFile,
        SumoFile, // a SUMO network, additional or route file
    };

    // Whether a path names something, as far as can be told.
    enum Presence {
        Present,
        Missing, // no such file, or a part of the path is not a directory
        Unknown, // the path cannot be looked at, e.g. a directory may not be searched
    };

    // The largest file of `kind` that is read, in bytes.
    static qint64 sizeLimit(Kind kind);

    // Reads `fileName` into `*data`. False with the reason in `*error` (the
    // file name first: "net.json: cannot read the file: Permission denied",
    // "net.json: the file exceeds the limit of 2047 MiB for a network file
    // (2147483648 bytes)") and in `*reason` without the file name; either
    // pointer may be null.
    static bool read(const QString& fileName, Kind kind, QByteArray* data, QString* error,
                     QString* reason = nullptr);
    // The same; `*missing` says whether it failed because `fileName` does
    // not exist (no such file, or a part of the path is not a directory).
    // One of several names is found by trying to read each in turn: the
    // file is opened once and checked through its descriptor, with no
    // look-up before the open that the file could change after.
    static bool read(const QString& fileName, Kind kind, QByteArray* data, QString* error,
                     QString* reason, bool* missing);
    // The same for the file `name` in the directory open as `directoryFd`
    // (a descriptor of the directory, or AT_FDCWD), whose path `fileName`
    // the messages give: many files of one directory are opened without
    // walking its path again for each.
    static bool readAt(int directoryFd, const QByteArray& name, const QString& fileName, Kind kind,
                       QByteArray* data, QString* error, QString* reason, bool* missing);

    // The name of `fileName` in messages: "standard input" for "-" where
    // `kind` reads it, else the name itself.
    static QString displayName(const QString& fileName, Kind kind);

    // Whether `path` exists; for Unknown the system's reason goes to
    // `*reason` ("Permission denied").
    static Presence presence(const QString& path, QString* reason);
};

} // namespace Tesmo

#endif // TESMOINPUTFILE_H
