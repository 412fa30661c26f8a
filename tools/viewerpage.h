#ifndef KOVRA_TOOL_VIEWERPAGE_H
#define KOVRA_TOOL_VIEWERPAGE_H

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

// The browser viewer for a graph document: one self-contained HTML page with
// the drawing library, the viewer's scripts and the document inside it, so
// that it opens offline in any browser. The page template is built from
// viewer/ and embedded into the tool as a resource.
//
// What the tool puts into the template (the viewer, viewer/src/app.js,
// reads it back; change both sides together):
// - "@@KOVRA_GRAPH_DOCUMENT@@", exactly once, inside
//   <script type="application/json" id="kovra-graph">, is replaced by the
//   graph document as the writer made it, without the whitespace between
//   tokens and with every "<" written as \u003c (EmbeddingDevice); strings
//   and values are unchanged and the document is not parsed again.
// - "@@KOVRA_IMPORT_WARNINGS@@", at most once, inside
//   <script type="application/json" id="kovra-warnings">, is replaced by a
//   compact JSON array of the texts of the run's warnings (without the
//   "warning: " prefix), escaped the same way, when the page comes from
//   "graph --html"; "view" leaves it as it is, as it does not know them.
// The page is written in three parts: head() up to the document, the
// document through an EmbeddingDevice, then tail().
class ViewerPage
{
public:
    // False for a tool built without the viewer (no Node.js and npm at build
    // time, or KOVRA_BUILD_VIEWER off).
    static bool isAvailable();
    // What the tool says when the viewer is asked for but not built in.
    static QString unavailableText();

    // Reads the template; false with the reason when the viewer is not
    // built in or its template is damaged.
    bool load(QString* error);

    // Fills the place for the warnings with `warnings`; without, the page
    // says that it does not know them.
    void setWarnings(const QStringList& warnings);

    // The page up to the graph document.
    QByteArray head() const;
    // The page after the graph document.
    QByteArray tail() const;

private:
    QByteArray withWarnings(QByteArray part) const;

    QByteArray m_template;
    QByteArray m_warnings;
    int m_documentAt = -1;
};

#endif // KOVRA_TOOL_VIEWERPAGE_H
