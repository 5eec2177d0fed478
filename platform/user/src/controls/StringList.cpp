// The item list of list boxes and combo boxes.
#include "controls/StringList.h"

#include "controls/Control.h"

#include "win32/controls.h"

#include <cstring>
#include <cwctype>

namespace platform::user {

namespace {

// Stores the items and answers the messages that list boxes and combo boxes share; the
// ItemMessages table passed to Answer supplies the message numbers, so one body serves both.
// Sorted insertion and both searches compare through this folding, one character at a time, so the
// order follows lower-case character values and not a language's collation. AddOrInsert and Answer
// decode message parameters and rely on the plain list methods for range checks. SendDeletedItems
// works on items handed to it, apart from the list.
wchar_t Fold(wchar_t ch)
{
    return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
}

// An empty prefix matches every item.
bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix)
{
    if (prefix.size() > text.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (Fold(text[i]) != Fold(prefix[i]))
            return false;
    }
    return true;
}

} // namespace

// The first differing character decides; if there is none, the shorter text comes first, so "Ab"
// sorts before "abc".
int StringList::CompareNoCase(const std::wstring& a, const std::wstring& b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        wchar_t x = Fold(a[i]), y = Fold(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The scan stops at the first greater item, so equal texts keep the order they were added in:
// "pear" added to "Apple", "Pear", "Plum" lands at index 2. Being linear, it also copes with a
// list that Insert has left out of order.
int StringList::Add(const std::wstring& text, ULONG_PTR data, bool sorted)
{
    size_t position = m_items.size();
    if (sorted) {
        position = 0;
        while (position < m_items.size() && CompareNoCase(m_items[position].text, text) <= 0)
            ++position;
    }
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(position),
                   ListItem{text, data, false});
    return static_cast<int>(position);
}

int StringList::Insert(int index, const std::wstring& text, ULONG_PTR data)
{
    // Must precede the range check, which rejects negative numbers.
    if (index == -1)
        index = Count();
    if (index < 0 || index > Count())
        return -1;
    m_items.insert(m_items.begin() + index, ListItem{text, data, false});
    return index;
}

int StringList::Remove(int index)
{
    if (!Valid(index))
        return -1;
    m_items.erase(m_items.begin() + index);
    return Count();
}

// Visits each item once, the start item last: with 4 items and start 2 the order is 3, 0, 1, 2. A
// start outside the list begins at item 0. The modulo also handles a start on the last item, where
// first equals count.
template <class Match>
int StringList::Find(int start, Match match) const
{
    int count = Count();
    if (count == 0)
        return -1;
    int first = (start < 0 || start >= count) ? 0 : start + 1;
    for (int step = 0; step < count; ++step) {
        int index = (first + step) % count;
        if (match(m_items[static_cast<size_t>(index)].text))
            return index;
    }
    return -1;
}

int StringList::FindPrefix(int start, const std::wstring& text) const
{
    return Find(start, [&](const std::wstring& item) { return StartsWithNoCase(item, text); });
}

int StringList::FindExact(int start, const std::wstring& text) const
{
    return Find(start, [&](const std::wstring& item) { return CompareNoCase(item, text) == 0; });
}

// Items without strings are not sorted, because their text is empty and gives no order. Insert
// messages go to the given index even in a sorted control. With strings the item data starts at 0.
int StringList::AddOrInsert(bool add, WPARAM wParam, LPARAM lParam, bool hasStrings, bool sorted)
{
    std::wstring text;
    ULONG_PTR data = 0;
    if (hasStrings)
        text = TextIn(reinterpret_cast<LPCWSTR>(lParam));
    else
        data = static_cast<ULONG_PTR>(lParam);
    if (add)
        return Add(text, data, sorted && hasStrings);
    return Insert(static_cast<int>(static_cast<INT_PTR>(wParam)), text, data);
}

// Returns whether the message belongs to the kind; the answer itself, failures included, goes to
// result, which stays untouched for other messages.
bool StringList::Answer(const ItemMessages& kind, UINT msg, WPARAM wParam, LPARAM lParam,
                        bool hasStrings, LRESULT* result)
{
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    if (msg == kind.getCount) {
        *result = Count();
    } else if (msg == kind.getText) {
        // The message carries no buffer size, so the caller must provide room for the text and its
        // terminator, or for one ULONG_PTR.
        if (!Valid(index) || !lParam) {
            *result = -1;
        } else if (!hasStrings) {
            std::memcpy(reinterpret_cast<void*>(lParam), &At(index).data, sizeof(ULONG_PTR));
            *result = sizeof(ULONG_PTR);
        } else {
            const std::wstring& text = At(index).text;
            // The extra character is the terminating null, which the returned length leaves out.
            std::wmemcpy(reinterpret_cast<LPWSTR>(lParam), text.c_str(), text.size() + 1);
            *result = static_cast<LRESULT>(text.size());
        }
    } else if (msg == kind.getTextLen) {
        *result = !Valid(index) ? -1
                  : hasStrings  ? static_cast<LRESULT>(At(index).text.size())
                                : static_cast<LRESULT>(sizeof(ULONG_PTR));
    } else if (msg == kind.findString || msg == kind.findStringExact) {
        // Here index is the item to start after; it needs no check because Find accepts values
        // outside the list.
        const std::wstring text = TextIn(reinterpret_cast<LPCWSTR>(lParam));
        *result = msg == kind.findString ? FindPrefix(index, text) : FindExact(index, text);
    } else if (msg == kind.getItemData) {
        *result = Valid(index) ? static_cast<LRESULT>(At(index).data) : -1;
    } else if (msg == kind.setItemData) {
        if (Valid(index))
            At(index).data = static_cast<ULONG_PTR>(lParam);
        *result = Valid(index) ? TRUE : -1;
    } else {
        return false;
    }
    return true;
}

// Does nothing without a parent. Item numbers are those from before the removal: index 3 with two
// items reports 4, then 3.
void SendDeletedItems(HWND control, UINT ctlType, int index, const std::vector<ListItem>& items)
{
    HWND parent = GetParent(control);
    if (!parent)
        return;
    const auto id = static_cast<UINT>(GetWindowLongPtrW(control, GWLP_ID));
    // The counter is signed so that the loop can end below zero, and an empty vector sends
    // nothing.
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
        DELETEITEMSTRUCT dis{ctlType, id, static_cast<UINT>(index + i), control,
                             items[static_cast<size_t>(i)].data};
        SendMessageW(parent, WM_DELETEITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    }
}

} // namespace platform::user
