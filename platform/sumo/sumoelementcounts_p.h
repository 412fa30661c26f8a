#ifndef SUMOELEMENTCOUNTS_P_H
#define SUMOELEMENTCOUNTS_P_H

#include <QHash>
#include <QString>
#include <QStringList>

namespace Tesmo {

// Elements that a reader passes over, counted by name. The report lists
// them in the order they were first met, so the names keep that order; the
// hash only counts.
class SumoElementCounts
{
public:
    void add(const QString& name)
    {
        if (!m_counts.contains(name))
            m_names.append(name);
        ++m_counts[name];
    }

    const QStringList& names() const { return m_names; }
    int count(const QString& name) const { return m_counts.value(name); }

private:
    QStringList m_names;
    QHash<QString, int> m_counts;
};

} // namespace Tesmo

#endif // SUMOELEMENTCOUNTS_P_H
