// CImageCanvas: cell counting through the picture's counting engine: the counting commands,
// the dialogs they open and the counting edit modes of the mouse.
#include "canvas/CImageCanvas.h"

#include "CountDialogs.h"
#include "core/Paths.h"
#include "cximage/CxImage.h"
#include "mfc/CWaitCursor.h"
#include "mfc/CWindowDCs.h"
#include "tallykit/CIMGCount.h"
#include "win32/dialog.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// A new empty file of a unique name in the private per-user folder, for the segmentation the
// manual count may have to restore; empty when none can be made.
std::wstring UniqueEdgeFile()
{
    const std::wstring folder = platform::core::UserRuntimeFolder();
    if (folder.empty())
        return {};
    std::string name = std::filesystem::path(folder + L"~tEdge-XXXXXX.bmp").string();
    // The 4 is the length of ".bmp", so only the X characters before it are replaced. The call
    // also creates the file, which reserves the name; the descriptor itself is not needed.
    const int fd = ::mkstemps(name.data(), 4);
    if (fd < 0)
        return {};
    ::close(fd);
    return std::filesystem::path(name).wstring();
}

} // namespace

// Turns zoomed picture coordinates into a picture pixel whose row counts from the bottom, as the
// engine expects. With a height of 100 and zoom 2, the point (10, 7) becomes column 5 and row 100
// - 1 - 3 = 96. A zoom of 0 or less is taken as 1 to avoid the division by zero.
POINT CImageCanvas::CountPoint(int x, int y) const
{
    const int height = picture ? static_cast<int>(picture->GetHeight()) : 0;
    const float z = zoom > 0.0f ? zoom : 1.0f;
    const auto column = static_cast<LONG>(static_cast<float>(x) / z);
    const auto row = static_cast<LONG>(height - 1 - std::floor(static_cast<float>(y) / z));
    return POINT{column, row};
}

void CImageCanvas::PaintCountMarks()
{
    // The engine is given the picture's own pixels, so callers run this before the redraw or
    // history step that is to show the marks.
    if (counter && picture)
        counter->DrawMarkInSrcIMGAfterEdge(picture->GetBits(0), showOutline != FALSE);
}

void CImageCanvas::AutoCount()
{
    if (!counter)
        return;
    counter->creatEdgeImg(0, 0, 1);
    PaintCountMarks();
    PushHistory(HSK_AUTOCOUNT);
    Redraw(TRUE);
}

void CImageCanvas::CountFromPoint(int x, int y)
{
    // A result of 0 ends the command here, with no repaint and no history step.
    if (!counter || counter->creatEdgeImgByPoint(CountPoint(x, y)) == 0)
        return;
    PaintCountMarks();
    PushHistory(HSK_POINTCOUNT);
    Redraw(TRUE);
}

// The dialog paints every window it tries into the picture; Cancel puts the picture back from
// the copy and the segmentation back from the file saved before.
void CImageCanvas::ManualCount()
{
    if (!counter || !picture)
        return;
    auto copy = std::make_unique<CxImage>();
    copy->Copy(*picture);
    const std::wstring path = UniqueEdgeFile();
    // The empty path is tested first, so the engine is not asked to save without a name. If the
    // save fails, the file already created under that name is removed again.
    if (path.empty() || !counter->saveEdgeImg(path.c_str(), 0)) {
        if (!path.empty())
            std::filesystem::remove(path);
        return; // nothing to restore a cancelled window from
    }
    const INT_PTR result =
        countdialogs::RunManualThreshold(counter, picture, copy.get(), [this] { Redraw(TRUE); });
    if (result == IDOK) {
        PushHistory(HSK_MANUALCOUNT);
    } else {
        // Every result other than IDOK comes here. The segmentation is loaded before the marks are
        // painted, so that they follow the restored state; no history step is recorded.
        counter->loadEdgeImg(path.c_str());
        PaintCountMarks();
        Redraw(TRUE);
    }
    std::error_code ignored;
    // The overload with an error code does not throw if the file cannot be removed.
    std::filesystem::remove(path, ignored);
}

void CImageCanvas::SetCountColor(COLORREF crColor)
{
    if (!counter)
        return;
    markColor = crColor;
    counter->setMarkColor(crColor);
    PaintCountMarks();
    Redraw(TRUE);
}

void CImageCanvas::ShowCountOutline(BOOL bOutline)
{
    if (!counter)
        return;
    showOutline = bOutline;
    PaintCountMarks();
    Redraw(TRUE);
}

// The engine's source rows are packed; the picture's are padded to 4 bytes: row by row.
void CImageCanvas::FillCountHoles()
{
    if (!counter || !picture)
        return;
    CWaitCursor wait;
    int width = 0;
    int height = 0;
    counter->GetImgSize(width, height);
    const BYTE* source = counter->getSrcImgBits();
    // The copy needs equal dimensions and 24-bit pixels, otherwise it would run past a row or read
    // the wrong layout. When the test fails, the copy is skipped and the filling works on the
    // picture as it stands.
    if (source && width == static_cast<int>(picture->GetWidth()) &&
        height == static_cast<int>(picture->GetHeight()) && picture->GetBpp() == 24) {
        // At a width of 5 a packed row has 15 bytes and a padded one 16, so one block copy would
        // shift each row by another byte.
        const size_t packed = static_cast<size_t>(width) * 3;
        for (int row = 0; row < height; ++row)
            std::copy_n(source + packed * static_cast<size_t>(row), packed,
                        picture->GetBits(static_cast<DWORD>(row)));
    }
    counter->FillOutLine(picture->GetBits(0), showOutline != FALSE);
    PushHistory(HSK_FILLHOLES);
    Redraw(TRUE);
}

