// CImageCanvas: the mouse messages the view forwards, the selection rectangle and the
// right-button menu.
#include "canvas/CImageCanvas.h"

#include "CanvasInternal.h"
#include "MeasureStrings.h"

#include "mfc/CWinThread.h"
#include "mfc/CWindowDCs.h"
#include "mfc/CWnd.h"
#include "win32/input.h"
#include "win32/menu.h"

namespace {

// Commands and string-table ids of the right-button menu.
struct MenuEntry {
    UINT nString;
    UINT nCommand;
};
constexpr MenuEntry kEndDrawing = {47071, 32833};    // 取消绘图状态
constexpr MenuEntry kSelectObjects = {47063, 32783}; // 选择图元
constexpr MenuEntry kDeselect = {47064, 32787};      // 取消
constexpr MenuEntry kDelete = {47065, 32790};        // 删除
constexpr MenuEntry kPastePicture = {45007, 32826};  // 图片粘贴
constexpr MenuEntry kFileInfo = {47062, 37015};      // 文件信息
constexpr MenuEntry kLiveMeasure = {47096, 32841};   // 动态测量

// The text is looked up by its string id each time an entry is appended, so the menu tables hold
// ids only.
void AppendEntry(HMENU hMenu, const MenuEntry& entry)
{
    const CString strText = measure::LoadMeasureString(entry.nString);
    ::AppendMenuW(hMenu, MF_STRING, entry.nCommand, strText);
}

} // namespace

// The first mode to claim the press ends the handler: an active drawing tool, then an object under
// the cursor, then counting. Only a press that none of them takes starts a selection rectangle.
void CImageCanvas::OnLButtonDown(UINT nFlags, int x, int y)
{
    downX = x;
    downY = y;
    downFlags = static_cast<int>(nFlags);
    TrackMousePoint(x, y);
    SetButtonDownPoint(x, y);
    if (!window)
        return;
    ::SetCapture(window);
    if (drawing) {
        TrackTool(FALSE);
        return;
    }
    // A hit may also start a drag inside HitTestObjects; a miss goes on to the rectangle, so
    // dragging from empty ground selects by area.
    if (selecting && HitTestObjects(TRUE))
        return;
    if (countMode != CEM_NONE) {
        CountButtonDown();
        return;
    }
    bandRect.SetRect(mouseX, mouseY, mouseX, mouseY);
    rubberBand = TRUE;
    DrawRubberBand();
}

void CImageCanvas::OnMouseMove(UINT /*nFlags*/, int x, int y)
{
    TrackMousePoint(x, y);
    if (!window)
        return;
    if (countMode != CEM_NONE) {
        CountMouseMove();
        return;
    }
    if (drawing)
        TrackTool(TRUE);
    if (rubberBand) {
        // DrawFocusRect inverts pixels, so drawing the old rectangle a second time erases it. This
        // has to happen before the corner moves.
        DrawRubberBand();
        bandRect.right = mouseX;
        bandRect.bottom = mouseY;
        DrawRubberBand();
        if (selecting)
            return;
    }
    if (!selecting)
        return;
    if (!dragging) {
        // A hit in the object list already redraws in HitListedObject; a miss redraws here.
        if (!HitTestObjects(FALSE))
            Redraw(FALSE);
        return;
    }
    DragSelected(FALSE);
}

void CImageCanvas::OnLButtonUp(UINT /*nFlags*/, int x, int y)
{
    TrackMousePoint(x, y);
    if (!window)
        return;
    // Between the steps of an unfinished drawing the capture stays, so the tool still gets mouse
    // moves from outside the window.
    if (!(step != 0 && drawing))
        ::ReleaseCapture();
    if (countMode != CEM_NONE) {
        CountButtonUp();
        return;
    }
    DropFloatingSelection(TRUE);
    if (rubberBand) {
        // Erasing comes before the flag is cleared, because DrawRubberBand does nothing without
        // it.
        DrawRubberBand();
        rubberBand = FALSE;
        bandRect.right = mouseX;
        bandRect.bottom = mouseY;
    }
    if (regionMode) {
        // A drag up or to the left gives negative sizes: from x 50 to x 20 the width is -30, and
        // 30 after normalizing.
        bandRect.NormalizeRect();
        if (bandRect.Width() > 1 && bandRect.Height() > 1)
            FloatRegion();
    } else if (selecting) {
        // DragSelected returns at once when dragging is off, so the finished move must be recorded
        // before the flag is reset.
        DragSelected(TRUE);
        dragging = FALSE;
        bandRect.NormalizeRect();
        if (bandRect.Width() >= 1 && bandRect.Height() >= 1)
            SelectInRect(bandRect);
    }
    // Releasing an object drag also reaches the rectangle test above; an empty rectangle keeps an
    // old one from selecting again.
    bandRect.SetRectEmpty();
}

void CImageCanvas::OnLButtonDblClk(UINT /*nFlags*/, int x, int y)
{
    TrackMousePoint(x, y);
    if ((tool == CL_CURVE && drawing) || tool == CL_POLYGON)
        TrackTool(FALSE);
}

void CImageCanvas::DrawRubberBand()
{
    if (!window || !rubberBand)
        return;
    // The rectangle is kept in scrolled coordinates: with no margin and a scroll of 120, x 300 is
    // drawn at client x 180.
    CRect rect = bandRect;
    rect.OffsetRect(centerX - scrollX, centerY - scrollY);
    rect.NormalizeRect();
    if (rect.Width() < 1 || rect.Height() < 1)
        return;
    CClientDC dc(window);
    dc.DrawFocusRect(&rect);
}

void CImageCanvas::ShowContextMenu(UINT /*nFlags*/, int /*x*/, int /*y*/)
{
    RunContextMenu(FALSE);
}

void CImageCanvas::RunContextMenu(BOOL bLiveTail)
{
    if (!window)
        return;
    ::ReleaseCapture();
    if (rubberBand) {
        DrawRubberBand();
        rubberBand = FALSE;
        bandRect.SetRectEmpty();
    }
    // While a drawing has steps pending, the right button only cancels them; the menu opens on the
    // next click.
    if (step != 0) {
        step = 0;
        Redraw(FALSE);
        return;
    }
    HMENU hMenu = ::CreatePopupMenu();
    if (drawing)
        AppendEntry(hMenu, kEndDrawing);
    AppendEntry(hMenu, kSelectObjects);
    if (!selection.IsEmpty()) {
        AppendEntry(hMenu, kDeselect);
        AppendEntry(hMenu, kDelete);
    }
    if (regionMode)
        AppendEntry(hMenu, kPastePicture);
    if (bLiveTail) {
        AppendEntry(hMenu, kLiveMeasure);
    } else if (!fromMeasurementFile) {
        ::AppendMenuW(hMenu, MF_SEPARATOR, 0, nullptr);
        AppendEntry(hMenu, kFileInfo);
    }
    POINT pt{};
    ::GetCursorPos(&pt);
    // The chosen command is sent to the owner window, so the main window is preferred and the
    // canvas window is the fallback.
    CWnd* pMain = AfxGetMainWnd();
    HWND hOwner = pMain && pMain->GetSafeHwnd() ? pMain->GetSafeHwnd() : window;
    ::TrackPopupMenu(hMenu, TPM_RIGHTBUTTON, pt.x, pt.y, 0, hOwner, nullptr);
    ::DestroyMenu(hMenu);
}
