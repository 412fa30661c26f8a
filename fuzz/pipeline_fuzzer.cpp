// Fuzzes the whole way from a network file to both documents: read the
// network (and its traffic state), import it, set and balance intensities,
// write the graph document and the execution documents, each of which must
// be a JSON object that reads back. The controllers' configuration files
// come from a fixed directory, so that the junctions of the input find
// programs of several kinds, or none.

#include "fuzzsupport.h"

#include "kovranet.h"
#include "tesmogranule.h"
#include "tesmoinputfile.h"
#include "tesmonetwork.h"
#include "tesmonetworkfile.h"
#include "tesmostopline.h"
#include "tesmotrafficstate.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QScopedPointer>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// The controller files that the junctions find: controller n (0 to 24)
// gets the fixture n % 6: a fixed-time, an actuated, a three-program and a
// flashing controller, one without programs, and no file at all, which the
// import reports as a missing file. Controller 12, that of the example
// junction, is the fixed-time one.
void writeConfigDir()
{
    static const char* const fixtures[] = {
        "tests/data/cnf/two-phase-fixed-time.cnf",
        "tests/data/cnf/actuated-recall-none.json",
        "tests/data/cnf/three-programs-shared-phases.cnf",
        "tests/data/cnf/flashing-only.cnf",
        "tests/data/cnf/no-programs.json",
        nullptr,
    };
    if (!KovraFuzz::workDir().isValid())
        std::abort();
    for (int tlId = 0; tlId <= 24; ++tlId) {
        const char* fixture = fixtures[tlId % 6];
        if (!fixture)
            continue;
        const QString source = KovraFuzz::sourceFile(fixture);
        const QString suffix = source.endsWith(QLatin1String(".json")) ? QStringLiteral(".json")
                                                                       : QStringLiteral(".cnf");
        const QString target = KovraFuzz::workDir().filePath(
            QStringLiteral("dat%1").arg(tlId, 5, 10, QLatin1Char('0')) + suffix);
        if (!QFile::copy(source, target)) {
            std::fprintf(stderr, "cannot copy %s\n", fixture);
            std::abort();
        }
    }
}

// A document the library wrote must be a JSON object; an empty text is
// allowed where `mayBeEmpty` (the execution document of an unknown
// junction).
void checkDocument(const QByteArray& text, const char* what, bool mayBeEmpty)
{
    if (text.isEmpty() && mayBeEmpty)
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        std::fprintf(stderr, "%s is no JSON object: %s at offset %d\n", what,
                     qPrintable(error.errorString()), error.offset);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KovraFuzz::silenceQtMessages();
    writeConfigDir();
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed)
{
    return KovraFuzz::mutateJson(data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    bool oversized = false;
    const QString path = KovraFuzz::writeInputFile(
        QStringLiteral("network.json"), KovraFuzz::input(data, size),
        Tesmo::InputFile::sizeLimit(Tesmo::InputFile::NetworkFile), &oversized);
    QString error;
    Tesmo::TrafficState* rawState = nullptr;
    QScopedPointer<Tesmo::Network> network(Tesmo::NetworkFile::read(path, &rawState, &error));
    QScopedPointer<Tesmo::TrafficState> state(rawState);
    if (oversized)
        KovraFuzz::expectRefusedForSize(network, error);
    if (!network)
        return 0;

    KovraNet net;
    if (!net.loadTesmo(network.data(), KovraFuzz::workDir().path(), state.data()))
        return 0;
    // A host sets the intensities of a few stop lines, here their own ids
    // (which the input controls, the ends of the int range included).
    const QList<Tesmo::Stopline*> stoplines = network->findChildren<Tesmo::Stopline*>();
    for (int i = 0; i < stoplines.size() && i < 16; ++i)
        net.setIntensity(stoplines.at(i)->id(), stoplines.at(i)->id());
    net.fixIntensities();
    checkDocument(net.toJson(), "the graph document", false);

    // One junction's document for each controller (a few are enough), then
    // the whole graph's, which turns unsignalised stop lines into
    // bottlenecks and so goes last.
    QSet<int> written;
    const QList<Tesmo::Granule*> granules = network->findChildren<Tesmo::Granule*>();
    for (const Tesmo::Granule* granule : granules) {
        if (written.size() >= 8)
            break;
        if (!written.contains(granule->tlId()) && granule->tlId() != 0) {
            written.insert(granule->tlId());
            checkDocument(net.toExecJson(granule->tlId()), "an execution document", true);
        }
    }
    checkDocument(net.toExecJson(0), "the execution document of all junctions", false);
    return 0;
}
