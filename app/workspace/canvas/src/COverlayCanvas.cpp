// COverlayCanvas: the surface over the live video, its tools, the grid window, the snapshot
// with the drawn objects and the export entries of a live snapshot.
#include "canvas/COverlayCanvas.h"

#include "CCrosshairPainter.h"
#include "CanvasInternal.h"

#include "core/Paths.h"
#include "cximage/CxImage.h"
#include "mfc/CWindowDCs.h"
#include "win32/file.h"
#include "win32/thread.h"
#include "win32/window.h"

#include <algorithm>

namespace {

// The live surface has no numbered picture document; its history is kept under this number.
constexpr int kSurfaceDocument = -1;
constexpr int kMarkerStart = 1;
constexpr int kMarkerSize = 15;
constexpr int kTypeBmp = 1;
constexpr int kTypeJpg = 2;
constexpr int kTypeTiff = 3;
constexpr int kCopyAttempts = 1000;

bool EndsWithNoCase(const CString& strText, const wchar_t* pszTail)
{
    const int n = static_cast<int>(wcslen(pszTail));
    // The tail is compared without a dot or regard to case: for "shot.BMP" and "bmp", n is 3 and
    // the last three characters match. Text shorter than the tail is rejected first.
    return strText.GetLength() >= n && strText.Right(n).CompareNoCase(pszTail) == 0;
}

// A new, empty file of this process in the private per-user folder, named "export_<pid>_<n>
// .bmp"; empty when the folder is unusable or no free name is found.
CString NewPrivateBmpFile()
{
    const std::wstring folder = platform::core::UserRuntimeFolder();
    if (folder.empty())
        return CString();
    for (int n = 0; n < kCopyAttempts; ++n) {
        CString strName;
        // The folder and name are joined without a separator, so the folder has to end in one.
        strName.Format(L"%sexport_%lu_%d.bmp", folder.c_str(),
                       static_cast<unsigned long>(::GetCurrentProcessId()), n);
        // CREATE_NEW fails if the name exists, so testing and claiming a name are one step and no
        // existing file is overwritten. If number 0 is taken, the next pass tries number 1.
        HANDLE hFile = ::CreateFileW(strName, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (hFile != INVALID_HANDLE_VALUE) {
            ::CloseHandle(hFile);
            // The empty file stays on disk to hold the name. The caller writes over it and has to
            // delete it.
            return strName;
        }
        // Only a taken name is worth another attempt; other errors end the search at once.
        if (::GetLastError() != ERROR_FILE_EXISTS)
            return CString();
    }
    return CString();
}

// The TIFF at strPath copied as BMP into a new private file; empty when it cannot be made.
CString BmpCopyOf(const CString& strPath)
{
    CxImage tiff;
    // The TIFF is decoded before a file is claimed, so an unreadable one leaves nothing behind.
    if (!tiff.Load(strPath, CXIMAGE_FORMAT_TIF) || !tiff.IsValid())
        return CString();
    const CString strCopy = NewPrivateBmpFile();
    if (strCopy.IsEmpty())
        return CString();
    // A failed save may leave a partial file, so it is removed here; on success the caller must
    // delete the copy.
    if (!tiff.Save(strCopy, CXIMAGE_FORMAT_BMP)) {
        ::DeleteFileW(strCopy);
        return CString();
    }
    return strCopy;
}

} // namespace

// The base starts without a window. AttachWindow and SetVideoWindow must both be called before the
// surface draws, as Redraw and TrackTool return early otherwise.
COverlayCanvas::COverlayCanvas() : CImageCanvas(static_cast<HWND>(nullptr))
{
    documentNumber = kSurfaceDocument;
    history.SetDocument(kSurfaceDocument);
    zoom = 1.0f;
    auto* pStep = new HistoryStep;
    pStep->kind = HSK_LOAD;
    // The first step carries no image, since the surface has no picture of its own. The document
    // number is set beforehand so that the step belongs to the right history.
    history.PushStep(pStep, objects, counterKinds, nullptr, 0);
}

COverlayCanvas::~COverlayCanvas() = default;

void COverlayCanvas::SetVideoWindow(HWND hWnd)
{
    videoWindow = hWnd;
    // The three marker kinds are set with the current counterColor, using the same start and size
    // as the base class defaults. ClearAll deletes the kinds.
    for (int nType : {CL_COUNT_CIRCLE, CL_COUNT_RECT, CL_COUNT_DIAMOND})
        SetCounterKind(counterColor, kMarkerStart, kMarkerSize, nType);
}

void COverlayCanvas::SetZoom(float fZoom)
{
    // Only the factor is stored. The display size follows at the next SetFrameSize, so set the
    // zoom first.
    zoom = fZoom;
}

void COverlayCanvas::SetFrameSize(int nWidth, int nHeight)
{
    // Negative sizes become 0. A 1920 x 1080 frame at zoom 0.5 gives a display size of 960 x 540.
    // The back buffer keeps its old size until Redraw(TRUE).
    frameWidth = std::max(nWidth, 0);
    frameHeight = std::max(nHeight, 0);
    displayWidth = static_cast<int>(static_cast<float>(frameWidth) * zoom);
    displayHeight = static_cast<int>(static_cast<float>(frameHeight) * zoom);
}

std::pair<int, int> COverlayCanvas::GetFrameSize() const
{
    return {frameWidth, frameHeight};
}

std::pair<int, int> COverlayCanvas::GetImageSize() const
{
    // No picture is loaded here, so the video frame's size stands for the image size.
    return GetFrameSize();
}

void COverlayCanvas::SetGridWindow(HWND hWnd)
{
    // Kept apart from the base class's gridWindow; DrawGridPlate reads this one.
    overlayGridWindow = hWnd;
}

void COverlayCanvas::SetExportPicture(CString strPath)
{
    // The path serves one export: a completed export that used the picture empties it, so it has
    // to be set again before the next.
    exportPicture = strPath;
}

void COverlayCanvas::ClearAll()
{
    history.DiscardStepsFrom(0);
    DeleteObjects();
    DeleteCounterKinds();
    // The selection still points at the objects deleted above, so it is emptied without touching
    // them. Nothing is repainted here; the caller has to redraw.
    selection.RemoveAll();
    calibrationPending = FALSE;
    centerX = centerY = 0;
    scrollX = scrollY = 0;
    serialCounters.Reset();
    // The result table must not keep rows of the deleted objects.
    RefreshResultList();
}

// --- The surface ---

void COverlayCanvas::RenderImage()
{
    if (!window || !videoWindow)
        return;
    const int w = std::max(displayWidth, 1);
    const int h = std::max(displayHeight, 1);
    // The buffer is recreated only on request, which Redraw makes through pictureChanged. Other
    // calls reuse the bitmap and merely wipe it.
    if (pictureChanged) {
        firstLoad = FALSE;
        backDC.DeleteDC();
        backBitmap.DeleteObject();
        CClientDC videoDC(videoWindow);
        backDC.CreateCompatibleDC(nullptr);
        backBitmap.CreateCompatibleBitmap(&videoDC, w, h);
        backDC.SelectObject(&backBitmap);
        pictureChanged = FALSE;
    }
    // Filling the whole display area removes what was drawn last time, so objects must be drawn
    // again after each call.
    if (backDC.GetSafeHdc())
        backDC.FillSolidRect(0, 0, displayWidth, displayHeight, kKeyColor);
}

void COverlayCanvas::BlitToWindow()
{
    if (!videoWindow || !backDC.GetSafeHdc())
        return;
    CClientDC dc(videoWindow);
    dc.BitBlt(0, 0, displayWidth, displayHeight, &backDC, 0, 0, SRCCOPY);
}

void COverlayCanvas::DrawLiveOverlays()
{
    DrawDxf(&backDC, zoom, 0, 0);
    if (crosshair)
        crosshair->Draw(&backDC, zoom, 0, 0);
}

// TRUE recreates the back buffer at the current display size and is needed once before anything
// shows; FALSE without a buffer does nothing. Drawing runs from back to front: objects, the
// pending calibration, the live overlays, then the copy to the video window.
void COverlayCanvas::Redraw(BOOL bRenderSurface)
{
    if (!window || !videoWindow)
        return;
    if (!bRenderSurface && !backDC.GetSafeHdc())
        return;
    pictureChanged = bRenderSurface;
    RenderImage();
    if (!backDC.GetSafeHdc())
        return;
    DrawObjects(&backDC, zoom, 0, 0);
    if (calibrationPending) {
        // The tool gets the current scale and unit just before drawing, so a change to either
        // shows at the next redraw.
        calibrationTool.SetScale(scale);
        calibrationTool.SetUnit(unit);
        calibrationTool.Draw(&backDC, zoom, 0, 0);
    }
    DrawLiveOverlays();
    BlitToWindow();
    // The floating selection is a separate window, so it is asked to repaint itself after the
    // surface has changed beneath it.
    if (hasFloating && floatingWindow)
        ::InvalidateRect(floatingWindow->GetSafeHwnd(), nullptr, TRUE);
}

void COverlayCanvas::RepaintObjects()
{
    // The buffer is not wiped here, so the objects land on top of what it already holds. There
    // must be a back buffer.
    DrawObjects(&backDC, zoom, 0, 0);
    DrawLiveOverlays();
    BlitToWindow();
}

// Every event with a tool current runs through the prototype (moves before a shape too), so
// the surface is repainted at every move; the defaults go to the prototypes only on the press
// that starts a shape.
BOOL COverlayCanvas::TrackTool(BOOL bMove)
{
    if (!window || !videoWindow || !backDC.GetSafeHdc())
        return FALSE;
    // Without a prototype for the current tool, the event is left unhandled and the surface
    // untouched.
    CCLObject* pPrototype = ToolPrototype(tool);
    if (!pPrototype)
        return FALSE;
    if (step == 0 && !bMove)
        ApplyDefaultsToPrototypes();
    RenderImage();
    if (tool == CL_TEXT)
        return bMove ? FALSE : TrackTextTool();
    const CPoint pt = ToolPoint();
    // step is passed by address, so the prototype itself advances the shape; step 0 means that
    // none has been started.
    const int nDone = pPrototype->CreateByMouse(&backDC, pt.x, pt.y, &step, bMove, zoom, 0, 0);
    if (tool == CL_PSTOLINE) {
        psToLineTool.SetScale(scale);
        psToLineTool.SetUnit(unit);
    }
    return FinishToolEvent(pPrototype, nDone);
}

void COverlayCanvas::ShowContextMenu(UINT /*nFlags*/, int /*x*/, int /*y*/)
{
    RunContextMenu(TRUE);
}

// --- The grid window ---

// k is the window's pixels per frame pixel; without a frame size there is no grid to draw.
void COverlayCanvas::DrawGridPlate(int /*nUnused*/)
{
    if (!overlayGridWindow || frameWidth <= 0 || frameHeight <= 0)
        return;
    RECT client{};
    ::GetClientRect(overlayGridWindow, &client);
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    if (w <= 0 || h <= 0)
        return;
    CClientDC windowDC(overlayGridWindow);
    CDC memDC;
    memDC.CreateCompatibleDC(&windowDC);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&windowDC, w, h);
    CBitmap* pOldBitmap = memDC.SelectObject(&bitmap);
    memDC.FillSolidRect(0, 0, w, h, kKeyColor);
    // For a window 960 wide and a frame 1920 wide, k is 0.5. A cell of 100 frame pixels then takes
    // 50 window pixels, and the 19 whole columns put lines at 50, 100 and so on up to 950.
    const float k = static_cast<float>(w) / static_cast<float>(frameWidth);
    const float fCellW = canvas::GridCell(gridWidth);
    const float fCellH = canvas::GridCell(gridHeight);
    // The cell size is truncated to an integer divisor, so GridCell has to yield at least 1.
    const int nColumns = frameWidth / static_cast<int>(fCellW);
    const int nRows = frameHeight / static_cast<int>(fCellH);
    float sx = k * fCellW;
    float sy = k * fCellH;
    if (sx == 0.0f)
        sx = 1.0f;
    if (sy == 0.0f)
        sy = 1.0f;
    CPen pen(PS_SOLID, 1, gridColor);
    CPen* pOldPen = memDC.SelectObject(&pen);
    for (int i = 1; i <= nRows; ++i) {
        const int y = static_cast<int>(static_cast<float>(i) * sy);
        if (y - scrollY > 0 && y - scrollY < h) {
            memDC.MoveTo(0, y);
            memDC.LineTo(w, y);
        }
    }
    for (int j = 1; j <= nColumns; ++j) {
        const int x = static_cast<int>(static_cast<float>(j) * sx);
        if (x - scrollX > 0 && x - scrollX < w) {
            memDC.MoveTo(x, 0);
            memDC.LineTo(x, h);
        }
    }
    memDC.SelectObject(pOldPen);
    windowDC.BitBlt(0, 0, w, h, &memDC, 0, 0, SRCCOPY);
    // The bitmap is declared after memDC and so destroyed before it; it must be selected out
    // first, as the pen was above.
    memDC.SelectObject(pOldBitmap);
}

