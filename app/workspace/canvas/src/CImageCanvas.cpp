// CImageCanvas: construction, picture loading and the ways a canvas is reset, closed and
// destroyed.
#include "canvas/CImageCanvas.h"

#include "CanvasInternal.h"
#include "LengthUnit.h"
#include "MeasureStrings.h"
#include "ProgramFolders.h"

#include "tallykit/CIMGCount.h"

#include "cximage/CxImage.h"
#include "mfc/CWindowDCs.h"
#include "win32/file.h"
#include "win32/input.h"
#include "win32/window.h"

#include <algorithm>

namespace canvas {

// Reads the micron text from the string table. If that lookup gives an empty string, LengthUnit's
// text for index 0 is used instead.
CString DefaultUnit()
{
    CString strUnit = measure::LoadMeasureString(measure::kIdsUnitMicron);
    if (strUnit.IsEmpty())
        strUnit = LengthUnit::GetText(0);
    return strUnit;
}

} // namespace canvas

CImageCanvas::CImageCanvas(HWND hWindow) : window(hWindow)
{
    Construct();
}

CImageCanvas::CImageCanvas(CString strPicturePath, HWND hWindow)
    : picturePath(strPicturePath), window(hWindow)
{
    Construct();
}

// Both constructors end here, and the order matters. settings.path is set before anything is read
// through settings, the built-in defaults are in place before LoadSettings runs, and barColor is
// copied from drawColor only afterwards.
void CImageCanvas::Construct()
{
    settings.path = appcore::ProgramFolder() + L"Config.ini";
    unit = canvas::DefaultUnit();
    barUnit = unit;
    displayUnit = LengthUnit::GetText(0);
    calibrationUnit = LengthUnit::GetText(0);
    ::GetObjectW(::GetStockObject(SYSTEM_FONT), sizeof(font), &font);
    printUnit = unit;
    printScale = scale;
    printMagnification = static_cast<int>(zoom);
    LoadSettings();
    // The cast lets ReadInt fill the colour in place. It has to happen before
    // CreateDefaultCounterKinds, which builds its markers with counterColor.
    settings.ReadInt(reinterpret_cast<int*>(&counterColor), L"CLdraw", L"CColor", 0);
    barColor = drawColor;
    CreateDefaultCounterKinds();
    pickCursor = ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(canvas::kCursorCross));
    arrowTool.SetStyle(0, 25, 25);
}

// Registers one marker kind per shape, all with the same colour, start 1 and size 15.
// COverlayCanvas::SetVideoWindow repeats this with its own named constants, so the two should stay
// in step.
void CImageCanvas::CreateDefaultCounterKinds()
{
    for (int nType : {CL_COUNT_CIRCLE, CL_COUNT_RECT, CL_COUNT_DIAMOND})
        SetCounterKind(counterColor, 1, 15, nType);
}

CImageCanvas::~CImageCanvas()
{
    // The floating window paints from a raw pointer to floatingImage, so the window has to go
    // before the image.
    floatingWindow.reset();
    floatingImage.reset();
    arrowPopup.reset();
    delete picture;
    picture = nullptr;
    DeleteObjects();
    DeleteCounterKinds();
    // The selection only refers to objects that DeleteObjects has just freed, so its pointers are
    // dropped without calling Deselect on them.
    selection.RemoveAll();
    DeleteDCs();
    if (window)
        history.DeleteDocumentFolder();
    // The history holds the same counter pointer, so it is cleared there before the counter is
    // deleted.
    history.SetCounter(nullptr);
    delete counter;
    counter = nullptr;
}

void CImageCanvas::DeleteObjects()
{
    // GetNext moves pos on before the object is deleted, so the loop never reads from a freed
    // entry. The list owns its objects.
    for (POSITION pos = objects.GetHeadPosition(); pos;)
        delete static_cast<CCLObject*>(objects.GetNext(pos));
    objects.RemoveAll();
}

void CImageCanvas::DeleteCounterKinds()
{
    for (CounterKind* pKind : counterKinds)
        delete pKind;
    counterKinds.clear();
}

void CImageCanvas::DeleteDCs()
{
    // Each DC goes before its bitmap, because GDI does not delete a bitmap that is still selected
    // into a DC.
    pictureDC.DeleteDC();
    pictureBitmap.DeleteObject();
    backDC.DeleteDC();
    backBitmap.DeleteObject();
}

void CImageCanvas::AttachWindow(HWND hWindow)
{
    window = hWindow;
}

