#include "cnfjsontextfields_p.h"

#include "cnfassembler_p.h"
#include "cnfjsonlog_p.h"
#include "supportjsonkeyorder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <vector>

using Scanner = Support::JsonScanner;

namespace {

// A name of the text as the library's order of names takes it.
Support::JsonKeyOrder::Name nameIn(const QByteArray& text, int first, int size, bool escaped)
{
    return {text.constData() + first, size, escaped};
}

} // namespace

void CnfJsonTextFields::TopMembers::keep(int index, const Support::JsonScanner::Key& key, int offset)
{
    if (index > 0 && index <= Most)
        bounds[index - 1] = key.first - 1;
    if (index < Most) {
        keys[index] = key;
        offsets[index] = offset;
    }
}

void CnfJsonTextFields::TopMembers::close(int members, int objectEnd)
{
    count = members <= Most ? members : -1;
    end = objectEnd;
    if (members > 0 && members <= Most)
        bounds[members - 1] = objectEnd - 1;
}

CnfJsonTextFields::CnfJsonTextFields(Walk* walk, int at)
    : m_walk(walk)
    , m_at(at)
    , m_level(0)
{
}

CnfJsonTextFields::CnfJsonTextFields(const CnfJsonTextFields* parent, const char* key, int index,
                                     int at)
    : m_walk(parent->m_walk)
    , m_parent(parent)
    , m_key(key)
    , m_index(index)
    , m_at(at)
    , m_level(parent->m_level + 2)
{
}

QString CnfJsonTextFields::path() const
{
    return m_parent ? CnfJsonFields::itemPath(m_parent->pathOf(m_key), m_index) : QString();
}

int CnfJsonTextFields::offsetOf(const char* key) const
{
    const int index = indexOf(key);
    return index < 0 ? -1 : m_offsets[index];
}

int CnfJsonTextFields::indexOf(const char* key) const
{
    // The fill names a field by the same literal it listed it by, which
    // is most often the same pointer.
    for (int i = 0; i < m_count; ++i) {
        if (m_names[i] == key)
            return i;
    }
    for (int i = 0; i < m_count; ++i) {
        if (std::strcmp(m_names[i], key) == 0)
            return i;
    }
    return -1;
}

CnfJsonFields::Value CnfJsonTextFields::valueAt(int offset, bool withText) const
{
    CnfJsonFields::Value value;
    if (offset < 0)
        return value;
    Scanner& scanner = m_walk->scanner;
    scanner.seek(offset);
    switch (scanner.kind()) {
    case Scanner::Number:
        value.kind = CnfJsonFields::Number;
        scanner.number(&value.number);
        break;
    case Scanner::String: {
        value.kind = CnfJsonFields::Text;
        if (!withText)
            break;
        // Most texts are plain ASCII, which the walk tells without the
        // scanner's reading of every escape and UTF-8 sequence.
        int first = 0;
        int size = 0;
        if (m_walk->checked.plainString(offset, &first, &size))
            value.text = QString::fromLatin1(m_walk->text.constData() + first, size);
        else
            scanner.text(&value.text);
        break;
    }
    default:
        value.kind = CnfJsonFields::Other;
        break;
    }
    return value;
}

CnfJsonFields::Kind CnfJsonTextFields::kind(const char* key) const
{
    return valueAt(offsetOf(key), false).kind;
}

bool CnfJsonTextFields::hasItems(const char* key) const
{
    const int offset = offsetOf(key);
    if (offset < 0)
        return false;
    Scanner& scanner = m_walk->scanner;
    scanner.seek(offset);
    if (scanner.kind() != Scanner::Array)
        return false;
    bool any = false;
    scanner.items(m_level + 1, [&](int, int) {
        any = true;
        return false;
    });
    return any;
}

