// CList: the class library's doubly linked list of elements held by value, walked with
// POSITION values, and the typed lists built on it (CPtrList, CObList, CStringList).
//
// A POSITION names one element and stays valid until that element is removed. GetNext and
// GetPrev return the element at a position and move the position on, to NULL past the end.
// Find compares elements with operator== (pointers by address). A NULL or foreign POSITION and
// the head or tail of an empty list follow the contract of mfc/CollectionAccess.h. CObList and
// CPtrList hold pointers they do not own, as the class library's do. Lists are not copyable.
// Thread context: not thread-safe.
#pragma once

#include "mfc/CString.h"
#include "mfc/CollectionAccess.h"
#include "mfc/Position.h"
#include "win32/types.h"

#include <cassert>
#include <vector>

class CObject;

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList {
public:
    CList() = default;
    ~CList() { RemoveAll(); }
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0 ? TRUE : FALSE; }

    TYPE& GetHead() { return m_pHead != nullptr ? m_pHead->data : Bad(true); }
    const TYPE& GetHead() const { return m_pHead != nullptr ? m_pHead->data : Bad(true); }
    TYPE& GetTail() { return m_pTail != nullptr ? m_pTail->data : Bad(true); }
    const TYPE& GetTail() const { return m_pTail != nullptr ? m_pTail->data : Bad(true); }

    // Remove the first or last element and return it.
    TYPE RemoveHead();
    TYPE RemoveTail();

    POSITION AddHead(ARG_TYPE newElement) { return Link(new CNode(newElement), nullptr, m_pHead); }
    POSITION AddTail(ARG_TYPE newElement) { return Link(new CNode(newElement), m_pTail, nullptr); }
    // Add copies of every element of pNewList (which may be this list), keeping their order.
    void AddHead(const CList* pNewList);
    void AddTail(const CList* pNewList);

    void RemoveAll();

    POSITION GetHeadPosition() const { return ToPosition(m_pHead); }
    POSITION GetTailPosition() const { return ToPosition(m_pTail); }
    TYPE& GetNext(POSITION& rPosition) { return Step(rPosition, true); }
    const TYPE& GetNext(POSITION& rPosition) const { return Step(rPosition, true); }
    TYPE& GetPrev(POSITION& rPosition) { return Step(rPosition, false); }
    const TYPE& GetPrev(POSITION& rPosition) const { return Step(rPosition, false); }

    TYPE& GetAt(POSITION position);
    const TYPE& GetAt(POSITION position) const;
    void SetAt(POSITION position, ARG_TYPE newElement);
    void RemoveAt(POSITION position);

    // Insert next to an element and return the new position; NULL inserts at the head (before)
    // or the tail (after). A foreign position inserts nothing and returns NULL.
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement);
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement);

    // The first element equal to searchValue after startAfter (from the head when NULL), or NULL.
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const;
    // The position of the element at nIndex from the head, or NULL when there is none.
    POSITION FindIndex(int nIndex) const;

private:
    struct CNode {
        explicit CNode(ARG_TYPE value) : data(value) {}
        CNode* pNext = nullptr;
        CNode* pPrev = nullptr;
        const CList* pOwner = nullptr;
        TYPE data;
    };

    static POSITION ToPosition(CNode* pNode) { return reinterpret_cast<POSITION>(pNode); }
    // The node of a position of this list, or NULL (asserting) for a NULL or foreign one.
    CNode* ToNode(POSITION position) const;
    static TYPE& Bad([[maybe_unused]] bool bAssert)
    {
        assert(!bAssert && "bad element access");
        return platform::mfc::BadElement<TYPE>();
    }
    POSITION Link(CNode* pNode, CNode* pAfter, CNode* pBefore);
    TYPE& Step(POSITION& rPosition, bool bForward) const;
    std::vector<TYPE> Snapshot() const;

    CNode* m_pHead = nullptr;
    CNode* m_pTail = nullptr;
    int m_nCount = 0;
};

template <class TYPE, class ARG_TYPE>
typename CList<TYPE, ARG_TYPE>::CNode* CList<TYPE, ARG_TYPE>::ToNode(POSITION position) const
{
    CNode* pNode = reinterpret_cast<CNode*>(position);
    const bool bOk = pNode != nullptr && pNode->pOwner == this;
    assert(bOk && "bad POSITION");
    return bOk ? pNode : nullptr;
}

// Puts pNode between pAfter and pBefore, which are neighbours (either may be NULL at an end).
template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::Link(CNode* pNode, CNode* pAfter, CNode* pBefore)
{
    pNode->pOwner = this;
    pNode->pPrev = pAfter;
    pNode->pNext = pBefore;
    (pAfter != nullptr ? pAfter->pNext : m_pHead) = pNode;
    (pBefore != nullptr ? pBefore->pPrev : m_pTail) = pNode;
    ++m_nCount;
    return ToPosition(pNode);
}

