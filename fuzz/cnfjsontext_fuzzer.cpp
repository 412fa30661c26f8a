// Fuzzes the reader of ".json" controller files, which walks the text,
// against reading the same text as a document of all its values: both
// must load it or refuse it with the same message, and then fill the same
// controller or fail with the same message, byte for byte. The reader must
// also never hand a text that the JSON library reads to the document: it
// would then hold a document of all values.

#include "fuzzsupport.h"

#include "cnfcontroller.h"
#include "cnfdump.h"
#include "cnfjsonconfig_p.h"
#include "cnfjsontextconfig_p.h"
#include "cnfnative.h"

#include <QLoggingCategory>

#include <cstdio>
#include <cstdlib>

namespace {

// Whether the reader left its way through the text for the document.
bool tookDocument = false;

void noteMessage(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (qstrcmp(context.category, "kovra.json") == 0
        && (message.contains(QLatin1String("accepts the text that the controller reader refused"))
            || message.contains(QLatin1String("to fill a controller"))))
        tookDocument = true;
}

QString describe(const QSharedPointer<CnfNative>& native, const QString& loadError,
                 CnfController* controller)
{
    if (!native)
        return QStringLiteral("not loaded: ") + loadError;
    if (!native->fillController(controller))
        return QStringLiteral("not filled: ") + controller->lastError();
    return dump(*controller).join(QLatin1Char('\n'));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KovraFuzz::silenceQtMessages();
    QLoggingCategory::setFilterRules(QStringLiteral("kovra.json.debug=true"));
    qInstallMessageHandler(noteMessage);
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
    const QString name = QStringLiteral("dat00001.json");
    QString documentError;
    const QSharedPointer<CnfNative> byDocument
        = CnfJsonConfig::loadDocument(json, name, &documentError);
    QString textError;
    tookDocument = false;
    const QSharedPointer<CnfNative> byText = CnfNative::parseNativeConfig(json, name, &textError);
    CnfController documentController;
    CnfController textController;
    const QString documentResult = describe(byDocument, documentError, &documentController);
    const QString textResult = describe(byText, textError, &textController);
    if (tookDocument || (byText && !dynamic_cast<const CnfJsonTextConfig*>(byText.data()))) {
        std::fprintf(stderr, "the controller reader left a text that the JSON library reads "
                             "to the document\n");
        std::abort();
    }
    if (textResult != documentResult) {
        std::fprintf(stderr, "the controller file read as text and as a document disagree:\n"
                             "  text:     %s\n  document: %s\n",
                     qPrintable(textResult), qPrintable(documentResult));
        std::abort();
    }
    return 0;
}