// --- Snapshots and exports ---

void COverlayCanvas::SaveWithObjects(CString strPath, int nImageType)
{
    RenderObjectsIntoFile(strPath, nImageType, zoom, TRUE);
}

int COverlayCanvas::ExportPictureType() const
{
    if (EndsWithNoCase(exportPicture, L"bmp"))
        return kTypeBmp;
    if (EndsWithNoCase(exportPicture, L"jpg"))
        return kTypeJpg;
    if (EndsWithNoCase(exportPicture, L"tiff"))
        return kTypeTiff;
    // Any other ending, such as "png", gives 0, and both exports take that as a reason to stop.
    return 0;
}

// The workbook gets the snapshot with the drawn objects; a TIFF goes in as a BMP copy in the
// private per-user folder, which is deleted after the export.
void COverlayCanvas::ExportToExcel()
{
    if (!window || !videoWindow)
        return;
    const BOOL bPicture = exportOptions.m_bExportExcelPic;
    CString strPicture;
    CString strCopy;
    if (bPicture) {
        const int nType = ExportPictureType();
        // With pictures switched on, a missing path or unsupported type abandons the whole export,
        // and no workbook is written. With pictures off, the objects are exported with an empty
        // picture path.
        if (exportPicture.IsEmpty() || nType == 0)
            return;
        SaveWithObjects(exportPicture, nType);
        strPicture = exportPicture;
        // If the copy cannot be made, strPicture becomes empty and the export goes on without a
        // picture file.
        if (nType == kTypeTiff)
            strPicture = strCopy = BmpCopyOf(exportPicture);
    }
    ExportObjectsToExcel(ExcelWorkbookPath(), strPicture);
    if (bPicture) {
        if (!strCopy.IsEmpty())
            ::DeleteFileW(strCopy);
        exportPicture.Empty();
    }
}

void COverlayCanvas::ExportToWord()
{
    if (!window || !videoWindow || exportPicture.IsEmpty())
        return;
    const int nSlash = exportPicture.ReverseFind(L'/');
    // Without a slash nSlash is -1, so Mid(0) keeps the whole string. Only the last extension is
    // cut: "/tmp/shot.1.jpg" becomes "shot.1", and the document "shot.1.doc".
    CString strName = exportPicture.Mid(nSlash + 1);
    if (const int nDot = strName.ReverseFind(L'.'); nDot >= 0)
        strName = strName.Left(nDot);
    const CString strTarget = exportOptions.exportFolder + strName + L".doc";
    const int nType = ExportPictureType();
    if (nType == 0)
        return;
    SaveWithObjects(exportPicture, nType);
    ExportObjectsToWord(strTarget, exportPicture,
                        exportOptions.m_bExportWordPicAutoSize ? -100.0f : 100.0f);
    exportPicture.Empty();
}
