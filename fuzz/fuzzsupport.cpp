/*
 * Shared groundwork of the fuzz harnesses: it feeds inputs to readers as files in one temporary
 * directory and mutates JSON by structure. A mutation parses the input, gathers its numbers, texts
 * and keys, then walks down from the root at random and makes one edit on the way, drawing
 * replacements from what was gathered. Text that does not parse, or a result too long for the
 * buffer, goes to libFuzzer's byte-level mutation instead. Broken preconditions abort the process,
 * so that the fuzzer stops on them.
 */
#include "fuzzsupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QTemporaryDir>
#include <QVector>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

namespace {

void dropMessage(QtMsgType, const QMessageLogContext&, const QString&)
{
}

// What the whole document offers to the mutation of one of its values.
struct Material
{
    QVector<double> numbers;
    QVector<QString> texts;
};

// Walks the tree depth first. Member names go into the texts beside string values, so a key can
// later turn up as a value and a value as a key. Repeats are kept, which makes a frequent value
// likelier to be drawn; booleans and nulls add nothing.
void collect(const QJsonValue& value, Material* material)
{
    if (value.isDouble()) {
        material->numbers.append(value.toDouble());
    } else if (value.isString()) {
        material->texts.append(value.toString());
    } else if (value.isArray()) {
        for (const QJsonValue& item : value.toArray())
            collect(item, material);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            material->texts.append(it.key());
            collect(it.value(), material);
        }
    }
}

class JsonMutation
{
public:
    JsonMutation(unsigned int seed, const Material& material)
        : m_random(seed)
        , m_material(material)
    {
    }

    // Arrays stay arrays and objects stay objects here; only a scalar can change its type.
    // mutateJson() relies on this when it turns the changed root back into a document.
    QJsonValue mutate(const QJsonValue& value)
    {
        if (value.isArray())
            return mutateArray(value.toArray());
        if (value.isObject())
            return mutateObject(value.toObject());
        return mutateScalar(value);
    }

private:
    // Gives 0 to n - 1, and also 0 when n is 0 or less, so callers must rule out an empty
    // container before using the result as an index.
    int below(int n) { return n > 0 ? int(m_random() % unsigned(n)) : 0; }

    QJsonValue mutateScalar(const QJsonValue& value)
    {
        static const double interesting[] = {
            0, 1, -1, 2, 100, 101, 255, 256, -100, 21474836, 21474837,
            double(std::numeric_limits<int>::max()), double(std::numeric_limits<int>::min()),
            2147483648.0, -2147483649.0, 4294967295.0, 0.5, -0.5, 1e-300, 1.7e308, -1.7e308};
        switch (below(5)) {
        case 0:
            return interesting[below(int(sizeof(interesting) / sizeof(interesting[0])))];
        case 1:
            if (!m_material.numbers.isEmpty())
                return m_material.numbers.at(below(m_material.numbers.size()));
            return 0;
        case 2:
            if (!m_material.texts.isEmpty())
                return m_material.texts.at(below(m_material.texts.size()));
            return QString();
        // Nudges the value itself: 5 becomes 6 or 4, true becomes false, and a text or null
        // becomes null.
        case 3:
            if (value.isDouble())
                return value.toDouble() + (below(2) ? 1 : -1);
            if (value.isBool())
                return !value.toBool();
            return QJsonValue();
        default:
            return below(2) ? QJsonValue(QJsonArray()) : QJsonValue(QJsonObject());
        }
    }

    QJsonValue mutateArray(QJsonArray array)
    {
        // Mostly go down to change something inside.
        if (!array.isEmpty() && below(4) != 0) {
            // The changed item is a copy, so it has to be put back; the same holds at each level
            // up to the root.
            const int i = below(array.size());
            array.replace(i, mutate(array.at(i)));
            return array;
        }
        switch (below(4)) {
        case 0:
            if (!array.isEmpty())
                array.removeAt(below(array.size()));
            break;
        case 1:
            // The upper bound is size + 1 because inserting at size appends: three items allow
            // positions 0 to 3.
            if (!array.isEmpty())
                array.insert(below(array.size() + 1), array.at(below(array.size())));
            break;
        case 2:
            if (array.size() > 1) {
                const int a = below(array.size());
                const int b = below(array.size());
                // Kept by value, since the next line overwrites position a. Equal positions leave
                // the array as it was.
                const QJsonValue first = array.at(a);
                array.replace(a, array.at(b));
                array.replace(b, first);
            }
            break;
        // The one edit here that changes an empty array; the others leave it alone.
        default:
            array.append(mutateScalar(QJsonValue()));
            break;
        }
        return array;
    }