void CnfJsonTextFields::reservePhases(CnfAssembler* assembler) const
{
    const int offset = offsetOf("phases");
    Scanner& scanner = m_walk->scanner;
    if (offset < 0)
        return;
    scanner.seek(offset);
    if (scanner.kind() != Scanner::Array)
        return;
    const CnfCheckedJson& checked = m_walk->checked;
    // The table's own room holds a common controller, and the few copies
    // of records that growing it takes cost little for an array this
    // small: only a larger one is counted.
    const int smallArray = 4096;
    int end = m_ends[indexOf("phases")];
    if (end < 0)
        end = checked.end(scanner.position());
    if (end - scanner.position() < smallArray)
        return;
    const auto isArray = [&](int at) {
        scanner.seek(at);
        return scanner.kind() == Scanner::Array;
    };
    int bodies = 0;
    int greenGroups = 0;
    checked.items(scanner.position(), [&](int, int item, int* end) {
        ++bodies;
        if (m_walk->text.at(item) != '{')
            return true;
        // Only a plain name is taken for "green" here: room is made for what
        // is common, and a file that spells the name with escapes grows its
        // records as they come.
        return checked.members(item, end, [&](int, const CnfCheckedJson::Name& name, int value,
                                              int) {
            if (name.plain && name.size == 5
                && std::memcmp(m_walk->text.constData() + name.first, "green", 5) == 0
                && isArray(value)) {
                checked.items(value, [&](int, int, int*) {
                    ++greenGroups;
                    return true;
                });
            }
            return true;
        });
    });
    // A valid body takes at least 16 bytes ({"id":1,"min":0}) and a green
    // group 2: a file of many that are not never makes room for more.
    const int size = m_walk->text.size();
    assembler->reservePhases(qMin(bodies, size / 16), qMin(greenGroups, size / 2));
}

bool CnfJsonTextFields::seekArray(const char* key, bool* found, QString* error) const
{
    const int offset = offsetOf(key);
    *found = offset >= 0;
    if (!*found)
        return true;
    m_walk->scanner.seek(offset);
    if (m_walk->scanner.kind() != Scanner::Array)
        return fail(key, CnfJsonFields::notAnArray(), error);
    return true;
}

bool CnfJsonTextFields::whole(const char* key, CnfJsonFields::Sign sign, int* value,
                              QString* error) const
{
    const QString problem = CnfJsonFields::wholeProblem(valueAt(offsetOf(key), false), sign, value);
    return problem.isNull() || fail(key, problem, error);
}

bool CnfJsonTextFields::tenths(const char* key, int* value, QString* error) const
{
    const QString problem = CnfJsonFields::tenthsProblem(valueAt(offsetOf(key), false), value);
    return problem.isNull() || fail(key, problem, error);
}

bool CnfJsonTextFields::text(const char* key, QString* value, QString* error) const
{
    const QString problem = CnfJsonFields::textProblem(valueAt(offsetOf(key), true), value);
    return problem.isNull() || fail(key, problem, error);
}

bool CnfJsonTextFields::identifier(const char* key, QString* value, QString* error) const
{
    const QString problem = CnfJsonFields::identifierProblem(valueAt(offsetOf(key), true), value);
    return problem.isNull() || fail(key, problem, error);
}

bool CnfJsonTextFields::checkKnown(std::initializer_list<const char*> keys, QString* error)
{
    Q_ASSERT(keys.size() <= size_t(MaxNames));
    m_count = 0;
    for (const char* key : keys) {
        if (m_count < MaxNames) {
            m_sizes[m_count] = int(std::strlen(key));
            m_names[m_count++] = key;
        }
    }
    QString unknown;
    switch (collect(&unknown)) {
    case Members::Read:
        return true;
    case Members::Unknown:
        return CnfJsonFields::failUnknown(path(), unknown, error);
    case Members::Document:
        break;
    }
    m_walk->needsDocument = true;
    *error = QStringLiteral("the JSON library has to read the file");
    return false;
}