void CImageCanvas::PaintCountPixels(int x, int y)
{
    if (!counter || !picture)
        return;
    // A result of 0 leaves countDirty as it was, so a stroke that changes nothing records no step.
    if (counter->ErasureOrCreatObjByPix(picture->GetBits(0), CountPoint(x, y), penSize,
                                        eraser != FALSE) == 0)
        return;
    Redraw(TRUE);
    // The flag puts off the result list and the history step until CommitCountEdit, so a whole
    // stroke becomes one step instead of one per mouse move.
    countDirty = TRUE;
}

void CImageCanvas::CommitCountEdit()
{
    if (!counter)
        return;
    if (countDirty) {
        // The result list is brought up to date before the step is recorded.
        counter->RefCountsResultList();
        PushHistory(eraser ? HSK_ERASER : HSK_CELLPEN);
    }
    countDirty = FALSE;
}

void CImageCanvas::DeleteCountObjectAt(int x, int y)
{
    if (!counter || !picture)
        return;
    counter->erasureObjByPoint(picture->GetBits(0), CountPoint(x, y), showOutline != FALSE);
    Redraw(TRUE);
    PushHistory(HSK_DELETECELL);
}

void CImageCanvas::SplitCountObjects(int x0, int y0, int x1, int y1)
{
    if (!counter)
        return;
    counter->cutObjByLine(CountPoint(x0, y0), CountPoint(x1, y1), 2, 1);
    PaintCountMarks();
    Redraw(TRUE);
    PushHistory(HSK_SPLITCELL);
}

void CImageCanvas::DrawSplitLine(int nWidth)
{
    if (!counter || !window)
        return;
    CClientDC dc(window);
    CPen pen(PS_DASH, nWidth, drawColor);
    CPen* pOld = dc.SelectObject(&pen);
    // R2_NOT inverts the pixels, so drawing a line a second time removes it. The first line below
    // takes away the one to the last position, the second draws the one to the mouse; the width
    // must therefore stay the same between calls.
    const int oldMode = dc.SetROP2(R2_NOT);
    // Shifts picture positions to window positions: with centerX 20 and scrollX 30, a press at 50
    // is drawn at 40.
    const int dx = centerX - scrollX;
    const int dy = centerY - scrollY;
    dc.MoveTo(pressX + dx, pressY + dy);
    dc.LineTo(lastX + dx, lastY + dy);
    dc.MoveTo(pressX + dx, pressY + dy);
    dc.LineTo(mouseX + dx, mouseY + dy);
    dc.SetROP2(oldMode);
    // The pen must be out of the DC before it is destroyed at the end of the method.
    dc.SelectObject(pOld);
}

// The region arrives with rows from the top; the engine counts rows from the bottom.
void CImageCanvas::SetCountRegion()
{
    if (!counter)
        return;
    countdialogs::RegionChoice choice;
    if (countdialogs::RunCountRegion(counter, &choice) != IDOK)
        return;
    if (choice.mode == 0) {
        counter->releaseSelRect();
    } else {
        int width = 0;
        int height = 0;
        counter->GetImgSize(width, height);
        // In a picture 100 high, a region at y 10 with height 20 starts at row 100 - 10 - 20 = 70
        // from the bottom.
        counter->setSelRect(POINT{choice.x, height - choice.y - choice.height}, choice.width,
                            choice.height);
    }
    PaintCountMarks();
    Redraw(TRUE);
    PushHistory(HSK_COUNTREGION);
}

void CImageCanvas::ShowCountResults()
{
    if (!counter)
        return;
    const std::pair<int, int> size = GetImageSize();
    countdialogs::RunCountResults(size.first, size.second, counter, scale, precision, unit);
}

void CImageCanvas::SetCountMode(int nMode, int nPenSize, BOOL bErase)
{
    CancelTool();
    countMode = nMode;
    // Only the two brush modes take the pen size and eraser flag; other modes leave the previous
    // values in place.
    if (nMode == CEM_ERASE || nMode == CEM_PEN) {
        penSize = nPenSize;
        eraser = bErase;
    }
}

void CImageCanvas::CountButtonDown()
{
    // Growing and deleting finish on the press and leave countStroke unset, so the following move
    // and release do nothing. The brush and split modes set it and finish in CountButtonUp.
    switch (countMode) {
    case CEM_GROW:
        CountFromPoint(mouseX, mouseY);
        break;
    case CEM_ERASE:
    case CEM_PEN:
        countStroke = TRUE;
        PaintCountPixels(mouseX, mouseY);
        break;
    case CEM_SPLIT:
        countStroke = TRUE;
        DrawSplitLine(2);
        break;
    case CEM_DELETE:
        DeleteCountObjectAt(mouseX, mouseY);
        break;
    default:
        break;
    }
}

void CImageCanvas::CountMouseMove()
{
    if (!countStroke)
        return;
    if (countMode == CEM_ERASE || countMode == CEM_PEN)
        PaintCountPixels(mouseX, mouseY);
    else if (countMode == CEM_SPLIT)
        DrawSplitLine(2);
}

void CImageCanvas::CountButtonUp()
{
    if (!countStroke)
        return;
    countStroke = FALSE;
    // A brush stroke has already changed the picture and only needs committing, while a split has
    // so far drawn just its guide line and cuts here, from the press point to the release point.
    if (countMode == CEM_ERASE || countMode == CEM_PEN)
        CommitCountEdit();
    else if (countMode == CEM_SPLIT)
        SplitCountObjects(pressX, pressY, mouseX, mouseY);
}
