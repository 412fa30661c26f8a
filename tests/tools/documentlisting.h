#ifndef KOVRA_TEST_DOCUMENTLISTING_H
#define KOVRA_TEST_DOCUMENTLISTING_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// A document of the tool as a listing a person can review: one line per
// element or record ("stopline sl10112 (-117,92) avgIntensity=765 ..."), its
// members in the document's order, and the document's rules checked on the
// side (graphViolations(), execViolations()). A changed value changes one line, which compare()
// names.
class DocumentListing
{
public:
    // The listing of a graph document: a "graph" line with the document's
    // own members (without its time stamps), one line per tram route and one
    // per element.
    static QStringList graph(const QByteArray& document);
    // The listing of an execution document: one line per record, each
    // record's edges on indented lines below it.
    static QStringList exec(const QByteArray& document);

    // What breaks the rules of a graph document or an execution document:
    // ids that repeat, edges and parents that name nothing, counts that do
    // not match, route stops that are no nodes. Empty when none.
    static QStringList graphViolations(const QByteArray& document);
    static QStringList execViolations(const QByteArray& document);

    // True when `actual` is the listing in `expectedFile`. Otherwise false
    // with the first line that differs, its number and both sides in
    // `*message`; the actual listing is then saved beside the test program
    // in the build as "<expected file name>.actual", for a look or a copy.
    static bool compare(const QStringList& actual, const QString& expectedFile, QString* message);
};

#endif // KOVRA_TEST_DOCUMENTLISTING_H
