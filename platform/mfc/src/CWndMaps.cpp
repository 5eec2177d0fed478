// The window handle maps: attached objects (process-wide) and temporary wrappers (per thread),
// attaching, detaching and subclassing.
#include "HandleMap.h"
#include "WndInternal.h"

#include <memory>
#include <unordered_map>

namespace {

platform::mfc::PermanentHandleMap<CWnd>& PermanentMap()
{
    static auto* map = new platform::mfc::PermanentHandleMap<CWnd>;
    return *map;
}

// A wrapper gives its window up before it goes, so it never destroys it.
struct ReleaseWrapper {
    void operator()(CWnd* pWnd) const
    {
        pWnd->m_hWnd = nullptr;
        delete pWnd;
    }
};

using TemporaryMap = std::unordered_map<HWND, std::unique_ptr<CWnd, ReleaseWrapper>>;

TemporaryMap& ThreadTemporaryMap()
{
    thread_local TemporaryMap map;
    return map;
}

} // namespace

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    return hWnd ? PermanentMap().Find(hWnd) : nullptr;
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    if (CWnd* pWnd = FromHandlePermanent(hWnd))
        return pWnd;
    auto& slot = ThreadTemporaryMap()[hWnd];
    if (slot && slot->m_hWnd != hWnd) {
        // DestroyWindow detached the wrapper; one attached to another window since is owned
        // by whoever attached it.
        if (slot->m_hWnd == nullptr)
            slot->m_hWnd = hWnd;
        else
            static_cast<void>(slot.release());
    }
    if (!slot) {
        slot.reset(platform::mfc::NewTemporaryWrapper(hWnd));
        slot->m_hWnd = hWnd;
    }
    return slot.get();
}

void CWnd::DeleteTempMap()
{
    // Freed after the map is emptied, so a wrapper's destructor never sees a half-cleared map.
    TemporaryMap map = std::move(ThreadTemporaryMap());
    ThreadTemporaryMap().clear();
    map.clear();
}

BOOL CWnd::Attach(HWND hWndNew)
{
    if (!hWndNew || m_hWnd)
        return FALSE;
    m_hWnd = hWndNew;
    PermanentMap().Set(hWndNew, this);
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd)
        PermanentMap().Remove(hWnd, this);
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!::IsWindow(hWnd) || !Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    auto oldProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (!oldProc) {
        Detach();
        return FALSE;
    }
    // A window of the class library's own classes already runs AfxWndProc.
    if (oldProc != &AfxWndProc)
        m_pfnSuper = oldProc;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    if (!pParent)
        return FALSE;
    HWND hWndControl = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
    return hWndControl ? SubclassWindow(hWndControl) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    if (m_pfnSuper) {
        ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        m_pfnSuper = nullptr;
    }
    return Detach();
}