    QJsonValue mutateObject(QJsonObject object)
    {
        const QStringList keys = object.keys();
        if (!keys.isEmpty() && below(4) != 0) {
            const QString key = keys.at(below(keys.size()));
            object.insert(key, mutate(object.value(key)));
            return object;
        }
        switch (below(3)) {
        case 0:
            if (!keys.isEmpty())
                object.remove(keys.at(below(keys.size())));
            break;
        // If the drawn name is already a key, its value is replaced and the member count stays the
        // same.
        case 1:
            // A member under a name found elsewhere in the document.
            if (!keys.isEmpty() && !m_material.texts.isEmpty())
                object.insert(m_material.texts.at(below(m_material.texts.size())),
                              object.value(keys.at(below(keys.size()))));
            break;
        // Replaces a member's whole value, nested content included, with a scalar.
        default:
            if (!keys.isEmpty())
                object.insert(keys.at(below(keys.size())), mutateScalar(QJsonValue()));
            break;
        }
        return object;
    }

    std::mt19937 m_random;
    // Only a reference: the material must outlive the mutation.
    const Material& m_material;
};

} // namespace

namespace KovraFuzz {

void silenceQtMessages()
{
    qInstallMessageHandler(dropMessage);
}

QByteArray input(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), int(size));
}

QString sourceFile(const char* relativePath)
{
    return QStringLiteral(KOVRA_SOURCE_DIR "/") + QLatin1String(relativePath);
}

QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString writeWorkFile(const QString& name, const QByteArray& data)
{
    const QString path = workDir().filePath(name);
    QFile file(path);
    // Truncation matters because harnesses reuse one name: the tail of a longer earlier input
    // would otherwise remain.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        std::abort();
    return path;
}

QString writeInputFile(const QString& name, const QByteArray& data, qint64 limit, bool* oversized)
{
    // The file is already closed when it is resized. The choice depends on length alone (31, 63,
    // 95 bytes and so on), so a replayed input takes the same path. With a limit of 1000, 31 bytes
    // grow to 1032.
    const QString path = writeWorkFile(name, data);
    *oversized = data.size() % 32 == 31;
    if (*oversized && !QFile::resize(path, limit + 1 + data.size()))
        std::abort();
    return path;
}

void expectRefusedForSize(bool read, const QString& error)
{
    // Tied to the wording of the readers' message: rephrasing it there makes this abort.
    if (read || !error.contains(QLatin1String("exceeds the limit"))) {
        std::fprintf(stderr, "a file over the size limit was %s\n",
                     read ? "read" : qPrintable(QStringLiteral("refused with: ") + error));
        std::abort();
    }
}

size_t mutateJson(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    if (seed % 4 == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(input(data, size), &error);
    if (error.error != QJsonParseError::NoError)
        return LLVMFuzzerMutate(data, size, maxSize);

    const QJsonValue root = document.isObject() ? QJsonValue(document.object())
                                                : QJsonValue(document.array());
    Material material;
    collect(root, &material);
    JsonMutation mutation(seed, material);
    const QJsonValue changed = mutation.mutate(root);
    const QJsonDocument result = changed.isObject() ? QJsonDocument(changed.toObject())
                                                    : QJsonDocument(changed.toArray());
    const QByteArray text = result.toJson(QJsonDocument::Compact);
    // Checked before the copy, which would otherwise run past the buffer; data still holds the
    // original input for the fallback.
    if (size_t(text.size()) > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, text.constData(), size_t(text.size()));
    return size_t(text.size());
}

} // namespace KovraFuzz
