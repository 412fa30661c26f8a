#ifndef CNFWRITER_H
#define CNFWRITER_H

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

class CnfController;

// Writes a controller as a controller file of either kind
// (docs/controller-format.md), so that loading the file and filling a
// controller from it gives the same controller back: its number, its
// programs in order, their entries, the phase bodies they share and the
// entries' "recall" and "minGreen" properties.
//
// A ".cnf" file lists the phase bodies in the order the programs first run
// them, then the programs; a ".json" file holds the same with the keys in
// the JSON library's order. Names, cycles and offsets are written as given;
// a name is left out when it is empty, and a phase without green signal
// groups has no "green" line in a ".cnf" file.
class CnfWriter
{
    Q_DECLARE_TR_FUNCTIONS(CnfWriter)
public:
    enum Format { Text, Json };

    // "dat00012.cnf" or "dat00012.json": the name under which the import
    // looks for the controller's file.
    static QString fileName(int number, Format format);

    // The file's content. Null, with the reason in `*error` (when not null),
    // when the controller holds what no file can: a negative number or
    // length, two phase bodies or programs with one identifier, an entry
    // without a phase, a signal group listed twice, more than 1000 programs
    // or more than 1000 entries in a program, or, in a ".cnf" file, a
    // control character in a text.
    static QByteArray write(const CnfController& controller, Format format, QString* error = nullptr);
};

#endif // CNFWRITER_H
