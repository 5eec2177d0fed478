// CCrossLineList: the user crosslines of a camera object (CCameraDevice::m_crossLines).
//
// The entries are allocated one by one and owned here, so a pointer from At stays valid while
// the list grows; the list never shrinks. Every change publishes an immutable copy of the whole
// list, which readers on the backends' threads take with Snapshot instead of touching the
// entries.
// Thread context: Grow, Set, Count and At are bound to the user-interface thread; Snapshot is
// thread-safe.
#pragma once

#include "CameraTypes.h"

#include "win32/types.h"

#include <memory>
#include <mutex>
#include <vector>

class CCrossLineList {
public:
    CCrossLineList();
    ~CCrossLineList();
    CCrossLineList(const CCrossLineList&) = delete;
    CCrossLineList& operator=(const CCrossLineList&) = delete;

    // Appends zero-filled entries until the list holds nCount (at most kMaxCrossLines); never
    // shrinks.
    void Grow(int nCount);
    // FALSE when nIndex is outside the list.
    BOOL Set(int nIndex, const CrossLineInfo& line);
    int Count() const { return static_cast<int>(m_lines.size()); }
    // The entry, or null outside the list. Read it on the user-interface thread only.
    CrossLineInfo* At(int nIndex);
    // The list as it was after the last change; never null, never changed afterwards.
    std::shared_ptr<const std::vector<CrossLineInfo>> Snapshot() const;

private:
    void Publish();

    std::vector<std::unique_ptr<CrossLineInfo>> m_lines;
    // Guards m_published only, and is held only to copy or replace that pointer.
    mutable std::mutex m_publishLock;
    std::shared_ptr<const std::vector<CrossLineInfo>> m_published;
};
