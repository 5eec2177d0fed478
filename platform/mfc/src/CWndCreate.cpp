// Creating and destroying windows of CWnd objects, and the class library's window classes.
#include "WndInternal.h"

#include "mfc/CWinThread.h"

#include "win32/error.h"
#include "win32/module.h"

#include <mutex>
#include <set>
#include <string>

namespace {

// The default class of CWnd windows, registered on first use.
constexpr const WCHAR* kDefaultClassName = L"AfxWnd";

// The mutex covers RegisteredNames and the registering that goes with it. It is allocated once and
// not freed, so a call during static destruction still finds it alive.
std::mutex& ClassLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

// The names AfxRegisterWndClass made; node-based, so the returned pointers stay valid.
std::set<std::wstring>& RegisteredNames()
{
    // Not freed either: callers keep raw pointers into these strings, which have to stay readable
    // until the process ends.
    static auto* names = new std::set<std::wstring>;
    return *names;
}

bool RegisterAfxClass(LPCWSTR name, UINT style, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    WNDCLASSW wc{};
    wc.style = style;
    // With AfxWndProc as the class procedure, SubclassWindow finds it already in place and leaves
    // m_pfnSuper unset.
    wc.lpfnWndProc = &AfxWndProc;
    // The executable's module, the same one CreateEx puts into hInstance, so the class is found
    // again at creation.
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    wc.lpszClassName = name;
    // A class that already exists under this name counts as success and keeps the attributes it
    // was first registered with.
    return ::RegisterClassW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

LPCWSTR DefaultClass()
{
    // The static initializer runs once, even with several threads arriving together. Its outcome
    // is kept, so a failed registration is not tried again and later calls return null too.
    static const bool registered =
        RegisterAfxClass(kDefaultClassName, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                         ::LoadCursorW(nullptr, IDC_ARROW), nullptr, nullptr);
    return registered ? kDefaultClassName : nullptr;
}

} // namespace

// --- Class registration ---

LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    CString name;
    // The name is built from the module and all four arguments, so equal requests meet in one
    // class and a different cursor or brush gives another. A style of CS_DBLCLKS (8) puts "8" in
    // the second field.
    name.Format(L"Afx:%p:%x:%p:%p:%p", static_cast<void*>(::GetModuleHandleW(nullptr)), nClassStyle,
                static_cast<void*>(hCursor), static_cast<void*>(hbrBackground),
                static_cast<void*>(hIcon));
    // Held over both the insertion and the registration; otherwise a second thread could be handed
    // a name whose class does not exist yet.
    std::lock_guard<std::mutex> lock(ClassLock());
    auto [it, inserted] = RegisteredNames().insert(std::wstring(name));
    if (inserted && !RegisterAfxClass(it->c_str(), nClassStyle, hCursor, hbrBackground, hIcon)) {
        // The failed name is taken out again, or the next call would find it, skip the
        // registration and return a class that was not registered.
        RegisteredNames().erase(it);
        return nullptr;
    }
    // The string belongs to the set: the caller may keep the pointer but must not free it.
    return it->c_str();
}

