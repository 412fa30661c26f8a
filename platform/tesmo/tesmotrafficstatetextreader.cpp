#include "tesmotrafficstatetextreader_p.h"

#include "tesmojsoncursor_p.h"
#include "tesmojsondocument_p.h"
#include "tesmojsonlog_p.h"
#include "tesmojsontextlimit_p.h"
#include "tesmonetworkreader_p.h"
#include "tesmotrafficstate.h"
#include "tesmotrafficstatereader_p.h"

#include "supportjsonscanner.h"

#include <QCoreApplication>
#include <QVarLengthArray>

#include <algorithm>
#include <memory>

namespace Tesmo {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Tesmo::NetworkFile", text);
}

using Scope = JsonCursor::Scope;
using Scanner = Support::JsonScanner;

// The member names of each kind of object, in ascending byte order: a
// name's index there is its rank in the library's order of members.
const char* const StateNames[] = {"defaultTurnPercentage", "inputFlows", "turnPercentages"};
const char* const TurnNames[] = {"from", "percent", "to"};
const char* const FlowNames[] = {"edge", "flow"};

// The value offsets of the members of one object that the library keeps,
// by the rank of their names.
struct Members
{
    static constexpr int MaxNames = 3;
    int offsets[MaxNames] = {-1, -1, -1};
};

enum class Outcome {
    Read,
    Failed, // the reason is in the cursor
    Library, // the JSON library has to decide
};

class StreamReader
{
public:
    StreamReader(const QByteArray& text, const QString& fileName, const Network* network,
                 TrafficState* state)
        : m_scanner(text)
        , m_cursor(fileName)
        , m_network(network)
        , m_state(state)
    {
    }

    Outcome read();
    QString error() const { return m_cursor.error(); }

private:
    template<int Count>
    Outcome collect(int at, int level, const char* const (&names)[Count], Members* out);
    template<int Count>
    Outcome collectOdd(int at, int level, const char* const (&names)[Count], Members* out);
    bool offsetsOf(int at, int level, const int* kept, int count, Members* out);
    Outcome entries(int at, const char* key, bool (StreamReader::*entry)(int));
    // The members of the entry at `at`, an object of the given names.
    template<int Count>
    bool entryMembers(int at, const char* const (&names)[Count], Members* out);
    bool turn(int at);
    bool flow(int at);
    bool readDefaults(int at);
    bool edge(int offset, const char* key, int* id);
    bool integer(int offset, const char* key, int* out);
    bool fail(Outcome outcome)
    {
        m_outcome = outcome;
        return false;
    }

    Scanner m_scanner;
    JsonCursor m_cursor;
    const Network* m_network;
    TrafficState* m_state;
    Outcome m_outcome = Outcome::Read;
};

// Takes the members of the object at `at`: classifies the names and finds
// the first unknown one in byte order, the one the document reader
// complains about, and the values the library keeps of names given more
// than once.
template<int Count>
Outcome StreamReader::collect(int at, int level, const char* const (&names)[Count], Members* out)
{
    QVarLengthArray<quint32, 16> order; // rank << KeepRankShift | index of the member
    int last[Members::MaxNames] = {-1, -1, -1}; // value offset of each name's last member
    bool odd = false;
    bool hasUnknown = false;
    QByteArray firstUnknown;
    m_scanner.seek(at);
    const bool valid = m_scanner.members(level, [&](int index, const Scanner::Key& key, int offset) {
        odd = odd || key.odd;
        if (odd)
            return true;
        for (int rank = 0; rank < Count; ++rank) {
            if (m_scanner.keyIs(key, names[rank])) {
                order.append(quint32(rank) << Scanner::KeepRankShift | quint32(index));
                last[rank] = offset;
                return true;
            }
        }
        const QByteArray name = m_scanner.keyBytes(key);
        if (!hasUnknown || name < firstUnknown) {
            firstUnknown = name;
            hasUnknown = true;
        }
        return true;
    });
    // The top-level object is followed by nothing: the text is checked
    // whole before anything in it, as the document reader parses it first.
    if (!valid || (level == 0 && !m_scanner.atEnd()))
        return Outcome::Library;
    if (odd)
        return collectOdd(at, level, names, out);
    if (hasUnknown) {
        m_cursor.fail(tr("unknown member \"%1\"").arg(QString::fromUtf8(firstUnknown)));
        return Outcome::Failed;
    }
    int kept[Members::MaxNames] = {-1, -1, -1};
    if (!Scanner::sortLikeLibrary(order.data(), order.size(), kept)) {
        std::copy(last, last + Count, out->offsets);
        return Outcome::Read;
    }
    return offsetsOf(at, level, kept, Count, out) ? Outcome::Read : Outcome::Library;
}

