// The DCs of a window: CPaintDC (BeginPaint/EndPaint, for WM_PAINT), CClientDC (GetDC of the
// client area) and CWindowDC (GetWindowDC of the whole window), each released when the object
// goes.
//
// The constructors take the window's HWND. The window classes add the class library's
// CWnd* forms as delegating constructors, CClientDC(CWnd* pWnd) : CClientDC(pWnd ?
// pWnd->GetSafeHwnd() : nullptr), beside the HWND ones below. A DC that the window does not
// give (for instance BeginPaint on a window of another thread) throws CResourceException, as
// the class library's constructors do.
//
// Threading: bound to the constructing thread; the window's DC rules are those of
// win32/paint.h.
#pragma once

#include "mfc/CDC.h"

#include "win32/paint.h"

class CWnd;

class CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)
public:
    explicit CClientDC(HWND hWnd);
    explicit CClientDC(CWnd* pWnd);
    // Releases the DC to the window.
    ~CClientDC() override;

protected:
    HWND m_hWnd = nullptr;
};

class CWindowDC : public CDC {
    DECLARE_DYNAMIC(CWindowDC)
public:
    explicit CWindowDC(HWND hWnd);
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd = nullptr;
};

class CPaintDC : public CDC {
    DECLARE_DYNAMIC(CPaintDC)
public:
    explicit CPaintDC(HWND hWnd);
    explicit CPaintDC(CWnd* pWnd);
    // Ends the paint.
    ~CPaintDC() override;

    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd = nullptr;
};
