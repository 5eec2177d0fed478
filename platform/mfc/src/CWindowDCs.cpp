// CPaintDC, CClientDC and CWindowDC over the window layer's paint and DC calls.
#include "mfc/CWindowDCs.h"

#include "mfc/CResourceException.h"

// Ties a window's device context to the lifetime of a C++ object: the constructor obtains and
// attaches it or throws a resource exception, and the destructor detaches it before giving it
// back.
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)

CClientDC::CClientDC(HWND hWnd) : m_hWnd(hWnd)
{
    if (!Attach(::GetDC(m_hWnd))) {
        AfxThrowResourceException();
    }
}

CClientDC::~CClientDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(HWND hWnd) : m_hWnd(hWnd)
{
    if (!Attach(::GetWindowDC(m_hWnd))) {
        AfxThrowResourceException();
    }
}

CWindowDC::~CWindowDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}

CPaintDC::CPaintDC(HWND hWnd) : m_hWnd(hWnd)
{
    if (!Attach(::BeginPaint(m_hWnd, &m_ps))) {
        AfxThrowResourceException();
    }
}

CPaintDC::~CPaintDC()
{
    // Detached first, so the base class no longer holds the context that EndPaint releases.
    Detach();
    ::EndPaint(m_hWnd, &m_ps);
}
