// CArray: the class library's growable array of elements held by value, and the typed arrays
// built on it (CByteArray, CWordArray, CUIntArray, CDWordArray, CPtrArray, CObArray,
// CStringArray).
//
// Elements are contiguous (GetData) and value-initialised when the array grows. Capacity grows
// by the grow-by count, or when that is 0 by an eighth of the size, at least 4 and at most 1024
// elements. A bad index follows the contract of mfc/CollectionAccess.h. CObArray holds
// pointers it does not own, as the class library's does. Arrays are not copyable; Copy and
// Append copy elements. Thread context: not thread-safe.
#pragma once

#include "mfc/CString.h"
#include "mfc/CollectionAccess.h"
#include "win32/types.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <type_traits>
#include <utility>
#include <vector>

class CObject;

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
    static_assert(!std::is_same_v<TYPE, bool>, "elements must be addressable");

public:
    CArray() = default;
    ~CArray() = default;
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;

    int GetSize() const { return static_cast<int>(m_data.size()); }
    int GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_data.empty() ? TRUE : FALSE; }
    int GetUpperBound() const { return GetSize() - 1; }

    // Sets the size; new elements are value-initialised. Size 0 also frees the storage. A grow-by
    // count of -1 keeps the current one.
    void SetSize(int nNewSize, int nGrowBy = -1);
    void FreeExtra() { m_data.shrink_to_fit(); }
    void RemoveAll() { SetSize(0); }

    const TYPE& GetAt(int nIndex) const { return IsValid(nIndex) ? At(nIndex) : Bad(); }
    TYPE& GetAt(int nIndex) { return IsValid(nIndex) ? At(nIndex) : Bad(); }
    const TYPE& ElementAt(int nIndex) const { return GetAt(nIndex); }
    TYPE& ElementAt(int nIndex) { return GetAt(nIndex); }
    const TYPE& operator[](int nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](int nIndex) { return GetAt(nIndex); }
    void SetAt(int nIndex, ARG_TYPE newElement);

    // The elements, or NULL when the array is empty.
    const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }

    // Sets the element, growing the array to nIndex + 1 when needed.
    void SetAtGrow(int nIndex, ARG_TYPE newElement);
    // Appends and returns the new element's index.
    int Add(ARG_TYPE newElement);
    // Appends copies of src's elements (src may be this array); returns the first new index.
    int Append(const CArray& src);
    // Makes this array a copy of src.
    void Copy(const CArray& src);

    // Inserts nCount copies before nIndex; an index at or past the end grows the array so that
    // the copies start at nIndex.
    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1);
    // Inserts copies of the elements of pNewArray (which may be this array) before nStartIndex.
    void InsertAt(int nStartIndex, const CArray* pNewArray);
    // Removes nCount elements from nIndex on; a range not wholly inside the array removes none.
    void RemoveAt(int nIndex, int nCount = 1);

