// Capturing frame windows for tests.
#include "testsupport/FrameCapture.h"

#include "testsupport/MessagePump.h"
#include "user/WindowImage.h"

namespace testsupport {

// Takes a picture of a frame window and gives positions to look up in it. RectInFrame answers in
// the frame's client coordinates; the origin from CaptureFrameImage is the client area's offset
// from the window's corner.
CRect RectInFrame(const CWnd* pFrame, const CWnd* pWnd)
{
    CRect rect;
    pWnd->GetWindowRect(&rect);
    pFrame->ScreenToClient(&rect);
    return rect;
}

QImage CaptureFrameImage(CWnd* pFrame, CPoint* pClientOrigin)
{
    pFrame->RedrawWindow(nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Handles paint messages still queued before the picture is taken.
    PumpPendingMessages();
    CRect rectWindow;
    pFrame->GetWindowRect(&rectWindow);
    CPoint ptClient(0, 0);
    pFrame->ClientToScreen(&ptClient);
    *pClientOrigin = ptClient - rectWindow.TopLeft();
    return platform::user::CaptureWindowImage(pFrame->m_hWnd);
}

QRgb ToQRgb(COLORREF clr)
{
    return qRgb(GetRValue(clr), GetGValue(clr), GetBValue(clr));
}

} // namespace testsupport
