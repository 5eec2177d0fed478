// CImageCanvas: the keys the view forwards, the Ctrl pre-translation and the confirmation of
// a pending calibration line.
#include "canvas/CImageCanvas.h"

#include "CanvasInternal.h"
#include "LumivueMessages.h"

#include "cximage/CxImage.h"
#include "win32/input.h"

#include <cmath>

namespace {

bool ReplaysPress(int nTool)
{
    return nTool == CL_CURVE || nTool == CL_POLYGON || nTool == CL_PSTOLINE;
}

bool IsMovementKey(UINT nChar)
{
    switch (nChar) {
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case 'A':
    case 'D':
    case 'S':
    case 'W':
        return true;
    default:
        return false;
    }
}

} // namespace

// A key press that already ran from the pre-translation is not run again by the dispatch of
// the same message.
BOOL CImageCanvas::PreTranslateKey(const MSG* pMsg)
{
    pretranslatedKey = 0;
    if (!pMsg || pMsg->message != WM_KEYDOWN)
        return FALSE;
    if ((::GetKeyState(VK_CONTROL) & 0x8000) == 0) {
        ctrlDown = FALSE;
        return FALSE;
    }
    ctrlDown = TRUE;
    const auto nChar = static_cast<UINT>(pMsg->wParam);
    OnKeyDown(nChar);
    pretranslatedKey = nChar;
    return TRUE;
}

void CImageCanvas::OnKeyDown(UINT nChar)
{
    if (pretranslatedKey != 0 && pretranslatedKey == nChar) {
        pretranslatedKey = 0;
        return;
    }
    switch (nChar) {
    case VK_RETURN:
        if (ReplaysPress(tool))
            OnLButtonDown(static_cast<UINT>(downFlags), downX, downY);
        break;
    case VK_SHIFT:
        if (tool == CL_LINE)
            snapToAxis = TRUE;
        break;
    case VK_CONTROL:
        if (!calibrationPending)
            singleSelect = FALSE;
        break;
    case VK_ESCAPE:
        if (hasFloating)
            DropFloatingSelection(TRUE);
        if (!selection.IsEmpty())
            DeselectAll();
        step = 0;
        Redraw(FALSE);
        break;
    case VK_SPACE:
        ConfirmCalibrationLine();
        break;
    case VK_DELETE:
        DeleteSelected();
        Redraw(FALSE);
        break;
    case 'C':
    case 'V':
    case 'X':
        HandleRegionKey(nChar);
        break;
    case 'E':
    case 'Q':
        if (selection.GetCount() == 1) {
            static_cast<CCLObject*>(selection.GetHead())->NextHandle(nChar == 'Q');
            Redraw(FALSE);
        }
        break;
    default:
        if (nChar == 'A' && HandleRegionKey(nChar))
            break;
        if (IsMovementKey(nChar))
            MoveKey(nChar);
        break;
    }
}

// Arrows move a grabbed handle of a single selected object (or the whole of several);
// A, D, S and W always move the whole selection.
void CImageCanvas::MoveKey(UINT nChar)
{
    keyMoving = TRUE;
    const bool bArrow = nChar >= VK_LEFT && nChar <= VK_DOWN;
    if (bArrow && selection.GetCount() <= 1) {
        const int dx = nChar == VK_LEFT ? -1 : nChar == VK_RIGHT ? 1 : 0;
        const int dy = nChar == VK_UP ? -1 : nChar == VK_DOWN ? 1 : 0;
        MoveSelected(dx, dy);
        return;
    }
    switch (nChar) {
    case VK_LEFT:
    case 'A':
        MoveSelection(1, 0, 0, 0, FALSE, FALSE);
        break;
    case VK_UP:
    case 'W':
        MoveSelection(0, 1, 0, 0, FALSE, FALSE);
        break;
    case VK_RIGHT:
    case 'D':
        MoveSelection(0, 0, 1, 0, FALSE, FALSE);
        break;
    default:
        MoveSelection(0, 0, 0, 1, FALSE, FALSE);
        break;
    }
}

// Ctrl+A, C, V and X in region mode; false when the key is not taken.
BOOL CImageCanvas::HandleRegionKey(UINT nChar)
{
    if (!regionMode || !ctrlDown)
        return FALSE;
    switch (nChar) {
    case 'A':
        FloatWholePicture();
        break;
    case 'C':
        Copy();
        break;
    case 'V':
        Paste();
        break;
    case 'X':
        Cut();
        break;
    default:
        return FALSE;
    }
    return TRUE;
}

void CImageCanvas::OnKeyUp(UINT nChar)
{
    switch (nChar) {
    case VK_RETURN:
        if (ReplaysPress(tool))
            OnLButtonUp(static_cast<UINT>(downFlags), downX, downY);
        return;
    case VK_SHIFT:
        snapToAxis = FALSE;
        return;
    case VK_CONTROL:
        singleSelect = TRUE;
        return;
    default:
        break;
    }
    if (!IsMovementKey(nChar))
        return;
    MoveSelection(0, 0, 0, 0, TRUE, FALSE);
    keyMoving = FALSE;
    Redraw(FALSE);
}

// The dialog gets the line's length in picture pixels, measured from its ends, so that the
// zoom at which it was drawn does not matter.
void CImageCanvas::ConfirmCalibrationLine()
{
    if (!window || !calibrationPending)
        return;
    canvas::ICanvasDialogs* pDialogs = canvas::GetCanvasDialogs();
    if (!pDialogs)
        return;
    const double dx =
        static_cast<double>(calibrationTool.m_ptSecond.x) - calibrationTool.m_ptFirst.x;
    const double dy =
        static_cast<double>(calibrationTool.m_ptSecond.y) - calibrationTool.m_ptFirst.y;
    const auto fLength = static_cast<float>(std::sqrt(dx * dx + dy * dy));
    const std::pair<int, int> size = GetImageSize();
    float fUnitsPerPixel = 0.0f;
    CString strUnit;
    if (!pDialogs->AskCalibration(fLength, SIZE{size.first, size.second}, &fUnitsPerPixel,
                                  &strUnit))
        return;
    SetCalibration(fUnitsPerPixel, strUnit);
    calibrationValue = fUnitsPerPixel;
    calibrationUnit = strUnit;
    DeselectAll();
    ::SendMessageW(window, WM_CALIBRATIONCHANGED, 0, 0);
}
