// Reading back what a frame window shows, for tests of frames and their bars: the frame as an
// image with the offset of its client area, window rectangles in the frame's client
// coordinates, and colours as the image holds them.
#pragma once

#include "mfc/AfxWin.h"

#include <QImage>

namespace testsupport {

// pWnd's window rectangle in the client coordinates of pFrame.
CRect RectInFrame(const CWnd* pFrame, const CWnd* pWnd);
// The frame as shown, after it and its children have repainted (pending messages pumped), and
// the offset of its client area in the image.
QImage CaptureFrameImage(CWnd* pFrame, CPoint* pClientOrigin);
QRgb ToQRgb(COLORREF clr);

} // namespace testsupport
