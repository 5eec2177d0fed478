// The item list of list boxes and combo boxes.
#include "controls/StringList.h"

#include <cwctype>

namespace platform::user {

namespace {

wchar_t Fold(wchar_t ch)
{
    return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
}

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

} // namespace platform::user
