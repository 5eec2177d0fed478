// The item list of list boxes and combo boxes: texts with item data, sorted insertion, the
// searches of LB_FINDSTRING / CB_FINDSTRINGEXACT, and the item messages both controls answer
// alike. Not thread-safe: the owning control guards it.
#pragma once

#include "win32/window.h"

#include <string>
#include <vector>

namespace platform::user {

// The numbers of the item messages of one control kind (LB_* or CB_*). Both kinds fail with -1
// (LB_ERR, CB_ERR).
struct ItemMessages {
    UINT getCount;
    UINT getText;
    UINT getTextLen;
    UINT findString;
    UINT findStringExact;
    UINT getItemData;
    UINT setItemData;
};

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

    // Adds the item of an add message (add true; in order when sorted and the items are texts)
    // or inserts that of an insert message at wParam. lParam is a text, or with hasStrings false
    // (an owner-drawn control without LBS_HASSTRINGS / CBS_HASSTRINGS) the item data itself.
    // Returns the index, -1 for an index past the end.
    int AddOrInsert(bool add, WPARAM wParam, LPARAM lParam, bool hasStrings, bool sorted);
    // Answers the reading, searching and item-data messages of the kind; false for others.
    // Without strings an item's "text" is its data.
    bool Answer(const ItemMessages& kind, UINT msg, WPARAM wParam, LPARAM lParam, bool hasStrings,
                LRESULT* result);

private:
    template <class Match>
    int Find(int start, Match match) const;

    std::vector<ListItem> m_items;
};

// Tells the parent of an owner-drawn control that items are gone (WM_DELETEITEM), the last
// first; index is the position of items.front().
void SendDeletedItems(HWND control, UINT ctlType, int index, const std::vector<ListItem>& items);

} // namespace platform::user
