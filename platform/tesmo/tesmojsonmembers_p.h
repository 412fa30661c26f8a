#ifndef TESMOJSONMEMBERS_P_H
#define TESMOJSONMEMBERS_P_H

// The members of one JSON object, each found once by its place in the list
// of names that a kind of object may have. The reader walks an object's
// members once to check them against that list and then asks for a member
// by its place, instead of looking every name up among the members again.

#include "tesmojsonvalue_p.h"

#include <initializer_list>

namespace Tesmo {

class JsonMembers
{
public:
    static constexpr int MaxKeys = 16;

    // The member names one kind of object may have, with their lengths.
    class Keys
    {
    public:
        Keys(std::initializer_list<const char*> names);
        int count() const { return m_count; }
        const char* name(int k) const { return m_names[k]; }
        int length(int k) const { return m_lengths[k]; }
        // The names that may be `size` bytes long, one bit each (bit k for
        // name k): mostly one or two of them, so that a member's key is
        // compared with those only. Names longer than ShortLength share one
        // set and need their length compared as well.
        quint32 ofLength(quint32 size) const { return m_ofLength[qMin(size, quint32(ShortLength) + 1)]; }

        static constexpr int ShortLength = 31;

    private:
        int m_count = 0;
        const char* m_names[MaxKeys] = {};
        int m_lengths[MaxKeys] = {};
        quint32 m_ofLength[ShortLength + 2] = {};
    };

    JsonMembers() = default;

    // Finds the place of every member of `object` in `keys`. False for a
    // member that is not among them: `*unknown` receives its index among
    // the object's members (the first such member in their order).
    bool assign(const JsonObject& object, const Keys& keys, int* unknown);

    bool has(int k) const { return m_index[k] >= 0; }
    // Undefined when the object has no member `k`.
    JsonValue value(int k) const { return has(k) ? m_object.valueAt(m_index[k]) : JsonValue(); }
    const char* name(int k) const { return m_keys->name(k); }
    const JsonObject& object() const { return m_object; }

private:
    JsonObject m_object;
    const Keys* m_keys = nullptr;
    qint8 m_index[MaxKeys] = {};
};

} // namespace Tesmo

#endif // TESMOJSONMEMBERS_P_H
