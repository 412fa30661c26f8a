#ifndef JSONOBJECTSINK_H
#define JSONOBJECTSINK_H

#include "supportjsonsink.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVarLengthArray>

namespace Kovra {

using Support::JsonSink;

// Builds the described value as Qt JSON objects: the form that the
// element's toJson() returns. The objects sort their members themselves;
// the sink still checks that members come in key order, as the text writer
// needs them, and says at debug level of kovra.export when they do not.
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

    // Every object had its members in ascending key order, each key once.
    bool inOrder() const { return m_inOrder; }

private:
    struct Frame
    {
        bool isObject = true;
        QLatin1String key; // the member name in the parent object
        QLatin1String lastKey; // the last member name of this object
        bool empty = true;
        QJsonObject object;
        QJsonArray array;
    };

    void put(const QJsonValue& value);

    QVarLengthArray<Frame, 8> m_frames;
    QLatin1String m_key;
    QJsonValue m_result;
    bool m_inOrder = true;
};

} // namespace Kovra

#endif // JSONOBJECTSINK_H