// Only the first call reads the file. Later calls, such as those from Reset, take the picture from
// the history, so edits recorded there survive. Both paths finish by rebuilding the DCs.
void CImageCanvas::LoadPicture()
{
    if (!window || picturePath.IsEmpty())
        return;
    if (!picture)
        picture = new CxImage;
    if (firstLoad) {
        firstLoad = FALSE;
        picture->Load(picturePath, CXIMAGE_FORMAT_UNKNOWN);
        ConvertTo24Bits();
        // InitCounting also hands the counter to the history, so this comes before the first step
        // is pushed.
        if (!counter)
            InitCounting();
        auto* pStep = new HistoryStep;
        pStep->kind = HSK_LOAD;
        history.PushStep(pStep, objects, counterKinds, picture, imageType);
        fileSizeKB = GetFileLength(picturePath);
    } else {
        history.LoadCurrentImage(picture);
    }
    BuildDCs();
}

// Reads the file again whatever the history holds. No step is pushed and firstLoad stays as it
// was.
void CImageCanvas::ReloadPicture()
{
    if (!picture)
        picture = new CxImage;
    picture->Load(picturePath, CXIMAGE_FORMAT_UNKNOWN);
    ConvertTo24Bits();
    BuildDCs();
}

// The 8-bit value goes into blue, green and red alike (the palette is not consulted).
void CImageCanvas::ConvertTo24Bits()
{
    // Pictures of other depths pass through unchanged, and so does an 8-bit one if the 24-bit
    // image cannot be allocated.
    if (!picture || !picture->IsValid() || picture->GetBpp() != 8)
        return;
    const DWORD w = picture->GetWidth();
    const DWORD h = picture->GetHeight();
    CxImage converted(w, h, 24, picture->GetType());
    if (!converted.IsValid())
        return;
    for (DWORD row = 0; row < h; ++row) {
        // Each row is fetched by its own address because bitmap rows are padded to four bytes:
        // five 24-bit pixels take 15 bytes but occupy 16.
        const BYTE* src = picture->GetBits(row);
        BYTE* dst = converted.GetBits(row);
        // Pixel x starts at byte 3 * x, so pixel 10 with value 7 writes 7 into bytes 30, 31 and
        // 32.
        for (DWORD x = 0; x < w; ++x)
            std::fill_n(dst + 3 * x, 3, src[x]);
    }
    picture->Copy(converted);
}

void CImageCanvas::BuildDCs()
{
    // Releasing first means that a canvas without a window or picture ends up with no DCs rather
    // than stale ones.
    DeleteDCs();
    if (!window || !picture)
        return;
    const int w = static_cast<int>(picture->GetWidth());
    const int h = static_cast<int>(picture->GetHeight());
    // The zoomed size is truncated: 641 pixels at zoom 0.5 give 320. zoom must therefore be final
    // before this runs.
    displayWidth = static_cast<int>(static_cast<float>(w) * zoom);
    displayHeight = static_cast<int>(static_cast<float>(h) * zoom);
    CClientDC windowDC(window);
    pictureDC.CreateCompatibleDC(nullptr);
    // The bitmap is made compatible with the window's DC, since a fresh memory DC holds a
    // monochrome bitmap and would yield another one. It keeps the picture's own size; zoom is not
    // applied to it.
    pictureBitmap.CreateCompatibleBitmap(&windowDC, std::max(w, 1), std::max(h, 1));
    pictureDC.SelectObject(&pictureBitmap);
    pictureDC.FillSolidRect(0, 0, std::max(w, 1), std::max(h, 1), RGB(255, 255, 255));
    picture->Draw(pictureDC.GetSafeHdc(), 0, 0, w, h);
    // The back buffer covers the screen, or a client area larger than it.
    RECT client{};
    ::GetClientRect(window, &client);
    // With a 1920 pixel wide screen and a 2560 pixel wide client area, the buffer is 2560 wide.
    const int bw = std::max(::GetSystemMetrics(SM_CXSCREEN), static_cast<int>(client.right));
    const int bh = std::max(::GetSystemMetrics(SM_CYSCREEN), static_cast<int>(client.bottom));
    backDC.CreateCompatibleDC(nullptr);
    backBitmap.CreateCompatibleBitmap(&windowDC, bw, bh);
    backDC.SelectObject(&backBitmap);
    backDC.FillSolidRect(0, 0, bw, bh, canvas::kBackgroundColor);
}

void CImageCanvas::FreePicture()
{
    DeleteDCs();
    delete picture;
    picture = nullptr;
}

