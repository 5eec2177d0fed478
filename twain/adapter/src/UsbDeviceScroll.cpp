// CUSBDevice: scrolling of the preview window. The scroll position of a direction is the
// working copy's offset past the settings' offset, so it lasts from one message to the next;
// its end is the frame's size less the size given to StartPreview. A move changes the
// position and the display offset the library draws the picture at, never the camera's
// settings.
#include "CUSBDevice.h"

#include "win32/controls.h"
#include "win32/message.h"

namespace pixtwain {
namespace {

constexpr int kPage = 100;
// A page up moves from 100 on, a page left only from 101 on.
constexpr int kPageUpFloor = 99;
constexpr int kPageLeftFloor = 100;

} // namespace

CUSBDevice::ScrollAxis CUSBDevice::Axis(bool horizontal)
{
    if (horizontal) {
        return {SB_HORZ, &m_WorkCapInfo.HOff, m_CapInfo.HOff,
                static_cast<int>(m_CapInfo.Width) - m_nPreviewWidth, &m_nDisplayX};
    }
    return {SB_VERT, &m_WorkCapInfo.VOff, m_CapInfo.VOff,
            static_cast<int>(m_CapInfo.Height) - m_nPreviewHeight, &m_nDisplayY};
}

int CUSBDevice::OnScroll(HWND window, UINT message, WPARAM wParam, LPARAM /*lParam*/,
                         int /*viewHeight*/, int /*viewWidth*/)
{
    m_hScrollWnd = window;
    if (message != WM_HSCROLL && message != WM_VSCROLL) {
        return 1;
    }
    const bool horizontal = message == WM_HSCROLL;
    ScrollAxis axis = Axis(horizontal);
    return Scroll(axis, LOWORD(wParam), HIWORD(wParam), !horizontal);
}

void CUSBDevice::MoveTo(ScrollAxis& axis, int position, int display)
{
    *axis.workOffset = static_cast<DWORD>(static_cast<int>(axis.settingsOffset) + position);
    *axis.display = display;
    Library().QM_SetScrollOffset(m_hCamera, m_nDisplayX, m_nDisplayY);
}

int CUSBDevice::Scroll(ScrollAxis& axis, int code, int thumb, bool vertical)
{
    const int position = static_cast<int>(*axis.workOffset) - static_cast<int>(axis.settingsOffset);
    const int display = *axis.display;
    int moved = position;
    switch (code) {
    case SB_LINELEFT: // SB_LINEUP
        if (position <= 0) {
            return 0;
        }
        moved = position - 1;
        MoveTo(axis, moved, display - 1);
        break;
    case SB_LINERIGHT: // SB_LINEDOWN
        if (position >= axis.end) {
            return 0;
        }
        moved = position + 1;
        MoveTo(axis, moved, display + 1);
        break;
    case SB_PAGELEFT: // SB_PAGEUP
        if (position <= (vertical ? kPageUpFloor : kPageLeftFloor)) {
            MoveTo(axis, 0, 0);
            return 0;
        }
        moved = position - kPage;
        MoveTo(axis, moved, display - kPage);
        break;
    case SB_PAGERIGHT: // SB_PAGEDOWN
        if (position >= axis.end - kPage) {
            MoveTo(axis, axis.end, axis.end);
            return 0;
        }
        moved = position + kPage;
        MoveTo(axis, moved, display + kPage);
        break;
    case SB_THUMBPOSITION:
        moved = thumb;
        MoveTo(axis, thumb, thumb);
        break;
    default:
        return 1;
    }
    SetScrollPos(m_hScrollWnd, axis.bar, moved, TRUE);
    return 1;
}

} // namespace pixtwain