BOOL AfxRegisterClass(WNDCLASS* lpWndClass)
{
    if (!lpWndClass)
        return FALSE;
    // A copy, so that exchanging the procedure leaves the caller's structure as it was.
    WNDCLASSW wc = *lpWndClass;
    if (wc.lpfnWndProc == &::DefWindowProcW)
        wc.lpfnWndProc = &AfxWndProc;
    return ::RegisterClassW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// --- The pending creation ---

platform::mfc::PendingCreation::PendingCreation(CWnd* pWnd, LPCWSTR className)
    : m_pWnd(pWnd), m_className(className && !IS_INTRESOURCE(className) ? className : nullptr),
      m_previous(platform::user::SetWindowCreationHook({&PendingCreation::Attach, this}))
{}

// Puts back the hook found at construction. Creations nest when a handler creates another window,
// so these objects have to end in the reverse order of their making, as locals do.
platform::mfc::PendingCreation::~PendingCreation()
{
    platform::user::SetWindowCreationHook(m_previous);
}

void platform::mfc::PendingCreation::Attach(HWND hWnd, void* context)
{
    auto* pPending = static_cast<PendingCreation*>(context);
    // The object has its window already; windows created later in the same call, such as children,
    // are passed by.
    if (!pPending->m_pWnd)
        return;
    // Without a name, because the class was given as an atom or not at all, the first window
    // created is taken.
    if (pPending->m_className) {
        WCHAR className[256] = {};
        ::GetClassNameW(hWnd, className, static_cast<int>(std::size(className)));
        if (!SameClassName(className, pPending->m_className))
            return;
    }
    // Every message from WM_GETMINMAXINFO and WM_NCCREATE on reaches the object; a class with
    // a procedure of its own gets what the object passes on.
    if (pPending->m_pWnd->SubclassWindow(hWnd))
        pPending->m_pWnd = nullptr;
}

// --- Creation ---

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // Only a window attached to this very object, still alive and created by this thread is
    // destroyed, since DestroyWindow fails on another thread's window.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this && ::IsWindow(m_hWnd) &&
        ::GetWindowThreadProcessId(m_hWnd, nullptr) == ::GetCurrentThreadId()) {
        // The derived parts are gone: the destroy messages reach CWnd's handlers only.
        ::DestroyWindow(m_hWnd);
    }
    // Still set if the window was not destroyed above. The map entry must go, or
    // FromHandlePermanent would return a deleted object.
    if (m_hWnd)
        Detach();
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    if (!pParentWnd || (dwStyle & WS_POPUP))
        return FALSE; // a child window; top-level windows use CreateEx
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID,
                    pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // The rectangle becomes a position and a size: left 10 and right 110 give a width of 100. The
    // id travels in the menu argument, which Windows reads as the control id of a WS_CHILD window.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top,
                    pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam)
{
    // An object that has a window is refused without PostNcDestroy, because it is still in use.
    if (m_hWnd)
        return FALSE;
    CREATESTRUCT cs{};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = ::GetModuleHandleW(nullptr);
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        // An object that deletes itself in PostNcDestroy is freed here too, so a caller must not
        // touch such an object after FALSE.
        PostNcDestroy();
        return FALSE;
    }

    HWND hWnd = nullptr;
    bool claimed = false;
    {
        // Takes the class from cs, since PreCreateWindow may have replaced it. The inner scope
        // limits the hook to this one creation.
        platform::mfc::PendingCreation pending(this, cs.lpszClass);
        hWnd = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName,
                                 static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx, cs.cy,
                                 cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
        // Copied to a local, and hWnd is tested before any member is read: after a failed creation
        // the object itself may be gone.
        claimed = pending.Claimed();
    }
    if (!hWnd) {
        // A window that never reached the object leaves the clean-up to us; one that did has
        // been through WM_NCDESTROY already.
        if (!claimed)
            PostNcDestroy();
        return FALSE;
    }
    if (m_hWnd != hWnd) {
        // The object could not take the window (not of the class it asked for): no window
        // without its object is left behind.
        ::DestroyWindow(hWnd);
        PostNcDestroy();
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass) {
        cs.lpszClass = DefaultClass();
        if (!cs.lpszClass)
            return FALSE;
    }
    return TRUE;
}

// SubclassWindow calls this after attaching and before it exchanges the procedure, so an override
// can use m_hWnd but messages do not yet go through AfxWndProc.
void CWnd::PreSubclassWindow() {}

// The last call an object gets for its window. NcDestroyCleanup and CreateEx do not touch the
// object afterwards, which is what lets an override delete it.
void CWnd::PostNcDestroy() {}

void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType)
{
    // The frame is computed from the window's present styles, without room for a menu bar. With
    // adjustBorder the sunken client edge is left out.
    DWORD dwExStyle = GetExStyle();
    if (nAdjustType == adjustBorder)
        dwExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, dwExStyle);
}

// --- Destruction ---

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    HWND hWnd = m_hWnd;
    // Asked before the window goes, because the object may be deleted during the call below and
    // its members are then out of reach.
    const bool permanent = FromHandlePermanent(hWnd) == this;
    BOOL bResult = ::DestroyWindow(hWnd);
    // An attached object was detached at WM_NCDESTROY and may be gone (PostNcDestroy).
    if (!permanent)
        Detach();
    return bResult;
}

void CWnd::OnNcDestroy()
{
    if (CWinThread* pThread = AfxGetThread()) {
        // Losing the main window ends the thread's message loop. Both thread pointers are cleared
        // before the clean-up, which may delete this object.
        if (pThread->m_pMainWnd == this) {
            pThread->m_pMainWnd = nullptr;
            ::PostQuitMessage(0);
        }
        if (pThread->m_pActiveWnd == this)
            pThread->m_pActiveWnd = nullptr;
    }
    // Has to run while m_hWnd and m_pfnSuper are still set, so that the window's former procedure
    // sees its last message.
    Default();
    NcDestroyCleanup();
}

void CWnd::NcDestroyCleanup()
{
    HWND hWnd = m_hWnd;
    // The former procedure is put back only while AfxWndProc is the current one. If someone has
    // subclassed the window on top, writing here would cut that procedure out.
    if (m_pfnSuper &&
        reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hWnd, GWLP_WNDPROC)) == &AfxWndProc)
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    // Detached first, so PostNcDestroy runs with m_hWnd null and a destructor it triggers finds no
    // window to destroy.
    Detach();
    PostNcDestroy();
}
