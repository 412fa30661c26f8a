#ifndef KOVRA_TOOL_CONTROLLERDIRECTORY_H
#define KOVRA_TOOL_CONTROLLERDIRECTORY_H

#include "controllerentries.h"

#include <QList>
#include <QString>

// The controller files in a configuration directory as the import finds
// them: the file of traffic light N is "datNNNNN.cnf" (N zero-filled to
// five digits), or "datNNNNN.json" when there is no such ".cnf".
class ControllerDirectory
{
public:
    struct File
    {
        QString name;
        QString path;       // the directory's path joined with the name
        int tlId = 0;
        // The import reads the file for its traffic light; false for a
        // ".json" beside a ".cnf" of the same number and for a name that is
        // not zero-filled to five digits ("dat7.cnf").
        bool isRead = false;
        // What the import reads for the traffic light instead, or its
        // proper name, when the file is not read.
        QString readInstead;
    };

    // Lists `directory`; false with the reason when it cannot be listed.
    bool read(const QString& directory, QString* error);

    // Every file named "dat<digits>.cnf" or "dat<digits>.json", by number
    // and then name.
    QList<File> files() const;

    // For a controller file `path` that is a symbolic link to nothing, the
    // warning that says so ("cfg/dat00001.cnf: a symbolic link to
    // /srv/gone.cnf, which does not exist"); empty otherwise. The import
    // only says that the file does not exist. `*exists`, when given, says
    // whether `path` names a file, through a link or not.
    static QString danglingLinkWarning(const QString& path, bool* exists = nullptr);
    // The same for a file of the listing; one that the listing shows as a
    // plain file needs no look-up.
    QString danglingLinkWarning(const File& file) const;

private:
    QList<File> m_files;
    ControllerEntries m_entries;
};

#endif // KOVRA_TOOL_CONTROLLERDIRECTORY_H
