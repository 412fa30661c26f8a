#include "viewerpage.h"

#include <QFile>
#include <QJsonDocument>

namespace {

const char templateResource[] = ":/kovra/viewer.html";
const char documentPlaceholder[] = "@@KOVRA_GRAPH_DOCUMENT@@";

} // namespace

bool ViewerPage::isAvailable()
{
    return QFile::exists(QLatin1String(templateResource));
}

QString ViewerPage::unavailableText()
{
    return QStringLiteral("this kovra was built without the HTML viewer: it needs Node.js and npm "
                          "when kovra is built (configure with -DKOVRA_BUILD_VIEWER=ON)");
}

QByteArray ViewerPage::embeddedJson(const QJsonObject& document)
{
    QByteArray json = QJsonDocument(document).toJson(QJsonDocument::Compact);
    json.replace('<', QByteArrayLiteral("\\u003c"));
    return json;
}

QByteArray ViewerPage::render(const QJsonObject& document, QString* error)
{
    QFile file{QString::fromLatin1(templateResource)};
    if (!file.open(QIODevice::ReadOnly)) {
        *error = unavailableText();
        return QByteArray();
    }
    const QByteArray page = file.readAll();

    const QByteArray placeholder(documentPlaceholder);
    const int at = page.indexOf(placeholder);
    if (at < 0 || page.indexOf(placeholder, at + placeholder.size()) >= 0) {
        *error = QStringLiteral("the viewer page built into this kovra is damaged: it must hold "
                                "the place for the graph document exactly once");
        return QByteArray();
    }
    return page.left(at) + embeddedJson(document) + page.mid(at + placeholder.size());
}
