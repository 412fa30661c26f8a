#ifndef CNFPHASETABLE_P_H
#define CNFPHASETABLE_P_H

#include "cnftextpool_p.h"

#include <QScopedPointer>
#include <QSharedPointer>
#include <QString>

class CnfPhase;
class CnfPhaseTablePrivate;

// The phase bodies of one controller file as a reader takes them in: a
// plain record for each in a flat array, the identifiers, names and the
// texts of the entries in a CnfTextPool, the green signal groups in one
// array of ints and the identifiers in an open-addressed table of record
// numbers, instead of an object, a few strings and a map node for each. A
// file may define thousands of bodies that no program runs; a body becomes
// a CnfPhase only when an entry that runs it is asked for, once per table,
// so that every entry that runs it shares it.
//
// The programs filled from one file share the table, and it lives as long
// as the last of them that still has entries to make.
class CnfPhaseTable
{
public:
    CnfPhaseTable();
    ~CnfPhaseTable();

    // Makes room for this many bodies and green groups in all.
    void reserve(int bodies, int greenGroups);

    // Adds a body with the identifier `id`: its number, or -1 when a body
    // has that identifier already. Its fields are given with the setters
    // below; its green signal groups before the next body is added.
    int add(const QString& id);
    void setName(int number, const QString& name);
    void setMinLength(int number, int seconds);
    // Appends a green signal group to the body added last.
    void appendGreen(int number, int group);

    // The number of the body with the identifier `id`, or -1.
    int find(const QString& id) const;

    // The body as an object: made on the first call for `number`, the same
    // object on every later one.
    QSharedPointer<CnfPhase> body(int number) const;

    // Keeps a text of an entry with the bodies' texts.
    CnfTextPool::Ref addText(const QString& text);
    QString text(CnfTextPool::Ref ref) const;

private:
    Q_DISABLE_COPY(CnfPhaseTable)
    QScopedPointer<CnfPhaseTablePrivate> d;
};

#endif // CNFPHASETABLE_P_H
