#ifndef CONTROLLERFILES_H
#define CONTROLLERFILES_H

#include <QByteArray>
#include <QDir>
#include <QSet>
#include <QString>

#include <dirent.h>

namespace Kovra {

// The controller files of one configuration directory, as an import reads
// them one junction after another. The directory can be opened and listed
// once: each file is then opened by its name within it instead of through
// every directory of its path, and a ".cnf" that the listing does not show
// is not tried before a ".json" that it shows.
class ControllerFiles
{
public:
    enum Lookup { Found, Missing, Unreadable };

    // The files of `directory`, read by their paths until open().
    explicit ControllerFiles(const QString& directory);
    ~ControllerFiles();
    ControllerFiles(const ControllerFiles&) = delete;
    ControllerFiles& operator=(const ControllerFiles&) = delete;

    // Opens and lists the directory for the reads that follow; when it
    // cannot be, every file is still read by its path.
    void open();

    // Reads the configuration file of controller `tlId` into `*data`:
    // "dat%1.cnf" with the id zero-filled to five digits, or the same name
    // with ".json" when only that exists. `*path` is the file's path, the
    // directory's joined with the name (a ".cnf" in the directory part stays
    // as it is). A file that is there but cannot be read, or a path that
    // cannot even be looked at (a directory that may not be searched), is
    // Unreadable with the reason rather than missing.
    Lookup read(int tlId, QString* path, QByteArray* data, QString* reason) const;

private:
    // Reads `name` (ASCII); `*missing` says whether it failed for want of
    // the file.
    bool readName(const QByteArray& name, QString* path, QByteArray* data, QString* reason, bool* missing) const;
    // False only when the listing shows that no entry is `name` (ASCII in
    // lower case), in any case.
    bool mayHold(const QByteArray& name) const;

    QDir m_dir;
    DIR* m_handle = nullptr;
    bool m_listed = false;
    QSet<QByteArray> m_folded; // every name in lower case
};

} // namespace Kovra

#endif // CONTROLLERFILES_H