template <class TYPE, class ARG_TYPE>
TYPE& CList<TYPE, ARG_TYPE>::Step(POSITION& rPosition, bool bForward) const
{
    CNode* pNode = ToNode(rPosition);
    if (pNode == nullptr) {
        rPosition = nullptr;
        return Bad(false);
    }
    rPosition = ToPosition(bForward ? pNode->pNext : pNode->pPrev);
    return pNode->data;
}

template <class TYPE, class ARG_TYPE>
TYPE CList<TYPE, ARG_TYPE>::RemoveHead()
{
    if (m_pHead == nullptr)
        return Bad(true);
    TYPE value(m_pHead->data);
    RemoveAt(ToPosition(m_pHead));
    return value;
}

template <class TYPE, class ARG_TYPE>
TYPE CList<TYPE, ARG_TYPE>::RemoveTail()
{
    if (m_pTail == nullptr)
        return Bad(true);
    TYPE value(m_pTail->data);
    RemoveAt(ToPosition(m_pTail));
    return value;
}

template <class TYPE, class ARG_TYPE>
std::vector<TYPE> CList<TYPE, ARG_TYPE>::Snapshot() const
{
    std::vector<TYPE> values;
    values.reserve(static_cast<size_t>(m_nCount));
    for (const CNode* pNode = m_pHead; pNode != nullptr; pNode = pNode->pNext)
        values.push_back(pNode->data);
    return values;
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::AddHead(const CList* pNewList)
{
    assert(pNewList != nullptr);
    if (pNewList == nullptr)
        return;
    const std::vector<TYPE> values = pNewList->Snapshot();
    for (auto it = values.rbegin(); it != values.rend(); ++it)
        AddHead(*it);
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::AddTail(const CList* pNewList)
{
    assert(pNewList != nullptr);
    if (pNewList == nullptr)
        return;
    for (const TYPE& value : pNewList->Snapshot())
        AddTail(value);
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::RemoveAll()
{
    for (CNode* pNode = m_pHead; pNode != nullptr;) {
        CNode* pNext = pNode->pNext;
        delete pNode;
        pNode = pNext;
    }
    m_pHead = nullptr;
    m_pTail = nullptr;
    m_nCount = 0;
}

template <class TYPE, class ARG_TYPE>
TYPE& CList<TYPE, ARG_TYPE>::GetAt(POSITION position)
{
    CNode* pNode = ToNode(position);
    return pNode != nullptr ? pNode->data : Bad(false);
}

template <class TYPE, class ARG_TYPE>
const TYPE& CList<TYPE, ARG_TYPE>::GetAt(POSITION position) const
{
    const CNode* pNode = ToNode(position);
    return pNode != nullptr ? pNode->data : Bad(false);
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::SetAt(POSITION position, ARG_TYPE newElement)
{
    if (CNode* pNode = ToNode(position))
        pNode->data = newElement;
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::RemoveAt(POSITION position)
{
    CNode* pNode = ToNode(position);
    if (pNode == nullptr)
        return;
    (pNode->pPrev != nullptr ? pNode->pPrev->pNext : m_pHead) = pNode->pNext;
    (pNode->pNext != nullptr ? pNode->pNext->pPrev : m_pTail) = pNode->pPrev;
    --m_nCount;
    delete pNode;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertBefore(POSITION position, ARG_TYPE newElement)
{
    if (position == nullptr)
        return AddHead(newElement);
    CNode* pNode = ToNode(position);
    if (pNode == nullptr)
        return nullptr;
    return Link(new CNode(newElement), pNode->pPrev, pNode);
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertAfter(POSITION position, ARG_TYPE newElement)
{
    if (position == nullptr)
        return AddTail(newElement);
    CNode* pNode = ToNode(position);
    if (pNode == nullptr)
        return nullptr;
    return Link(new CNode(newElement), pNode, pNode->pNext);
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::Find(ARG_TYPE searchValue, POSITION startAfter) const
{
    CNode* pNode = m_pHead;
    if (startAfter != nullptr) {
        CNode* pStart = ToNode(startAfter);
        if (pStart == nullptr)
            return nullptr;
        pNode = pStart->pNext;
    }
    for (; pNode != nullptr; pNode = pNode->pNext) {
        if (pNode->data == searchValue)
            return ToPosition(pNode);
    }
    return nullptr;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::FindIndex(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return nullptr;
    CNode* pNode = m_pHead;
    while (nIndex-- > 0)
        pNode = pNode->pNext;
    return ToPosition(pNode);
}

// The typed lists: the same interface with the element types of the class library.
class CPtrList : public CList<void*, void*> {};
class CObList : public CList<CObject*, CObject*> {};
class CStringList : public CList<CString, const CString&> {};
