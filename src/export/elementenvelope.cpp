#include "elementenvelope.h"

#include "kovra.h"

#include <QLatin1String>
#include <QString>

#include <utility>

namespace Kovra {

ElementEnvelope::ElementEnvelope(Kind kind, bool flat, const QPoint& position)
    : m_kind(kind)
    , m_flat(flat)
{
    if (kind != Edge) {
        m_result.insert(QLatin1String("group"), QStringLiteral("nodes"));
        m_result.insert(QLatin1String("position"), pt2json(position));
    }
    if (flat)
        return;

    // No object of the graph is ever selected, locked or removed: the editor
    // gets the same flags for every element.
    m_result.insert(QLatin1String("grabbable"), true);
    m_result.insert(QLatin1String("selectable"), true);
    m_result.insert(QLatin1String("removed"), false);
    m_result.insert(QLatin1String("locked"), false);
    m_result.insert(QLatin1String("selected"), false);
    if (kind == Edge)
        m_result.insert(QLatin1String("group"), QStringLiteral("edges"));
    if (kind != Crossroad)
        m_result.insert(QLatin1String("classes"), QStringLiteral(""));
}

void ElementEnvelope::setClasses(const QString& classes)
{
    if (m_flat || m_kind == Crossroad)
        return;
    m_result.insert(QLatin1String("classes"), classes);
}

QJsonObject ElementEnvelope::take()
{
    if (!m_flat)
        m_result.insert(QLatin1String("data"), std::exchange(m_data, QJsonObject()));
    return std::exchange(m_result, QJsonObject());
}

} // namespace Kovra
