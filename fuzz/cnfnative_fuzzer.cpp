// Fuzzes one kind of controller file (the suffix is fixed at build time).
// Loading checks the file's shape and filling a controller its content;
// either step may refuse the input, neither may crash. A file that fills a
// controller is then taken by a crossroad, which does arithmetic of its own
// on the phase times. The input is read from a file, as the import reads
// it, through the size check and the whole-file check that tools call.

#include "fuzzsupport.h"

#include "cnfcontroller.h"
#include "cnfnative.h"
#include "kovracrossroad.h"
#include "kovranet.h"
#include "tesmoinputfile.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#ifndef KOVRA_FUZZ_CNF_FILE
#error "KOVRA_FUZZ_CNF_FILE names the controller file, e.g. \"dat00001.cnf\""
#endif

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KovraFuzz::silenceQtMessages();
    if (!KovraFuzz::workDir().isValid()) {
        std::fprintf(stderr, "cannot make a temporary directory\n");
        std::abort();
    }
    return 0;
}

// The ".json" kind is mutated as JSON; the ".cnf" kind is text.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed)
{
    if (QByteArray(KOVRA_FUZZ_CNF_FILE).endsWith(".json"))
        return KovraFuzz::mutateJson(data, size, maxSize, seed);
    return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text = KovraFuzz::input(data, size);
    const QString fileName = QStringLiteral(KOVRA_FUZZ_CNF_FILE);
    bool oversized = false;
    const QString path = KovraFuzz::writeInputFile(
        fileName, text, Tesmo::InputFile::sizeLimit(Tesmo::InputFile::ControllerFile), &oversized);

    // The whole check of the file must agree with loading and filling it.
    CnfController checked;
    const QString problem = CnfNative::checkConfig(path, &checked);
    QString error;
    const QSharedPointer<CnfNative> native = CnfNative::loadNativeConfig(path, &error);
    if (oversized) {
        KovraFuzz::expectRefusedForSize(native, error);
        KovraFuzz::expectRefusedForSize(problem.isEmpty(), problem);
        return 0;
    }
    CnfController controller;
    const bool filled = native && native->fillController(&controller);
    if (filled != problem.isEmpty()) {
        std::fprintf(stderr, "the check says '%s', loading and filling %s\n", qPrintable(problem),
                     filled ? "succeed" : "fail");
        std::abort();
    }
    if (!filled)
        return 0;

    KovraNet net;
    KovraCrossroad* crossroad = new KovraCrossroad(&net);
    crossroad->setConfig(path, &error);
    crossroad->toJson(false);
    crossroad->toJson(true);
    return 0;
}
