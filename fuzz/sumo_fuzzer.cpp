// Fuzzes the SUMO reader. The input is a network file, optionally followed
// by a line "<!--additional-->" and an additional file (stops, lines,
// flows). Whatever the reader makes of it must be usable further on: the
// network must read back from the network file the converter writes, and
// every controller file it writes must load and fill a controller.

#include "fuzzsupport.h"

#include "cnfcontroller.h"
#include "cnfnative.h"
#include "tesmonetwork.h"
#include "tesmonetworkfile.h"
#include "tesmosumooutput.h"
#include "tesmosumoreader.h"
#include "tesmotrafficstate.h"

#include <QScopedPointer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void unusable(const char* what, const QString& error)
{
    std::fprintf(stderr, "SUMO conversion: %s %s\n", what, qPrintable(error));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KovraFuzz::silenceQtMessages();
    if (!KovraFuzz::workDir().isValid())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QByteArray separator("<!--additional-->");
    const QByteArray bytes = KovraFuzz::input(data, size);
    const int split = bytes.indexOf(separator);
    const QString netFile = KovraFuzz::writeWorkFile(QStringLiteral("fuzz.net.xml"),
                                                     split < 0 ? bytes : bytes.left(split));
    QStringList additional;
    if (split >= 0) {
        additional << KovraFuzz::writeWorkFile(QStringLiteral("fuzz.add.xml"),
                                               bytes.mid(split + separator.size()));
    }

    QString error;
    Tesmo::SumoNetworkReader reader;
    QScopedPointer<Tesmo::Network> network(reader.read(netFile, additional, &error));
    QScopedPointer<Tesmo::TrafficState> state(reader.takeTrafficState());
    if (!network)
        return 0;

    const QByteArray written = Tesmo::NetworkFile::write(network.data(), state.data());
    Tesmo::TrafficState* rawAgain = nullptr;
    QScopedPointer<Tesmo::Network> again(Tesmo::NetworkFile::parse(
        written, QStringLiteral("network.json"), &rawAgain, &error));
    QScopedPointer<Tesmo::TrafficState> stateAgain(rawAgain);
    if (!again)
        unusable("the network file does not read back:", error);

    const QList<Tesmo::SumoController> controllers = reader.controllers();
    for (const Tesmo::SumoController& controller : controllers) {
        const QByteArray json = Tesmo::SumoOutput::controllerJson(controller);
        const QSharedPointer<CnfNative> native = CnfNative::parseNativeConfig(
            json, QStringLiteral("dat00001.json"), &error);
        if (!native)
            unusable("a controller file does not load:", error);
        CnfController filled;
        if (!native->fillController(&filled))
            unusable("a controller file does not fill a controller:", filled.lastError());
    }
    return 0;
}