// An object with a name that the library compares its own way (with a NUL
// character, a lone surrogate, a leading byte-order mark) is handed to it
// as a skeleton: the names as they are, each value the index of its
// member. Which members it keeps and in what order depends on the names
// alone, so the skeleton's object gives the document reader's complaint
// and the members it would read.
template<int Count>
Outcome StreamReader::collectOdd(int at, int level, const char* const (&names)[Count], Members* out)
{
    qCDebug(lcJson, "%s: offset %d: the JSON library orders the members of an object",
            qPrintable(m_cursor.fileName()), at);
    QByteArray skeleton = "{";
    m_scanner.seek(at);
    m_scanner.members(level, [&](int index, const Scanner::Key& key, int) {
        skeleton += (index ? ",\"" : "\"") + m_scanner.keyText(key) + "\":" + QByteArray::number(index);
        return true;
    });
    skeleton += '}';
    JsonDocument document;
    if (!document.parse(skeleton, nullptr) || !document.root().isObject())
        return Outcome::Library;
    const JsonObject object = document.root().toObject();
    if (!m_cursor.onlyMembers(object, names, Count))
        return Outcome::Failed;
    int kept[Members::MaxNames] = {-1, -1, -1};
    for (int rank = 0; rank < Count; ++rank) {
        const JsonValue index = object.value(QLatin1String(names[rank]));
        if (index.isDouble())
            kept[rank] = int(index.toDouble());
    }
    return offsetsOf(at, level, kept, Count, out) ? Outcome::Read : Outcome::Library;
}

// The value offsets of the members of the object at `at` whose indices
// are in `kept`, by rank (-1: none).
bool StreamReader::offsetsOf(int at, int level, const int* kept, int count, Members* out)
{
    m_scanner.seek(at);
    return m_scanner.members(level, [&](int index, const Scanner::Key&, int offset) {
        for (int rank = 0; rank < count; ++rank) {
            if (kept[rank] == index)
                out->offsets[rank] = offset;
        }
        return true;
    });
}

Outcome StreamReader::read()
{
    Scanner::Kind top = Scanner::Object;
    if (!m_scanner.start(&top))
        return Outcome::Library;
    const int at = m_scanner.position();
    if (top == Scanner::Array) {
        if (!m_scanner.skip(0) || !m_scanner.atEnd())
            return Outcome::Library;
        m_cursor.fail(tr("the document must be a JSON object"));
        return Outcome::Failed;
    }
    Members root;
    const Outcome members = collect(at, 0, StateNames, &root);
    if (members != Outcome::Read)
        return members;
    if (root.offsets[0] >= 0 && !readDefaults(root.offsets[0]))
        return Outcome::Failed;
    const Outcome turns = entries(root.offsets[2], "turnPercentages", &StreamReader::turn);
    if (turns != Outcome::Read)
        return turns;
    return entries(root.offsets[1], "inputFlows", &StreamReader::flow);
}

bool StreamReader::readDefaults(int at)
{
    Scope scope(m_cursor, "defaultTurnPercentage");
    int items[4] = {};
    int count = 0;
    m_scanner.seek(at);
    if (m_scanner.kind() == Scanner::Array) {
        m_scanner.items(1, [&](int index, int offset) {
            if (index < 4)
                items[index] = offset;
            count = index + 1;
            return true;
        });
    }
    if (count != 4)
        return TrafficStateReader::failNotFourPercentages(m_cursor);
    TurnPercentage percentage;
    for (int i = 0; i < 4; ++i) {
        Scope item(m_cursor, i);
        double number = 0;
        int value = 0;
        m_scanner.seek(items[i]);
        if (m_scanner.kind() != Scanner::Number || !m_scanner.number(&number))
            return m_cursor.fail(tr("must be an integer"));
        if (!m_cursor.toInt(number, &value) || !TrafficStateReader::checkPercentage(m_cursor, value))
            return false;
        percentage.set(i, static_cast<quint8>(value));
    }
    m_state->setDefaultTurnPercentage(percentage);
    return true;
}

// The entries of the array at `at` (none when -1), member `key` of the
// state, each read by `entry` in the order of the file.
Outcome StreamReader::entries(int at, const char* key, bool (StreamReader::*entry)(int))
{
    if (at < 0)
        return Outcome::Read;
    m_scanner.seek(at);
    if (m_scanner.kind() != Scanner::Array) {
        m_cursor.failAt(key, tr("must be an array"));
        return Outcome::Failed;
    }
    Scope scope(m_cursor, key);
    m_outcome = Outcome::Read;
    const bool read = m_scanner.items(1, [&](int index, int offset) {
        Scope item(m_cursor, index);
        return (this->*entry)(offset);
    });
    // Every value was checked by the first pass over the text.
    return read ? Outcome::Read : m_outcome == Outcome::Read ? Outcome::Library : m_outcome;
}

