/*
 * Runs the library from network text to parsed-back documents for the tests. read() replaces the
 * network and its traffic state, import() builds a new graph from them, and the remaining
 * accessors query that graph. The order is read(), then import(), then the queries, which give
 * empty results while there is no graph. Both steps report failure through their return value and
 * share one error text.
 */
#include "importrun.h"

#include "kovranet.h"
#include "kovranode.h"

#include "tesmonetobject.h"
#include "tesmonetwork.h"
#include "tesmonetworkfile.h"
#include "tesmotrafficstate.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

ImportRun::ImportRun() = default;

// The graph goes before the road network it was made from.
ImportRun::~ImportRun()
{
    m_net.reset();
}

QString ImportRun::configDir()
{
    return fixture(QStringLiteral("config"));
}

QString ImportRun::fixture(const QString& name)
{
    return QStringLiteral(KOVRA_TEST_DATA "/adversarial/") + name;
}

QByteArray ImportRun::readFixture(const QString& name)
{
    QFile file(fixture(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool ImportRun::read(const QByteArray& json, const QString& fileName)
{
    // Runs before parsing, so even a failed read leaves net() null until the next import().
    m_net.reset();
    // Starts as null so that m_state drops the previous state if the parser hands none back.
    Tesmo::TrafficState* state = nullptr;
    m_network.reset(Tesmo::NetworkFile::parse(json, fileName, &state, &m_error));
    m_state.reset(state);
    return !m_network.isNull();
}

bool ImportRun::import(const QString& configDir)
{
    m_warnings.clear();
    m_details.clear();
    m_net.reset(new KovraNet);
    // Connected before loadTesmo() so that warnings emitted during loading are collected.
    QObject::connect(m_net.data(), &KovraNet::warning,
                     [this](const QString& message) { m_warnings << message; });
    QObject::connect(m_net.data(), &KovraNet::detailedWarning,
                     [this](const QString&, const QString& detail) { m_details << detail; });
    if (!m_net->loadTesmo(m_network.data(), configDir, m_state.data())) {
        // The net stays in place after a failure, so net() is not null then.
        m_error = m_net->errorString();
        return false;
    }
    return true;
}

Tesmo::Network* ImportRun::network() const
{
    return m_network.data();
}

KovraNet* ImportRun::net() const
{
    return m_net.data();
}

QMap<QString, int> ImportRun::intensities() const
{
    // Graph nodes are registered under the ids of the road-network objects
    // they were made from.
    QMap<QString, int> result;
    if (!m_net || !m_network)
        return result;
    const QList<Tesmo::NetObject*> objects = m_network->findChildren<Tesmo::NetObject*>();
    for (const Tesmo::NetObject* object : objects) {
        const QList<KovraNode*> nodes = m_net->nodes(object->id());
        // One id can have several nodes; the map is keyed by the node's own id, so they stay
        // apart.
        for (KovraNode* node : nodes)
            result.insert(node->id(), node->avgIntensity(nullptr));
    }
    return result;
}

QJsonObject ImportRun::graphDocument() const
{
    return m_net ? QJsonDocument::fromJson(m_net->toJson()).object() : QJsonObject();
}

QJsonObject ImportRun::execDocument(int tlId) const
{
    return m_net ? QJsonDocument::fromJson(m_net->toExecJson(tlId)).object() : QJsonObject();
}

// Stops at the first bad value and builds its path in `where` while the recursion unwinds,
// innermost part first: for {"a": [1, null]} it prepends "[1]", then ".a", giving ".a[1]". The
// string must exist and start empty; a bad top-level value leaves it untouched.
bool hasOnlyFiniteValues(const QJsonValue& value, QString* where)
{
    if (value.isNull() || value.isUndefined() || (value.isDouble() && !std::isfinite(value.toDouble())))
        return false;
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (int i = 0; i < array.size(); ++i) {
            if (!hasOnlyFiniteValues(array.at(i), where)) {
                where->prepend(QStringLiteral("[%1]").arg(i));
                return false;
            }
        }
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!hasOnlyFiniteValues(it.value(), where)) {
                where->prepend(QLatin1Char('.') + it.key());
                return false;
            }
        }
    }
    return true;
}
