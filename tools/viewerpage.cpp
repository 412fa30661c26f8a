/*
 * Cuts the embedded template in two at the document placeholder. load() has to succeed first,
 * since head() and tail() both cut at the offset it stores; setWarnings() has to come before them,
 * as they fill in the warnings while copying their part.
 */
#include "viewerpage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

const char templateResource[] = ":/kovra/viewer.html";
const char documentPlaceholder[] = "@@KOVRA_GRAPH_DOCUMENT@@";
const char warningsPlaceholder[] = "@@KOVRA_IMPORT_WARNINGS@@";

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

bool ViewerPage::load(QString* error)
{
    QFile file{QString::fromLatin1(templateResource)};
    if (!file.open(QIODevice::ReadOnly)) {
        *error = unavailableText();
        return false;
    }
    m_template = file.readAll();

    const QByteArray placeholder(documentPlaceholder);
    m_documentAt = m_template.indexOf(placeholder);
    // The second search starts past the first hit, so a repeat anywhere later is refused.
    if (m_documentAt < 0 || m_template.indexOf(placeholder, m_documentAt + placeholder.size()) >= 0) {
        *error = QStringLiteral("the viewer page built into this kovra is damaged: it must hold "
                                "the place for the graph document exactly once");
        return false;
    }
    return true;
}

void ViewerPage::setWarnings(const QStringList& warnings)
{
    m_warnings = QJsonDocument(QJsonArray::fromStringList(warnings)).toJson(QJsonDocument::Compact);
    m_warnings.replace('<', QByteArrayLiteral("\\u003c"));
}

QByteArray ViewerPage::withWarnings(QByteArray part) const
{
    const QByteArray placeholder(warningsPlaceholder);
    const int at = part.indexOf(placeholder);
    // An empty list gives "[]", which is not null and still replaces the placeholder.
    if (at >= 0 && !m_warnings.isNull())
        part.replace(at, placeholder.size(), m_warnings);
    return part;
}

QByteArray ViewerPage::head() const
{
    return withWarnings(m_template.left(m_documentAt));
}

QByteArray ViewerPage::tail() const
{
    // sizeof counts the terminating null byte, hence the 1 taken off.
    return withWarnings(m_template.mid(m_documentAt + int(sizeof documentPlaceholder - 1)));
}