template<int Count>
bool StreamReader::entryMembers(int at, const char* const (&names)[Count], Members* out)
{
    m_scanner.seek(at);
    if (m_scanner.kind() != Scanner::Object) {
        m_cursor.fail(tr("must be an object"));
        return fail(Outcome::Failed);
    }
    const Outcome members = collect(at, 2, names, out);
    return members == Outcome::Read || fail(members);
}

bool StreamReader::turn(int at)
{
    Members members;
    int from = 0;
    int to = 0;
    int percent = 0;
    if (!entryMembers(at, TurnNames, &members))
        return false;
    if (!edge(members.offsets[0], "from", &from) || !edge(members.offsets[2], "to", &to)
        || !integer(members.offsets[1], "percent", &percent))
        return fail(Outcome::Failed);
    m_state->setTurnPercentage(from, to, percent);
    return true;
}

bool StreamReader::flow(int at)
{
    Members members;
    int edgeId = 0;
    int value = 0;
    if (!entryMembers(at, FlowNames, &members))
        return false;
    if (!edge(members.offsets[0], "edge", &edgeId) || !integer(members.offsets[1], "flow", &value))
        return fail(Outcome::Failed);
    m_state->setInputFlow(edgeId, value);
    return true;
}

// The required integer member `key` whose value is at `offset` (-1 when the
// member is missing).
bool StreamReader::integer(int offset, const char* key, int* out)
{
    Scope scope(m_cursor, key);
    if (offset < 0)
        return m_cursor.fail(tr("is missing"));
    double number = 0;
    m_scanner.seek(offset);
    if (m_scanner.kind() != Scanner::Number || !m_scanner.number(&number))
        return m_cursor.fail(tr("must be an integer"));
    return m_cursor.toInt(number, out);
}

bool StreamReader::edge(int offset, const char* key, int* id)
{
    if (!integer(offset, key, id))
        return false;
    Scope scope(m_cursor, key);
    return TrafficStateReader::checkEdge(m_cursor, m_network, *id);
}

} // namespace

TrafficState* TrafficStateTextReader::read(const QByteArray& text, const QString& fileName,
                                           const Network* network, QString* error)
{
    // Texts too long for a string are found by the document reader.
    if (text.size() > JsonTextLimit::limit())
        return readDocument(text, fileName, network, error);

    std::unique_ptr<TrafficState> state(new TrafficState);
    StreamReader reader(text, fileName, network, state.get());
    const Outcome outcome = reader.read();
    if (outcome != Outcome::Library) {
        if (error)
            *error = outcome == Outcome::Read ? QString() : reader.error();
        return outcome == Outcome::Read ? state.release() : nullptr;
    }

    // Where the text was refused, the library's complaint comes from a copy
    // in which every value wholly before the last one of its array or
    // object is blanked: the same syntax up to the fault at the same
    // offsets, but only a few values for the library to hold.
    QByteArray reduced(text.constData(), text.size());
    Scanner blanking(text);
    blanking.setBlankCopy(&reduced);
    Scanner::Kind top = Scanner::Object;
    if (blanking.start(&top) && blanking.skip(0))
        blanking.atEnd();
    qCDebug(lcJson, "%s: offset %d: the JSON library reads the state file", qPrintable(fileName),
            blanking.refusedAt());
    JsonCursor cursor(fileName);
    JsonDocument document;
    JsonObject root;
    if (!NetworkReader::parseDocument(cursor, reduced, &document, &root)) {
        if (error)
            *error = cursor.error();
        return nullptr;
    }
    // Text that the library reads and the scanner does not: the document
    // reader takes the whole of it.
    qCDebug(lcJson, "%s: the JSON library accepts the text that the state reader refused",
            qPrintable(fileName));
    reduced.clear();
    return readDocument(text, fileName, network, error);
}

TrafficState* TrafficStateTextReader::readDocument(const QByteArray& text, const QString& fileName,
                                                   const Network* network, QString* error)
{
    JsonCursor cursor(fileName);
    JsonDocument document;
    JsonObject root;
    std::unique_ptr<TrafficState> state(new TrafficState);
    if (!NetworkReader::parseDocument(cursor, text, &document, &root)
        || !TrafficStateReader::read(cursor, root, network, state.get())) {
        if (error)
            *error = cursor.error();
        return nullptr;
    }
    if (error)
        error->clear();
    return state.release();
}

} // namespace Tesmo
