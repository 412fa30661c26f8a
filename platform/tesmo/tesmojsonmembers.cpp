/*
 * Matches an object's members to a fixed list of names in one pass. Keys groups the names by
 * length as bit sets, and assign() compares each member's key only with names from its length's
 * set, recording the member's index under the matching name's place.
 */
#include "tesmojsonmembers_p.h"

#include "tesmojsondocument_p.h"

#include <cstring>

namespace Tesmo {

JsonMembers::Keys::Keys(std::initializer_list<const char*> names)
{
    Q_ASSERT(names.size() <= size_t(MaxKeys));
    for (const char* name : names) {
        if (m_count == MaxKeys)
            break;
        m_names[m_count] = name;
        m_lengths[m_count] = int(std::strlen(name));
        m_ofLength[qMin(m_lengths[m_count], ShortLength + 1)] |= quint32(1) << m_count;
        ++m_count;
    }
}

bool JsonMembers::assign(const JsonObject& object, const Keys& keys, int* unknown)
{
    m_object = object;
    // Only the pointer is kept, and name() reads through it later, so `keys` must outlive this
    // object's use.
    m_keys = &keys;
    for (int k = 0; k < MaxKeys; ++k)
        m_index[k] = -1;
    const int members = object.count();
    const JsonDocument* document = object.document();
    const JsonRecord* pairs = object.memberRecords();
    for (int i = 0; i < members; ++i) {
        // Every key is a string record.
        const JsonRecord& key = pairs[2 * i];
        const quint32 size = document->sizeOf(key);
        int found = -1;
        // Each round drops the lowest set bit: candidates 20 (names 2 and 4) tries name 2, then 20
        // & 19 = 16 leaves name 4.
        for (quint32 candidates = keys.ofLength(size); candidates; candidates &= candidates - 1) {
            const int k = qCountTrailingZeroBits(candidates);
            if (quint32(keys.length(k)) == size && document->stringEquals(key, size, keys.name(k))) {
                found = k;
                break;
            }
        }
        // Keys are unique within an object, so a known name is found once
        // and at most MaxKeys members pass.
        if (found < 0) {
            *unknown = i;
            return false;
        }
        m_index[found] = qint8(i);
    }
    return true;
}

} // namespace Tesmo
