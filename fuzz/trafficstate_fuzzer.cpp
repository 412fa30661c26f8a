// Fuzzes the reader of traffic state files, which takes the entries as
// they come from the text, against reading the same text as a document,
// as a network file's state is read: both must give the same state or the
// same complaint, byte for byte. The reader must also never refuse a text
// that the library reads: it would then hold a document of all values.

#include "fuzzsupport.h"

#include "tesmonetwork.h"
#include "tesmonetworkfile.h"
#include "tesmotrafficstate.h"
#include "tesmotrafficstatetextreader_p.h"

#include <QLoggingCategory>
#include <QScopedPointer>

#include <cstdio>
#include <cstdlib>

namespace {

Tesmo::Network* stateHost = nullptr;
// Whether the reader handed a text that the JSON library reads to the
// document reader, which then holds every value of it.
bool refusedValidText = false;

void noteMessage(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (qstrcmp(context.category, "kovra.json") == 0
        && message.contains(QLatin1String("accepts the text that the state reader refused")))
        refusedValidText = true;
}

QString describe(const Tesmo::TrafficState* state)
{
    if (!state)
        return QStringLiteral("no state");
    const Tesmo::TurnPercentage d = state->defaultTurnPercentage();
    QString text = QStringLiteral("%1 %2 %3 %4;").arg(d.at(0)).arg(d.at(1)).arg(d.at(2)).arg(d.at(3));
    for (const Tesmo::TrafficState::TurnEntry& turn : state->turnPercentages())
        text += QStringLiteral(" %1>%2=%3").arg(turn.fromEdgeId).arg(turn.toEdgeId).arg(turn.percent);
    for (const auto& flow : state->inputFlows())
        text += QStringLiteral(" %1=%2").arg(flow.first).arg(flow.second);
    return text;
}

} // namespace

// Edges 10, 20 and 30 and nodes 1 and 2, which the state refers to.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KovraFuzz::silenceQtMessages();
    QLoggingCategory::setFilterRules(QStringLiteral("kovra.json.debug=true"));
    qInstallMessageHandler(noteMessage);
    stateHost = Tesmo::NetworkFile::parse(R"({ "nodes": [ { "id": 1 }, { "id": 2 } ], "edges": [
        { "id": 10, "start": 1, "end": 2 }, { "id": 20, "start": 2, "end": 1 },
        { "id": 30, "start": 1, "end": 2 } ] })", QStringLiteral("net.json"), nullptr, nullptr);
    if (!stateHost)
        std::abort();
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
    const QString name = QStringLiteral("state.json");
    QString documentError;
    QScopedPointer<Tesmo::TrafficState> byDocument(
        Tesmo::TrafficStateTextReader::readDocument(json, name, stateHost, &documentError));
    QString textError;
    refusedValidText = false;
    QScopedPointer<Tesmo::TrafficState> byText(
        Tesmo::TrafficStateTextReader::read(json, name, stateHost, &textError));
    const QString documentState = describe(byDocument.data());
    const QString textState = describe(byText.data());
    if (refusedValidText) {
        std::fprintf(stderr, "the state reader refused a text that the JSON library reads\n");
        std::abort();
    }
    if (textError != documentError || textState != documentState) {
        std::fprintf(stderr, "the state file read as text and as a document disagree:\n"
                             "  text:     %s | %s\n  document: %s | %s\n",
                     qPrintable(textError), qPrintable(textState), qPrintable(documentError),
                     qPrintable(documentState));
        std::abort();
    }
    return 0;
}
