// The item list of list boxes and combo boxes: texts with item data, sorted insertion and the
// searches of LB_FINDSTRING / CB_FINDSTRINGEXACT. Not thread-safe: the owning control guards it.
#pragma once

#include "win32/types.h"

#include <string>
#include <vector>

namespace platform::user {

struct ListItem {
    std::wstring text;
    ULONG_PTR data = 0;
    bool selected = false;
};

class StringList {
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    ListItem& At(int index) { return m_items[static_cast<size_t>(index)]; }
    const ListItem& At(int index) const { return m_items[static_cast<size_t>(index)]; }
    std::vector<ListItem>& Items() { return m_items; }
    const std::vector<ListItem>& Items() const { return m_items; }

    // Appends, or with sorted inserts after the items that compare equal or lower
    // (case-insensitively); returns the index.
    int Add(const std::wstring& text, ULONG_PTR data, bool sorted);
    // index -1 appends; an index past the end fails with -1.
    int Insert(int index, const std::wstring& text, ULONG_PTR data);
    // Returns the remaining count, -1 for an invalid index.
    int Remove(int index);
    void Clear() { m_items.clear(); }

    // The first item after start (start -1: from the first item), wrapping around, whose text
    // begins with (FindPrefix) or equals (FindExact) text, case-insensitively; -1 when none.
    int FindPrefix(int start, const std::wstring& text) const;
    int FindExact(int start, const std::wstring& text) const;

    static int CompareNoCase(const std::wstring& a, const std::wstring& b);

private:
    template <class Match>
    int Find(int start, Match match) const;

    std::vector<ListItem> m_items;
};

} // namespace platform::user
