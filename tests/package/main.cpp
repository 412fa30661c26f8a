// A host that uses the installed package the way the README shows: reads a
// network file, imports it with its controller files and writes both
// documents. Usage: kovra-host-example NETWORK CONFIG_DIR
#include <kovra.h>
#include <tesmonetwork.h>
#include <tesmonetworkfile.h>
#include <tesmotrafficstate.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <memory>

// Exits with 2 on wrong usage, 1 when reading, importing or checking the documents fails, and 0
// otherwise. Messages go to standard output.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        out << "usage: kovra-host-example NETWORK CONFIG_DIR\n";
        return 2;
    }

    Tesmo::TrafficState* state = nullptr;
    QString error;
    std::unique_ptr<Tesmo::Network> network(Tesmo::NetworkFile::read(arguments.at(1), &state, &error));
    // Takes over the state before the network is checked, so that every return below releases it.
    std::unique_ptr<Tesmo::TrafficState> ownedState(state);
    if (!network) {
        out << error << '\n';
        return 1;
    }

    // Declared after the network and the state, the net is destroyed before them.
    KovraNet net;
    int warnings = 0;
    // Connected before the import, so that warnings raised during loadTesmo() are counted.
    QObject::connect(&net, &KovraNet::warning, [&warnings](const QString&) { ++warnings; });
    if (!net.loadTesmo(network.get(), arguments.at(2), state)) {
        out << net.errorString() << '\n';
        return 1;
    }
    net.fixIntensities();
    const QJsonDocument graph = QJsonDocument::fromJson(net.toJson());
    const QJsonDocument exec = QJsonDocument::fromJson(net.toExecJson(0));
    // fromJson() gives a null document for text it cannot parse, so this catches broken JSON as
    // well as a top-level array.
    if (!graph.isObject() || !exec.isObject()) {
        out << "the documents are not JSON objects\n";
        return 1;
    }
    out << "graph document: " << graph.object().value(QStringLiteral("nodeCount")).toInt()
        << " nodes and crossroads, " << warnings << " warning(s)\n";
    return 0;
}
