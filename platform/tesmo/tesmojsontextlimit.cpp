#include "tesmojsontextlimit_p.h"

#include <QCoreApplication>
#include <QVector>

namespace Tesmo {

namespace {

// The way down to the value being looked at: member names (as string
// values of the document) or item numbers; the path is made into text only
// for the complaint.
class Walk
{
public:
    bool visit(const JsonValue& value)
    {
        if (value.isString())
            return fits(value);
        if (value.isArray()) {
            const JsonArray items = value.toArray();
            for (int i = 0; i < items.count(); ++i) {
                m_steps.append(Step{JsonValue(), i});
                if (!visit(items.at(i)))
                    return false;
                m_steps.removeLast();
            }
        } else if (value.isObject()) {
            const JsonObject members = value.toObject();
            for (auto it = members.begin(); it != members.end(); ++it) {
                m_steps.append(Step{it.keyValue(), 0});
                if (!fits(it.keyValue()) || !visit(it.value()))
                    return false;
                m_steps.removeLast();
            }
        }
        return true;
    }

    qint64 offendingSize() const { return m_offendingSize; }

    QString path() const
    {
        QString path;
        for (const Step& step : m_steps) {
            if (step.key.isUndefined()) {
                path += QStringLiteral("[%1]").arg(step.index);
                continue;
            }
            if (!path.isEmpty())
                path += QLatin1Char('.');
            // The member name may itself be the text that is too long.
            path += step.key.stringSize() > 40 ? QStringLiteral("(a long member name)")
                                               : step.key.toString();
        }
        return path;
    }

private:
    struct Step
    {
        JsonValue key; // undefined for an item of an array
        int index;
    };

    bool fits(const JsonValue& text)
    {
        if (text.stringSize() <= JsonTextLimit::limit())
            return true;
        m_offendingSize = text.stringSize();
        return false;
    }

    QVector<Step> m_steps;
    qint64 m_offendingSize = 0;
};

} // namespace

qint64 JsonTextLimit::limit()
{
    return qint64(1023) << 20;
}

bool JsonTextLimit::check(JsonCursor& cursor, const QByteArray& text, const JsonValue& root)
{
    if (text.size() <= limit())
        return true;
    Walk walk;
    if (walk.visit(root))
        return true;
    const QString reason =
        QCoreApplication::translate("Tesmo::NetworkFile",
                                    "a text of %1 bytes exceeds the limit of 1023 MiB for a text")
            .arg(walk.offendingSize());
    const QString path = walk.path();
    return cursor.fail(path.isEmpty() ? reason : path + QStringLiteral(": ") + reason);
}

} // namespace Tesmo
