#ifndef JSONOBJECTSINK_H
#define JSONOBJECTSINK_H

#include "jsonsink.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVarLengthArray>

namespace Kovra {

// Builds the described value as Qt JSON objects: the form that the
// element's toJson() returns.
class JsonObjectSink : public JsonSink
{
public:
    void beginObject() override;
    void endObject() override;
    void beginArray() override;
    void endArray() override;
    void key(QLatin1String key) override;
    void number(int value) override;
    void number(double value) override;
    void boolean(bool value) override;
    void string(const QString& value) override;
    void string(QLatin1String value) override;
    void null() override;
    void json(const QJsonValue& value) override;

    // The finished value: the outermost object.
    QJsonObject object() const { return m_result.toObject(); }

private:
    struct Frame
    {
        bool isObject = true;
        QLatin1String key; // the member name in the parent object
        QJsonObject object;
        QJsonArray array;
    };

    void put(const QJsonValue& value);

    QVarLengthArray<Frame, 8> m_frames;
    QLatin1String m_key;
    QJsonValue m_result;
};

} // namespace Kovra

#endif // JSONOBJECTSINK_H
