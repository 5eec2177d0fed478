// An enumerator over a snapshot of items taken when it is made: interface pointers (each handed
// out with a reference of its own) or any item a layer stores, handed out by an ItemOut overload
// found beside the stored type.
#pragma once

#include "core/ComObject.h"

#include <vector>

namespace platform::core {

// An interface pointer handed out by an enumerator: the caller gets a reference.
template <typename T>
T* ItemOut(const ComPtr<T>& item)
{
    item->AddRef();
    return item.Get();
}

template <typename Enum, typename Item, typename Stored = ComPtr<Item>>
class ComEnumerator : public ComObject<Enum> {
public:
    explicit ComEnumerator(std::vector<Stored> items, size_t position = 0)
        : m_items(std::move(items)), m_position(position)
    {}

    // S_OK when count items were returned, S_FALSE when fewer were left.
    HRESULT Next(ULONG count, Item** items, ULONG* fetched) override
    {
        if (items == nullptr || (count > 1 && fetched == nullptr))
            return E_POINTER;
        ULONG n = 0;
        while (n < count && m_position < m_items.size()) {
            items[n] = ItemOut(m_items[m_position++]);
            if (items[n] == nullptr)
                break;
            ++n;
        }
        if (fetched != nullptr)
            *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        const size_t left = m_items.size() - m_position;
        m_position += count < left ? count : left;
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override
    {
        m_position = 0;
        return S_OK;
    }
    HRESULT Clone(Enum** clone) override
    {
        return CreateObject<ComEnumerator>(IID_PPV_ARGS(clone), m_items, m_position);
    }

private:
    std::vector<Stored> m_items;
    size_t m_position;
};

} // namespace platform::core
