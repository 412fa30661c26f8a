// Fuzzes the network file reader: a document either gives a network or an
// error, never a crash. A network that was read must also survive a round
// trip: what the writer makes of it reads back, and writes out the same
// text again. Bytes that are no network are tried as a traffic state file
// for a fixed network, so that the state reader is exercised too. Every
// input is read from a file, through the readers' own size checks.

#include "fuzzsupport.h"

#include "tesmoinputfile.h"
#include "tesmonetwork.h"
#include "tesmonetworkfile.h"
#include "tesmotrafficstate.h"

#include <QScopedPointer>

#include <cstdio>
#include <cstdlib>

namespace {

Tesmo::Network* stateHost = nullptr;

[[noreturn]] void roundTripFailed(const char* what, const QString& error)
{
    std::fprintf(stderr, "network file round trip: %s %s\n", what, qPrintable(error));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KovraFuzz::silenceQtMessages();
    QString error;
    stateHost = Tesmo::NetworkFile::read(
        KovraFuzz::sourceFile("tests/data/tesmo/signalised-junction.json"), nullptr, &error);
    if (!stateHost) {
        std::fprintf(stderr, "cannot read the state host network: %s\n", qPrintable(error));
        std::abort();
    }
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed)
{
    return KovraFuzz::mutateJson(data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray json = KovraFuzz::input(data, size);
    bool oversized = false;
    const QString path = KovraFuzz::writeInputFile(
        QStringLiteral("fuzz.json"), json,
        Tesmo::InputFile::sizeLimit(Tesmo::InputFile::NetworkFile), &oversized);

    QString error;
    Tesmo::TrafficState* rawState = nullptr;
    QScopedPointer<Tesmo::Network> network(Tesmo::NetworkFile::read(path, &rawState, &error));
    QScopedPointer<Tesmo::TrafficState> state(rawState);
    if (oversized) {
        KovraFuzz::expectRefusedForSize(network, error);
        QScopedPointer<Tesmo::TrafficState> alone(
            Tesmo::NetworkFile::readState(path, stateHost, &error));
        KovraFuzz::expectRefusedForSize(alone, error);
        return 0;
    }
    if (network) {
        const QByteArray written = Tesmo::NetworkFile::write(network.data(), state.data());
        Tesmo::TrafficState* rawAgain = nullptr;
        QScopedPointer<Tesmo::Network> again(Tesmo::NetworkFile::parse(
            written, QStringLiteral("written.json"), &rawAgain, &error));
        QScopedPointer<Tesmo::TrafficState> stateAgain(rawAgain);
        if (!again)
            roundTripFailed("the written network does not read back:", error);
        if (Tesmo::NetworkFile::write(again.data(), stateAgain.data()) != written)
            roundTripFailed("the network read back writes differently", QString());
        return 0;
    }

    QScopedPointer<Tesmo::TrafficState> alone(
        Tesmo::NetworkFile::readState(path, stateHost, &error));
    return 0;
}
