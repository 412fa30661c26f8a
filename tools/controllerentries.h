#ifndef KOVRA_TOOL_CONTROLLERENTRIES_H
#define KOVRA_TOOL_CONTROLLERENTRIES_H

#include <QString>

#include <string>
#include <unordered_set>
#include <vector>

// The entries of a configuration directory from one listing of it, so that
// the tool can tell, for the thousands of names it looks for, which are
// plainly files and which are not there at all without looking each one up,
// and list its controller files when they are all plain files.
class ControllerEntries
{
public:
    enum Kind {
        Absent,    // no entry of this name, in any case
        PlainFile, // an entry of exactly this name that is a regular file
        LookUp,    // anything else, which only a look-up of the name tells
    };

    // Lists `directory`. When it cannot be listed, or holds a name beyond
    // ASCII (which a file system that ignores case may match in ways of its
    // own), every name is LookUp.
    void read(const QString& directory);

    // What stands at `name` (a name, no path) in the directory; a name
    // beyond ASCII is LookUp.
    Kind kind(const QString& name) const;
    Kind kind(const char* name) const;

    // The names of the controller files ("dat*.cnf" and "dat*.json", in
    // any case) into `*names`, sorted as QDir sorts them: by name ignoring
    // case. False when the directory was not listed or holds a controller
    // file's name that is not plainly a regular file (a link, or an entry
    // whose kind the file system does not give), which only QDir's rules
    // sort out.
    bool plainControllerFiles(std::vector<std::string>* names) const;

private:
    bool m_listed = false;
    bool m_controllerFilesPlain = true;
    std::vector<std::string> m_controllerFiles; // regular files named as controller files
    std::unordered_set<std::string> m_plainFiles; // exact names of regular files
    std::unordered_set<std::string> m_folded;     // every name in lower case
};

#endif // KOVRA_TOOL_CONTROLLERENTRIES_H
