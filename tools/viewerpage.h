#ifndef KOVRA_TOOL_VIEWERPAGE_H
#define KOVRA_TOOL_VIEWERPAGE_H

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The browser viewer for a graph document: one self-contained HTML page with
// the drawing library, the viewer's scripts and the document inside it, so
// that it opens offline in any browser. The page template is built from
// viewer/ and embedded into the tool as a resource.
class ViewerPage
{
public:
    // False for a tool built without the viewer (no Node.js and npm at build
    // time, or KOVRA_BUILD_VIEWER off).
    static bool isAvailable();
    // What the tool says when the viewer is asked for but not built in.
    static QString unavailableText();

    // The page showing `document`; empty with the reason in `*error` when
    // the viewer is not built in or its template is damaged.
    static QByteArray render(const QJsonObject& document, QString* error);

    // `document` as it stands inside the page's script element: compact
    // JSON in which every "<" is written as \u003c. "<" can only occur
    // inside JSON strings, where the escape stands for the same character,
    // so a name such as "</script>" can never end the element early.
    static QByteArray embeddedJson(const QJsonObject& document);
};

#endif // KOVRA_TOOL_VIEWERPAGE_H
