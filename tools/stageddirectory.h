#ifndef KOVRA_TOOL_STAGEDDIRECTORY_H
#define KOVRA_TOOL_STAGEDDIRECTORY_H

#include <QString>

// An output directory that is replaced in one step: everything is written
// into a new directory beside it ("DIR.kovra-XXXXXX"), which commit() swaps
// into place, so that a failed or killed run leaves either the old directory
// or the complete new one, never a mix and never a file of an earlier run.
// The new directory is removed when the object goes without commit() and
// when the tool is stopped by a signal.
//
// An existing directory is only replaced when it holds nothing but what a
// conversion writes (network.json, state.json, config/ with controller
// files, sumo/ with the files netconvert made): anything else in it would be
// lost with the old directory.
class StagedDirectory
{
public:
    explicit StagedDirectory(const QString& directory);
    ~StagedDirectory();
    StagedDirectory(const StagedDirectory&) = delete;
    StagedDirectory& operator=(const StagedDirectory&) = delete;

    // Checks the directory and makes the new one beside it; false with the
    // reason.
    bool create(QString* error);
    // The new directory to write into; valid after create().
    QString path() const;
    // The directory it replaces, as given.
    QString directory() const { return m_directory; }
    // Puts the new directory in place of the old one and removes the old.
    bool commit(QString* error);

    // `message` with the new directory's path replaced by the directory's,
    // so that an error of a writer names the directory the user gave.
    QString userText(QString message) const;

private:
    bool checkContents(QString* error) const;
    // Puts the new directory in place; the old one, if any, is then under
    // m_staging.
    bool swap(QString* error);
    void discard();

    QString m_directory;
    QString m_staging;
    int m_cleanupSlot = -1;
};

#endif // KOVRA_TOOL_STAGEDDIRECTORY_H
