#ifndef SUPPORTDECIMALTEXTS_H
#define SUPPORTDECIMALTEXTS_H

#include <QtGlobal>

#include <cstring>
#include <memory>

namespace Support {

// The texts of the doubles written last, each under the exact bits of its
// value, in a table of a fixed number of slots: a slot holds the text of
// the last value that fell into it. A document repeats few distinct
// fractions many times (the bend points of the same shapes of turn all over
// a city), and copying a text kept from before is many times cheaper than
// finding the shortest digits again. What a slot gives back is exactly what
// was stored for those bits, so the text is the same either way.
class DecimalTexts
{
public:
    // The longest text a slot keeps; the caller has room for this many
    // bytes where it asks for one, as the text is copied at this length.
    static constexpr int Longest = 23;

    // The text stored for `bits` copied to `out`, and its length; 0 when
    // none is.
    int find(quint64 bits, char* out) const
    {
        if (!m_slots)
            return 0;
        const Slot& slot = m_slots[slotOf(bits)];
        if (slot.bits != bits || slot.length == 0)
            return 0;
        std::memcpy(out, slot.text, Longest);
        return slot.length;
    }

    // Keeps `text` as the text of `bits`, in place of what its slot held.
    void store(quint64 bits, const char* text, int length)
    {
        if (length <= 0 || length > Longest)
            return;
        if (!m_slots)
            m_slots.reset(new Slot[SlotCount]());
        Slot& slot = m_slots[slotOf(bits)];
        slot.bits = bits;
        slot.length = quint8(length);
        std::memcpy(slot.text, text, size_t(length));
    }

private:
    // 4096 slots of 32 bytes: a city's few thousand distinct values, mostly
    // each in a slot of its own, in 128 KiB.
    static constexpr int SlotBits = 12;
    static constexpr int SlotCount = 1 << SlotBits;

    struct Slot
    {
        quint64 bits;
        char text[Longest];
        quint8 length;
    };

    static int slotOf(quint64 bits)
    {
        // Fibonacci hashing: the top bits of the product depend on all bits
        // of the value, where neighbouring doubles differ in the low ones.
        return int((bits * 0x9E3779B97F4A7C15ull) >> (64 - SlotBits));
    }

    // Made when the first text is stored: most writers write no fraction.
    std::unique_ptr<Slot[]> m_slots;
};

} // namespace Support

#endif // SUPPORTDECIMALTEXTS_H