// Takes the members of the object: finds the first unknown name in the
// library's order (byte order of the names, for names that are not odd)
// and the member of each known name that the library keeps of names given
// more than once.
CnfJsonTextFields::Members CnfJsonTextFields::collect(QString* unknown)
{
    // name << KeepRankShift | index of the member, for each known name
    QVarLengthArray<quint32, 16> order;
    int last[MaxNames] = {-1, -1, -1, -1, -1, -1};
    int lastEnd[MaxNames] = {-1, -1, -1, -1, -1, -1};
    bool odd = false;
    bool hasUnknown = false;
    Scanner::Key firstUnknown;
    Scanner& scanner = m_walk->scanner;
    int valueEnd = -1; // of the member taken, where known
    const auto take = [&](int index, const Scanner::Key& key, int offset) {
        odd = odd || key.odd;
        if (odd)
            return true;
        for (int i = 0; i < m_count; ++i) {
            const bool is = key.escaped
                ? scanner.keyIs(key, m_names[i])
                : key.size == m_sizes[i]
                    && std::memcmp(m_walk->text.constData() + key.first, m_names[i], size_t(key.size))
                        == 0;
            if (is) {
                order.append(quint32(i) << Scanner::KeepRankShift | quint32(index));
                last[i] = offset;
                lastEnd[i] = valueEnd;
                return true;
            }
        }
        if (!hasUnknown
            || Support::JsonKeyOrder::compare(nameIn(m_walk->text, key.first, key.size, key.escaped),
                                              nameIn(m_walk->text, firstUnknown.first, firstUnknown.size,
                                                     firstUnknown.escaped))
                < 0) {
            firstUnknown = key;
            hasUnknown = true;
        }
        return true;
    };
    const TopMembers* top = m_parent ? nullptr : m_walk->top;
    if (top && top->count >= 0) {
        // The syntax check kept the members of the top-level object.
        for (int i = 0; i < top->count; ++i) {
            valueEnd = top->bounds[i];
            take(i, top->keys[i], top->offsets[i]);
        }
        m_end = top->end;
    } else {
        // Names of plain ASCII are their own text, which the scanner need not
        // read again; a name with an escape or a byte beyond ASCII is left to
        // it, and then so is the whole object.
        bool plain = true;
        m_walk->checked.members(m_at, &m_end, [&](int index, const CnfCheckedJson::Name& name,
                                                  int offset, int end) {
            plain = name.plain;
            if (!plain)
                return false;
            Scanner::Key key;
            key.first = name.first;
            key.size = name.size;
            valueEnd = end;
            return take(index, key, offset);
        });
        if (!plain) {
            qCDebug(lcCnfJson, "offset %d: the scanner reads the names of an object", m_at);
            order.clear();
            std::fill(last, last + MaxNames, -1);
            std::fill(lastEnd, lastEnd + MaxNames, -1);
            valueEnd = -1;
            hasUnknown = false;
            scanner.seek(m_at);
            scanner.members(m_level, take);
            m_end = scanner.position();
        }
    }
    if (odd)
        return collectByLibrary(unknown);
    if (hasUnknown) {
        // A message shows the start of a name (cnfShown), far less than
        // this; a name of the whole file is not decoded for it.
        *unknown = scanner.textStart(firstUnknown, 1024);
        return Members::Unknown;
    }
    // Up to 16 members the library's sort keeps names given twice in
    // their order, and the last one counts (Scanner::sortLikeLibrary);
    // only beyond that is the order of the names needed.
    if (order.size() <= 16) {
        std::copy(last, last + MaxNames, m_offsets);
        std::copy(lastEnd, lastEnd + MaxNames, m_ends);
        return Members::Read;
    }
    // The rank of each name in byte order.
    quint32 rank[MaxNames] = {};
    for (int i = 0; i < m_count; ++i) {
        for (int j = 0; j < m_count; ++j)
            rank[i] += std::strcmp(m_names[j], m_names[i]) < 0 ? 1 : 0;
    }
    const quint32 indexMask = (quint32(1) << Scanner::KeepRankShift) - 1;
    for (quint32& member : order)
        member = rank[member >> Scanner::KeepRankShift] << Scanner::KeepRankShift | (member & indexMask);
    int keptByRank[MaxNames] = {-1, -1, -1, -1, -1, -1};
    Scanner::sortLikeLibrary(order.data(), order.size(), keptByRank);
    int kept[MaxNames] = {-1, -1, -1, -1, -1, -1};
    for (int i = 0; i < m_count; ++i)
        kept[i] = keptByRank[rank[i]];
    return offsetsOf(kept) ? Members::Read : Members::Document;
}

namespace {

// A member of an object as the library sorts it: where its name stands in
// the text, and whether the name holds an escape.
struct Member
{
    int first;
    quint32 size : 31;
    quint32 escaped : 1;
};

// The start of a name as written, cut where a character ends: the library
// decodes it to the start of what it decodes the whole name to. A message
// shows far less (cnfShown), and a start longer than every known name is
// none of them, so that a long name is never decoded whole.
QByteArray nameStart(const QByteArray& name)
{
    const int characters = 1024;
    const char* p = name.constData();
    const char* end = p + name.size();
    for (int i = 0; i < characters && p < end; ++i) {
        if (*p == '\\')
            p += p + 1 < end && p[1] == 'u' ? 6 : 2;
        else if (uchar(*p) >= 0x80)
            p += qMax(1, Support::JsonScanner::utf8SequenceLength(reinterpret_cast<const uchar*>(p),
                                                                  reinterpret_cast<const uchar*>(end)));
        else
            ++p;
    }
    return QByteArray::fromRawData(name.constData(), int(qMin(p, end) - name.constData()));
}

} // namespace

