// The host windows of the camera tests.
#include "CameraTestHost.h"

#include "LumivueMessages.h"

#include "user/Application.h"

namespace cameratest {

// Notes the two messages and still passes them on, so the frame handles them as usual. A
// resolution is stored as the pair (wParam, lParam).
BOOL CRecordingFrame::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_SNAPSHOTSAVED)
        snapshots.emplace_back(reinterpret_cast<LPCWSTR>(wParam));
    if (message == WM_RESOLUTIONCHANGED)
        resolutions.emplace_back(static_cast<int>(wParam), static_cast<int>(lParam));
    return CFrameWnd::OnWndMsg(message, wParam, lParam, pResult);
}

bool CameraTestHost::Create()
{
    platform::user::EnsureApplication();
    frame = new CRecordingFrame;
    if (!frame->Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 820, 640)))
        return false;
    // The destructor works from this handle, because the frame object deletes itself with its
    // window and the pointer may then be stale.
    m_hFrame = frame->m_hWnd;
    view = new CVideoView;
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), frame,
                      AFX_IDW_PANE_FIRST))
        return false;
    frame->SetActiveView(view, FALSE);
    m_pSavedMain = AfxGetThread()->m_pMainWnd;
    AfxGetThread()->m_pMainWnd = frame;
    m_bInstalled = true;
    return true;
}

// Puts the saved main window back only if Create got as far as replacing it, and does so before
// the frame goes.
CameraTestHost::~CameraTestHost()
{
    if (CWinThread* pThread = AfxGetThread(); pThread != nullptr && m_bInstalled)
        pThread->m_pMainWnd = m_pSavedMain;
    if (m_hFrame && ::IsWindow(m_hFrame))
        ::DestroyWindow(m_hFrame);
}

} // namespace cameratest
