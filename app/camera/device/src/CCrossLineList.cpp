// The crossline list and the copy of it that the backends' threads read.
#include "CCrossLineList.h"

#include <algorithm>

// Keeps the editable crosslines and an unchanging copy for reader threads. Grow and Set change the
// entries and then call Publish, which replaces the whole copy; Snapshot hands out the current
// one. The lock guards only the published pointer, so the entries themselves belong to one thread.
CCrossLineList::CCrossLineList() : m_published(std::make_shared<std::vector<CrossLineInfo>>()) {}

CCrossLineList::~CCrossLineList() = default;

// Zero, negative and smaller counts change nothing.
void CCrossLineList::Grow(int nCount)
{
    const int nTarget = std::min(nCount, kMaxCrossLines);
    if (nTarget <= Count())
        return;
    // Entries are allocated singly, so pointers from At stay valid when the vector moves its
    // storage.
    while (Count() < nTarget)
        m_lines.push_back(std::make_unique<CrossLineInfo>(CrossLineInfo{}));
    Publish();
}

BOOL CCrossLineList::Set(int nIndex, const CrossLineInfo& line)
{
    CrossLineInfo* pEntry = At(nIndex);
    if (pEntry == nullptr)
        return FALSE;
    *pEntry = line;
    Publish();
    return TRUE;
}

CrossLineInfo* CCrossLineList::At(int nIndex)
{
    if (nIndex < 0 || nIndex >= Count())
        return nullptr;
    return m_lines[static_cast<size_t>(nIndex)].get();
}

// The shared pointer keeps this copy alive while it is read, even after a newer one is published.
std::shared_ptr<const std::vector<CrossLineInfo>> CCrossLineList::Snapshot() const
{
    std::lock_guard<std::mutex> lock(m_publishLock);
    return m_published;
}

void CCrossLineList::Publish()
{
    auto copy = std::make_shared<std::vector<CrossLineInfo>>();
    copy->reserve(m_lines.size());
    for (const auto& pLine : m_lines)
        copy->push_back(*pLine);
    // Declared before the lock, so after the swap the old list is released once the mutex is free
    // again.
    std::shared_ptr<const std::vector<CrossLineInfo>> published = std::move(copy);
    std::lock_guard<std::mutex> lock(m_publishLock);
    m_published.swap(published);
}