// An object with a name that the library compares its own way (with a NUL
// character, a lone surrogate, a leading byte-order mark) is sorted here
// with the library's own std::sort and std::unique, as it sorts its
// members, with its comparison of names worked out from the text: the same
// members kept in the same order, the names as the library decodes them,
// and no document of the whole object nor a decoded copy of a long name.
CnfJsonTextFields::Members CnfJsonTextFields::collectByLibrary(QString* unknown)
{
    qCDebug(lcCnfJson, "offset %d: the JSON library orders the names of an object", m_at);
    Scanner& scanner = m_walk->scanner;
    int count = 0;
    scanner.seek(m_at);
    scanner.members(m_level, [&](int index, const Scanner::Key&, int) {
        count = index + 1;
        return true;
    });
    std::vector<Member> members;
    members.reserve(size_t(count));
    scanner.seek(m_at);
    scanner.members(m_level, [&](int, const Scanner::Key& key, int) {
        members.push_back(Member{key.first, quint32(key.size), key.escaped});
        return true;
    });
    const auto name = [&](const Member& member) {
        return QByteArray::fromRawData(m_walk->text.constData() + member.first, member.size);
    };
    const auto order = [&](const Member& a, const Member& b) {
        return Support::JsonKeyOrder::compare(nameIn(m_walk->text, a.first, int(a.size), a.escaped),
                                              nameIn(m_walk->text, b.first, int(b.size), b.escaped));
    };
    std::sort(members.begin(), members.end(),
              [&](const Member& a, const Member& b) { return order(a, b) < 0; });
    // Of equal neighbours the library keeps the last, walking backwards.
    const auto kept = std::unique(members.rbegin(), members.rend(), [&](const Member& a,
                                                                       const Member& b) {
        return order(a, b) == 0;
    });
    // The first name that is none of the known ones, in the library's
    // order; else the known members, in which the library looks the names
    // up its own way (a name with a leading byte-order mark and the same
    // name without it are two of its members).
    QByteArray known = "{";
    for (auto it = kept.base(); it != members.end(); ++it) {
        const QJsonObject one
            = QJsonDocument::fromJson("{\"" + nameStart(name(*it)) + "\":0}").object();
        if (one.isEmpty())
            return Members::Document;
        const QString key = one.begin().key();
        bool isKnown = false;
        for (int i = 0; i < m_count; ++i)
            isKnown = isKnown || key == QLatin1String(m_names[i]);
        if (!isKnown) {
            *unknown = key;
            return Members::Unknown;
        }
        known += (known.size() > 1 ? ",\"" : "\"") + name(*it) + "\":" + QByteArray::number(it->first);
    }
    known += '}';
    const QJsonObject object = QJsonDocument::fromJson(known).object();
    // The member of each name, by the place of its name in the text.
    int keptName[MaxNames] = {-1, -1, -1, -1, -1, -1};
    for (int i = 0; i < m_count; ++i) {
        const QJsonValue first = object.value(QLatin1String(m_names[i]));
        if (first.isDouble())
            keptName[i] = first.toInt();
    }
    std::fill(m_offsets, m_offsets + MaxNames, -1);
    scanner.seek(m_at);
    return scanner.members(m_level, [&](int, const Scanner::Key& key, int offset) {
        for (int i = 0; i < m_count; ++i) {
            if (keptName[i] == key.first)
                m_offsets[i] = offset;
        }
        return true;
    }) ? Members::Read : Members::Document;
}

// The value offsets of the members whose indices are in `kept`.
bool CnfJsonTextFields::offsetsOf(const int* kept)
{
    std::fill(m_offsets, m_offsets + MaxNames, -1);
    int end = 0;
    return m_walk->checked.members(m_at, &end, [&](int index, const CnfCheckedJson::Name&,
                                                   int offset, int valueEnd) {
        for (int i = 0; i < m_count; ++i) {
            if (kept[i] == index) {
                m_offsets[i] = offset;
                m_ends[i] = valueEnd;
            }
        }
        return true;
    });
}