private:
    bool IsValid(int nIndex) const
    {
        assert(nIndex >= 0 && nIndex < GetSize());
        return nIndex >= 0 && nIndex < GetSize();
    }
    TYPE& At(int nIndex) { return m_data[static_cast<size_t>(nIndex)]; }
    const TYPE& At(int nIndex) const { return m_data[static_cast<size_t>(nIndex)]; }
    // Whether nCount elements can go before nIndex without the size overflowing.
    bool CanInsert(int nIndex, int nCount) const
    {
        const bool bOk =
            nIndex >= 0 && nCount >= 0 && nCount <= INT_MAX - std::max(nIndex, GetSize());
        assert(bOk);
        return bOk;
    }
    static TYPE& Bad() { return platform::mfc::BadElement<TYPE>(); }
    // Makes room for nNewSize elements by the growth rule.
    void Reserve(int nNewSize);

    std::vector<TYPE> m_data;
    int m_nGrowBy = 0;
};

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Reserve(int nNewSize)
{
    const size_t capacity = m_data.capacity();
    if (static_cast<size_t>(nNewSize) <= capacity)
        return;
    size_t growBy = static_cast<size_t>(m_nGrowBy);
    if (growBy == 0)
        growBy = std::clamp<size_t>(m_data.size() / 8, 4, 1024);
    m_data.reserve(std::max(static_cast<size_t>(nNewSize), capacity + growBy));
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetSize(int nNewSize, int nGrowBy)
{
    assert(nNewSize >= 0);
    if (nNewSize < 0)
        return;
    if (nGrowBy >= 0)
        m_nGrowBy = nGrowBy;
    if (nNewSize == 0) {
        std::vector<TYPE>().swap(m_data);
        return;
    }
    Reserve(nNewSize);
    m_data.resize(static_cast<size_t>(nNewSize));
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetAt(int nIndex, ARG_TYPE newElement)
{
    if (IsValid(nIndex))
        At(nIndex) = newElement;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetAtGrow(int nIndex, ARG_TYPE newElement)
{
    assert(nIndex >= 0 && nIndex < INT_MAX);
    if (nIndex < 0 || nIndex == INT_MAX)
        return;
    // The element may live in this array, so it is copied before the array grows.
    TYPE value(newElement);
    if (nIndex >= GetSize())
        SetSize(nIndex + 1);
    At(nIndex) = std::move(value);
}

template <class TYPE, class ARG_TYPE>
int CArray<TYPE, ARG_TYPE>::Add(ARG_TYPE newElement)
{
    TYPE value(newElement);
    Reserve(GetSize() + 1);
    m_data.push_back(std::move(value));
    return GetSize() - 1;
}

template <class TYPE, class ARG_TYPE>
int CArray<TYPE, ARG_TYPE>::Append(const CArray& src)
{
    const int nOldSize = GetSize();
    // Appending an array to itself reads from a copy, as the storage may move.
    std::vector<TYPE> copy;
    const std::vector<TYPE>* pSource = &src.m_data;
    if (&src == this) {
        copy = m_data;
        pSource = &copy;
    }
    Reserve(nOldSize + static_cast<int>(pSource->size()));
    m_data.insert(m_data.end(), pSource->begin(), pSource->end());
    return nOldSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Copy(const CArray& src)
{
    if (this == &src)
        return;
    SetSize(src.GetSize());
    std::copy(src.m_data.begin(), src.m_data.end(), m_data.begin());
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(int nIndex, ARG_TYPE newElement, int nCount)
{
    if (!CanInsert(nIndex, nCount) || nCount == 0)
        return;
    TYPE value(newElement);
    if (nIndex >= GetSize()) {
        SetSize(nIndex + nCount);
        std::fill_n(m_data.begin() + nIndex, nCount, value);
        return;
    }
    Reserve(GetSize() + nCount);
    m_data.insert(m_data.begin() + nIndex, static_cast<size_t>(nCount), value);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(int nStartIndex, const CArray* pNewArray)
{
    assert(pNewArray != nullptr);
    if (pNewArray == nullptr || !CanInsert(nStartIndex, pNewArray->GetSize()) ||
        pNewArray->IsEmpty())
        return;
    const std::vector<TYPE> copy(pNewArray->m_data);
    InsertAt(nStartIndex, copy.front(), static_cast<int>(copy.size()));
    std::copy(copy.begin(), copy.end(), m_data.begin() + nStartIndex);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::RemoveAt(int nIndex, int nCount)
{
    assert(nIndex >= 0 && nCount >= 0 && nIndex <= GetSize() && nCount <= GetSize() - nIndex);
    if (nIndex < 0 || nCount < 0 || nIndex > GetSize() || nCount > GetSize() - nIndex)
        return;
    m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
}

// The typed arrays: the same interface with the element types of the class library.
class CByteArray : public CArray<BYTE, BYTE> {};
class CWordArray : public CArray<WORD, WORD> {};
class CUIntArray : public CArray<UINT, UINT> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CPtrArray : public CArray<void*, void*> {};
class CObArray : public CArray<CObject*, CObject*> {};
class CStringArray : public CArray<CString, const CString&> {};