void CImageCanvas::InitCounting()
{
    // The old counter is detached from the history and freed first, so every early return below
    // leaves both sides with a null counter.
    history.SetCounter(nullptr);
    delete counter;
    counter = nullptr;
    if (!window || !picture || !picture->IsValid())
        return;
    counter = new CIMGCount;
    // A picture beyond the engine's limits gets no counter: the counting commands say so.
    if (!counter->Initialize(picture->GetBits(0), static_cast<int>(picture->GetWidth()),
                             static_cast<int>(picture->GetHeight()),
                             static_cast<int>(picture->GetBpp()))) {
        delete counter;
        counter = nullptr;
        return;
    }
    counter->creatGrayImg(3);
    counter->setMarkColor(markColor);
    // The history sees the counter only once it has been initialised.
    history.SetCounter(counter);
    penSize = 3;
    eraser = TRUE;
    countStroke = FALSE;
    countDirty = FALSE;
    showOutline = FALSE;
}

void CImageCanvas::Reset()
{
    centerX = centerY = 0;
    scrollX = scrollY = 0;
    bandRect.SetRectEmpty();
    countMode = 0;
    countStroke = countDirty = FALSE;
    regionMode = FALSE;
    step = tool = 0;
    dragging = keyMoving = drawing = selecting = rubberBand = FALSE;
    // BuildDCs, reached through LoadPicture, computes the display size from zoom, so zoom is reset
    // before the load.
    zoom = 1.0f;
    LoadPicture();
    RefreshResultList();
    // LoadPicture creates a counter only on the first load. After Close there is none, and this
    // makes a new one.
    if (!counter)
        InitCounting();
}

void CImageCanvas::CancelTool()
{
    arrowPopup.reset();
    countMode = 0;
    countStroke = countDirty = FALSE;
    step = 0;
    dragging = keyMoving = rubberBand = drawing = selecting = FALSE;
    regionMode = FALSE;
    tool = 0;
    // Cancelling keeps a floating selection by merging it into the picture. That call redraws only
    // if something was floating, hence the separate Redraw.
    DropFloatingSelection(TRUE);
    Redraw(FALSE);
}

void CImageCanvas::Close()
{
    arrowPopup.reset();
    // Merging paints on the picture, so it must precede FreePicture.
    DropFloatingSelection(TRUE);
    regionMode = FALSE;
    FreePicture();
    history.SetCounter(nullptr);
    delete counter;
    counter = nullptr;
}

std::pair<int, int> CImageCanvas::GetImageSize() const
{
    if (!window || !picture)
        return {0, 0};
    return {static_cast<int>(picture->GetWidth()), static_cast<int>(picture->GetHeight())};
}

std::pair<int, int> CImageCanvas::GetDisplaySize() const
{
    // These are the values of the last size calculation, not computed from the current zoom.
    return {displayWidth, displayHeight};
}

void CImageCanvas::SetCalibrationUnit(CString strUnit)
{
    calibrationUnit = strUnit;
}

BOOL CImageCanvas::DeletePictureFiles()
{
    BOOL bResult = FALSE;
    // If the picture is already missing, nothing is deleted and the companion file stays too.
    if (::GetFileAttributesW(picturePath) == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    bResult = ::DeleteFileW(picturePath);
    if (fromMeasurementFile) {
        if (::GetFileAttributesW(companionPath) == INVALID_FILE_ATTRIBUTES)
            return FALSE;
        bResult = ::DeleteFileW(companionPath);
    }
    return bResult;
}

// The result table is the main frame's, borrowed; without one there is nothing to list.
void CImageCanvas::AddResultRow(CCLObject* pObject)
{
    if (resultBar && pObject)
        resultBar->AddResult(pObject);
}

void CImageCanvas::RefreshResultList()
{
    if (resultBar)
        resultBar->SetResults(objects);
}

void CImageCanvas::DeselectAll()
{
    dragging = FALSE;
    singleSelect = TRUE;
    if (selection.IsEmpty())
        return;
    // Each object is told it is no longer selected while the list still refers to it. The objects
    // themselves stay in the canvas.
    for (POSITION pos = selection.GetHeadPosition(); pos;)
        static_cast<CCLObject*>(selection.GetNext(pos))->Deselect();
    selection.RemoveAll();
    calibrationPending = FALSE;
    Redraw(FALSE);
}

void CImageCanvas::SetGridWindow(HWND hWnd)
{
    gridWindow = hWnd;
}

void CImageCanvas::SetMeasuringRuler(CMeasuringRuler* pRuler)
{
    // Only the pointer is kept and the destructor does not delete it, so the ruler must outlive
    // its use here.
    ruler = pRuler;
}

void CImageCanvas::SetDxfOverlay(CDxfOverlay* pDxf)
{
    dxf = pDxf;
}

void CImageCanvas::SetCrosshairPainter(CCrosshairPainter* pPainter)
{
    crosshair = pPainter;
}
