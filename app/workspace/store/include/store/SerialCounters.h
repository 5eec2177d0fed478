// SerialCounters: the last number given to an object, one counter per object kind.
#pragma once

#include <array>
#include <cstddef>

// Seventeen counters, kept in the canvas's order: line (type codes 2 and 3), angle (4),
// four-point angle (5), point-to-line set (20), parallel (6), rectangle (7), three-point
// circle (10), two-point circle (9), circle (8), concentric circles (23), circle distance (22),
// ellipse (11), curve (12), polygon (13), text (14), scale bar (18), arrow (21). Counter
// markers (15 to 17) are numbered through their CounterKind records and have no counter here;
// neither have codes 1, 19 or any code outside 2..23.
class SerialCounters {
public:
    static constexpr int kCount = 17;

    // The counter slot (0..16) of a type code, or -1 when the code has none.
    static int SlotOf(int nType);

    // Adds one to the counter of that type code's kind; nothing for a code without one.
    void Bump(int nType);
    // Sets every counter to 0.
    void Reset() { m_values.fill(0); }
    // The counter of a type code's kind; 0 for a code without one.
    int Get(int nType) const;

    // The counters by slot, in the order above.
    int& operator[](int nSlot) { return m_values.at(static_cast<size_t>(nSlot)); }
    int operator[](int nSlot) const { return m_values.at(static_cast<size_t>(nSlot)); }
    const std::array<int, kCount>& Values() const { return m_values; }

    bool operator==(const SerialCounters&) const = default;

private:
    std::array<int, kCount> m_values{};
};
