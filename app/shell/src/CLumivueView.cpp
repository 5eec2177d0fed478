// The view: construction, creation, initial update, drawing, background, destruction, printing.
#include "CLumivueView.h"

#include "AppStrings.h"
#include "CCameraDevice.h"
#include "CCameraFactory.h"
#include "CCrosshairPainter.h"
#include "CDxfOverlay.h"
#include "CFullScreenDlg.h"
#include "CMainFrame.h"
#include "CameraBackendLoaders.h"
#include "GigEStartup.h"
#include "LumivueApp.h"
#include "LumivueMessages.h"
#include "ViewCommandState.h"
#include "ViewDialogs.h"
#include "ViewLayout.h"

#include "canvas/CImageCanvas.h"
#include "canvas/COverlayCanvas.h"
#include "cximage/CxImage.h"
#include "dialogs/CMeasuringRuler.h"

#include "mfc/CDC.h"
#include "mfc/CGdiObject.h"
#include "mfc/CPrintInfo.h"
#include "mfc/CWaitCursor.h"

#include "win32/commdlg.h"
#include "win32/gdi_print.h"
#include "win32/memory.h"
#include "win32/module.h"

// Carries the view from window creation to destruction, including its drawing, background and
// printing. OnCreate builds the full-screen window, a first camera object and the overlay windows;
// OnInitialUpdate then reads the folders, runs the start-up loading, picks the camera, and only
// after that hands the camera to its helpers. Drawing, erasing and the print command branch on
// IsCameraActive: a still picture goes through m_pCanvas, live measurement through m_pOverlay. The
// destructor releases what the view owns, and relies on the rule that a canvas with a window
// belongs to m_canvases while one without belongs to m_pCanvas alone.
IMPLEMENT_DYNCREATE(CLumivueView, CScrollView)

BEGIN_MESSAGE_MAP(CLumivueView, CScrollView)
ON_WM_CREATE()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_SETCURSOR()
ON_COMMAND(32841, &CLumivueView::OnLiveMeasure)
ON_COMMAND(32833, &CLumivueView::OnCancelDrawing)
ON_MESSAGE(WM_DEVICECHOSEN, &CLumivueView::OnDeviceChosen)
ON_COMMAND(ID_FILE_PRINT, &CLumivueView::OnPrintCommand)
ON_COMMAND(32820, &CLumivueView::OnScalePrint)
ON_COMMAND(32818, &CLumivueView::OnExportExcel)
ON_COMMAND(32819, &CLumivueView::OnExportWord)
ON_COMMAND(40008, &CLumivueView::OnExportWordTemplate)
ON_MESSAGE(WM_EXPORTSNAPSHOT, &CLumivueView::OnExportSnapshot)
ON_COMMAND(32858, &CLumivueView::OnExcelExportSettings)
ON_COMMAND(40000, &CLumivueView::OnImageFusion)
ON_COMMAND(37015, &CLumivueView::OnFileInfo)
ON_COMMAND(40005, &CLumivueView::OnImageStitching)
ON_COMMAND(40006, &CLumivueView::OnAviPlayer)
ON_COMMAND_RANGE(shell::kFirstCountCommand, shell::kLastCountCommand, &CLumivueView::OnCountCommand)
ON_COMMAND(32817, &CLumivueView::OnChooseCalibration)
ON_COMMAND(35023, &CLumivueView::OnRulerSettings)
ON_MESSAGE(WM_CALIBRATIONCHANGED, &CLumivueView::OnCalibrationChanged)
ON_MESSAGE(WM_CALIBRATIONCHOSEN, &CLumivueView::OnCalibrationChosen)
ON_COMMAND(ID_FILE_PRINT_DIRECT, &CScrollView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CScrollView::OnFilePrintPreview)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_MOUSEWHEEL()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_COMMAND(32854, &CLumivueView::OnRegionWhiteBalance)
ON_COMMAND(32855, &CLumivueView::OnRegionExposure)
ON_COMMAND_RANGE(32782, 32782, &CLumivueView::OnToolCommand)
ON_COMMAND_RANGE(32800, 32801, &CLumivueView::OnToolCommand)
ON_COMMAND_RANGE(32803, 32814, &CLumivueView::OnToolCommand)
ON_COMMAND_RANGE(32846, 32846, &CLumivueView::OnToolCommand)
ON_COMMAND_RANGE(32853, 32853, &CLumivueView::OnToolCommand)
ON_COMMAND_RANGE(32860, 32862, &CLumivueView::OnToolCommand)
ON_COMMAND(32783, &CLumivueView::OnSelectObjects)
ON_COMMAND(32787, &CLumivueView::OnDeselectAll)
ON_COMMAND(32790, &CLumivueView::OnDeleteSelected)
ON_COMMAND(32784, &CLumivueView::OnToggleLabelBackground)
ON_COMMAND_RANGE(32797, 32799, &CLumivueView::OnLabelMode)
ON_COMMAND_RANGE(32857, 32857, &CLumivueView::OnLabelMode)
ON_COMMAND(32773, &CLumivueView::OnUndo)
ON_COMMAND(33000, &CLumivueView::OnRedo)
ON_COMMAND(32859, &CLumivueView::OnUnitSwitch)
ON_COMMAND_RANGE(32785, 32786, &CLumivueView::OnZoomCommand)
ON_COMMAND_RANGE(32788, 32789, &CLumivueView::OnZoomCommand)
ON_COMMAND(32828, &CLumivueView::OnCopy)
ON_COMMAND(32827, &CLumivueView::OnCut)
ON_COMMAND(32826, &CLumivueView::OnPaste)
ON_COMMAND(32829, &CLumivueView::OnRegionMode)
// Drawing settings.
ON_COMMAND(32791, &CLumivueView::OnDrawColor)
ON_COMMAND(32792, &CLumivueView::OnSelectColor)
ON_COMMAND(32802, &CLumivueView::OnLabelBackColor)
ON_COMMAND(32793, &CLumivueView::OnDrawFont)
ON_COMMAND(32794, &CLumivueView::OnLineWidth)
ON_COMMAND(32795, &CLumivueView::OnPrecision)
ON_COMMAND(32815, &CLumivueView::OnCounterSettings)
ON_COMMAND(32816, &CLumivueView::OnScaleBar)
// Live video commands and timers.
ON_COMMAND(35000, &CLumivueView::OnVideoOpen)
ON_COMMAND(35001, &CLumivueView::OnVideoClose)
ON_COMMAND(35002, &CLumivueView::OnRecordStart)
ON_COMMAND(35003, &CLumivueView::OnRecordStop)
ON_COMMAND(35004, &CLumivueView::OnSnapshot)
ON_COMMAND(35005, &CLumivueView::OnAutoExposure)
ON_COMMAND(35006, &CLumivueView::OnAutoWhiteBalance)
ON_COMMAND(35007, &CLumivueView::OnTimedSnapshot)
ON_COMMAND(35008, &CLumivueView::OnFullScreen)
ON_COMMAND(35009, &CLumivueView::OnCrossLine)
ON_COMMAND(35010, &CLumivueView::OnStretch)
ON_COMMAND(35011, &CLumivueView::OnBlackWhite)
ON_COMMAND(35012, &CLumivueView::OnBadPixelFix)
ON_COMMAND(35013, &CLumivueView::OnLightAverage)
ON_COMMAND(35014, &CLumivueView::OnCameraParams)
ON_COMMAND(35015, &CLumivueView::OnClearView)
ON_COMMAND(35016, &CLumivueView::OnVideoZoom)
ON_COMMAND(35017, &CLumivueView::OnFormatDialog)
ON_COMMAND(35019, &CLumivueView::OnCompressor)
ON_COMMAND(35021, &CLumivueView::OnFixedSnapshot)
ON_COMMAND(35022, &CLumivueView::OnCrossLineSettings)
ON_COMMAND(35026, &CLumivueView::OnObjectSnapshot)
ON_WM_TIMER()
ON_MESSAGE(WM_RESOLUTIONCHOSEN, &CLumivueView::OnResolutionChosen)
// Opening pictures and measurement files.
ON_MESSAGE(WM_OPENPICTURE, &CLumivueView::OnOpenPicture)
ON_WM_COPYDATA()
ON_COMMAND(32842, &CLumivueView::OnSaveMeasurement)
ON_COMMAND(32843, &CLumivueView::OnOpenMeasurement)
ON_COMMAND(32844, &CLumivueView::OnAssociate)
ON_COMMAND(32845, &CLumivueView::OnDissociate)
ON_MESSAGE(WM_HISTORYCHANGED, &CLumivueView::OnHistoryChanged)
// Picture operations.
ON_COMMAND_RANGE(37000, 37008, &CLumivueView::OnPictureCommand)
ON_UPDATE_COMMAND_UI_RANGE(shell::kFirstPictureCommand, shell::kLastPictureCommand,
                           &CLumivueView::OnUpdatePictureRangeCommand)
ON_COMMAND(32863, &CLumivueView::OnDxfImport)
ON_UPDATE_COMMAND_UI(32863, &CLumivueView::OnUpdateDxfImport)
// Picture files.
ON_COMMAND(37009, &CLumivueView::OnDeletePicture)
ON_COMMAND(37010, &CLumivueView::OnOpenPictureFiles)
ON_COMMAND(37011, &CLumivueView::OnSavePicture)
ON_COMMAND(37012, &CLumivueView::OnSavePictureAs)
ON_COMMAND(CPictureListCtrl::kSaveAsCommand, &CLumivueView::OnPictureItemSaveAs)
ON_COMMAND(CPictureListCtrl::kDeleteCommand, &CLumivueView::OnPictureItemDelete)
ON_COMMAND(CPictureListCtrl::kRenameCommand, &CLumivueView::OnPictureItemRename)
// Settings commands and private messages.
ON_COMMAND(35018, &CLumivueView::OnSnapshotSettings)
ON_COMMAND_RANGE(35024, 35025, &CLumivueView::OnExposureUnit)
ON_COMMAND_RANGE(32850, 32851, &CLumivueView::OnCursorKind)
ON_COMMAND(37013, &CLumivueView::OnPictureFolder)
ON_COMMAND(37014, &CLumivueView::OnVideoFolder)
ON_COMMAND(32852, &CLumivueView::OnExportFolder)
ON_MESSAGE(WM_OPENIMAGEFILE, &CLumivueView::OnOpenImageFile)
ON_MESSAGE(WM_PARAMFILECHOSEN, &CLumivueView::OnParamFileChosen)
// The bar commands 32821 to 32825 keep the main frame's state.
ON_UPDATE_COMMAND_UI_RANGE(shell::kFirstEditCommand, shell::kFirstBarCommand - 1,
                           &CLumivueView::OnUpdateEditCommand)
ON_UPDATE_COMMAND_UI_RANGE(shell::kLastBarCommand + 1, shell::kLastEditCommand,
                           &CLumivueView::OnUpdateEditCommand)
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kBackground = RGB(192, 192, 192);

// Buttons of the print-preview bar and the texts the view gives them.
struct PreviewButton {
    int nID;
    UINT nText; // 0: hidden
};
// Matched by control id in RelabelPreviewBar. An entry with a text number gets that string as its
// caption; an entry with 0 is hidden instead.
constexpr PreviewButton kPreviewButtons[] = {
    {58112, 47059},                                         // close: 关闭
    {58113, 0},     {58114, 0}, {58115, 0}, {58116, 47056}, // print: 打印...
    {58117, 47057},                                         // zoom in: 放大
    {58118, 47058},                                         // zoom out: 缩小
};

typedef int(WINAPI* UnInitializeProc)();

// Netlynx was initialised at start-up: it is uninitialised with the view.
void UninitializeGigE()
{
    // Uses the same switch that ChooseStartupCamera passes to ListCameras, so a program folder
    // without GigE enabled never reaches the library here.
    if (!shell::IsGigEEnabled(theApp.GetAppFolder()))
        return;
    // GetModuleHandleW neither loads the library nor adds a reference: it gives null when the DLL
    // is not in the process, and no FreeLibrary is owed afterwards.
    HMODULE hNetlynx = GetModuleHandleW(L"Netlynx.dll");
    if (!hNetlynx)
        return;
    // The entry point is looked up by name at run time, so a library that lacks it is simply left
    // alone.
    if (auto pUnInitialize =
            reinterpret_cast<UnInitializeProc>(GetProcAddress(hNetlynx, "QMGE_UnInitialize")))
        pUnInitialize();
}

} // namespace

// The first canvas is made without a window and is not put in m_canvases, so m_pCanvas owns it
// directly. The overlay canvas exists from here on but gets the view's window only in
// OnInitialUpdate, when that window exists.
CLumivueView::CLumivueView()
    : m_pCanvas(new CImageCanvas(static_cast<HWND>(nullptr))), m_pOverlay(new COverlayCanvas),
      m_wndObjectOverlay(this), m_wndGridOverlay(this), m_wndRulerOverlay(this),
      m_wndRegionOverlay(this)
{}

CLumivueView::~CLumivueView()
{
    // The window is destroyed explicitly while its C++ object is still whole; reset then deletes
    // the object. The pointer is null if OnCreate never got that far.
    if (m_pFullScreenDlg && m_pFullScreenDlg->m_hWnd)
        m_pFullScreenDlg->DestroyWindow();
    m_pFullScreenDlg.reset();
    DestroyMeasuringRuler();
    delete m_pCamera;
    m_pCamera = nullptr;
    // The painter outlives the camera by a few steps, so it must drop its pointer to the object
    // just deleted.
    if (m_pCrosshair)
        m_pCrosshair->SetCamera(nullptr);
    // Only a canvas without a window is deleted here. One with a window is also an entry of
    // m_canvases, and the loop below deletes it; deleting it in both places would free it twice.
    if (m_pCanvas && !m_pCanvas->window)
        delete m_pCanvas;
    m_pCanvas = nullptr;
    for (CImageCanvas* pCanvas : m_canvases)
        delete pCanvas;
    m_canvases.clear();
    delete m_pOverlay;
    m_pOverlay = nullptr;
    delete m_pAdImage;
    delete m_pDxf;
    delete m_pCrosshair;
    // Comes after the camera object is deleted, because that object may still be using a device of
    // the library until then.
    UninitializeGigE();
    // The overlays are members, so only their windows are destroyed here, and only those that
    // still exist; the objects themselves go when the destructor body has ended.
    for (COverlayPopupDlg* pOverlay :
         {&m_wndObjectOverlay, &m_wndGridOverlay, &m_wndRulerOverlay, &m_wndRegionOverlay})
        if (pOverlay->m_hWnd)
            pOverlay->DestroyWindow();
}

CMainFrame* CLumivueView::MainFrame() const
{
    // Gives null both when there is no main window yet and when the main window is of another
    // class, so callers have to test the result.
    return DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
}

BOOL CLumivueView::IsCameraActive() const
{
    // Recording counts even without a preview. Without a camera object the answer is FALSE, which
    // sends the callers down the still-picture path.
    return m_pCamera && (m_pCamera->IsPreviewing() || m_pCamera->IsRecording());
}

// Three outcomes: the picture canvas while the camera is idle, the overlay canvas during a preview
// with live measurement on, and null in the other active states, such as recording without a
// preview or a preview with live measurement off. Callers must be ready for null.
CImageCanvas* CLumivueView::GetActiveCanvas()
{
    if (!IsCameraActive())
        return m_pCanvas;
    return m_pCamera->IsPreviewing() && m_bLiveMeasure ? m_pOverlay : nullptr;
}

int CALLBACK CLumivueView::BrowseCallback(HWND hWnd, UINT uMsg, LPARAM /*lParam*/, LPARAM lpData)
{
    // lpData has to be the address of the BROWSEINFOW record itself, so whoever opens the browser
    // must store that address in the record's lParam.
    if (!lpData)
        return 1;
    const auto* pInfo = reinterpret_cast<const BROWSEINFOW*>(lpData);
    // The selection can only be set once the dialog reports that it is initialised. TRUE as wParam
    // tells the shell that lParam is a path string and not an item id list, so pszDisplayName must
    // hold the starting folder on entry.
    if (uMsg == BFFM_INITIALIZED && pInfo->pszDisplayName)
        ::SendMessageW(hWnd, BFFM_SETSELECTIONW, TRUE,
                       reinterpret_cast<LPARAM>(pInfo->pszDisplayName));
    return 0;
}

// --- Creation ---

int CLumivueView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Returning -1 makes Windows abandon the creation of the window, and none of the objects below
    // are made.
    if (CScrollView::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_pFullScreenDlg = std::make_unique<CFullScreenDlg>(this);
    m_pFullScreenDlg->Create(CFullScreenDlg::IDD, this);
    // This makes m_pCamera valid from the moment the window exists. ChooseStartupCamera may put
    // another object in its place during the initial update.
    m_pCamera = CCameraFactory::CreateCameraDevice(CAMERA_KIND_DSHOW, this, 0);
    CreateOverlayWindows();
    shell::InstallProgramCanvasDialogs();
    return 0;
}

void CLumivueView::CreateOverlayWindows()
{
    m_wndGridOverlay.Create(kGridOverlayTemplate, this);
    m_wndRulerOverlay.Create(kRulerOverlayTemplate, this);
    m_wndObjectOverlay.Create(kObjectOverlayTemplate, this);
    m_wndRegionOverlay.Create(kRegionOverlayTemplate, this);
}

void CLumivueView::OnInitialUpdate()
{
    CScrollView::OnInitialUpdate();
    // CScrollView needs a mapping mode before it can prepare a device context for drawing; MM_TEXT
    // makes one logical unit one pixel.
    SetScrollSizes(MM_TEXT, CSize(100, 100));
    m_pOverlay->AttachWindow(m_hWnd);
    ReadStartupFolders();
    // Must follow ReadStartupFolders, which fills the path lists and the two flags that the
    // loading works from.
    RunStartupLoading();
    ConnectHistoryLists();
    // Placed before the parameter-file index and the crosshair painter are set up, because it can
    // replace m_pCamera and refill the combo box. A pointer or selection taken earlier could be
    // out of date.
    ChooseStartupCamera();
    const CPoint ptScroll = GetScrollPosition();
    RefreshRulers(3, ptScroll.x, ptScroll.y, 0, 0);
    CMainFrame* pFrame = MainFrame();
    // Without a main frame the index is -1, meaning no selection.
    if (m_pCamera)
        m_pCamera->SetParamFileIndex(pFrame ? pFrame->GetParamFileCombo()->GetSelection() : -1);
    // The null tests here and below keep the existing objects, and do not leak them, should the
    // initial update run more than once.
    if (!m_pDxf)
        m_pDxf = new CDxfOverlay;
    if (!m_pCrosshair)
        m_pCrosshair = new CCrosshairPainter;
    m_pCrosshair->SetCamera(m_pCamera);
    m_pOverlay->SetDxfOverlay(m_pDxf);
    m_pOverlay->SetCrosshairPainter(m_pCrosshair);
    CreateMeasuringRuler();
}

// The picture list and the file list re-read their folders; the view keeps what they found and
// empties their path lists, so that only what the start-up loading opens comes back.
void CLumivueView::ReadStartupFolders()
{
    // Emptied first, so that a missing main frame or a list without a window leaves no paths of an
    // earlier run, and both flags below become 0.
    m_startupPictures.clear();
    m_startupFiles.clear();
    CMainFrame* pFrame = MainFrame();
    if (pFrame) {
        CCompositeBar* pBar = pFrame->GetCompositeBar();
        CPictureListCtrl& pictures = pBar->GetPictureList();
        if (pictures.m_hWnd) {
            pictures.Reset();
            // The paths are copied before ClearPaths empties the list; in the opposite order
            // nothing would be left to load. The file list below follows the same order.
            m_startupPictures = pictures.GetPaths();
            pictures.ClearPaths();
        }
        CExportFileList& files = pBar->GetExportFileList();
        if (files.m_hWnd) {
            files.Rescan();
            m_startupFiles = files.m_paths;
            files.m_paths.clear();
        }
    }
    m_bHadPictures = !m_startupPictures.empty();
    m_bHadFiles = !m_startupFiles.empty();
}

void CLumivueView::ChooseStartupCamera()
{
    CMainFrame* pFrame = MainFrame();
    CDeviceTree* pTree = pFrame ? &pFrame->GetCompositeBar()->GetDeviceTree() : nullptr;
    if (!pTree || !pTree->m_hWnd)
        return;
    // Indexed by camera kind. Entries 0 and 1 are fixed, while entries 2 to 5 depend on whether
    // the matching library was loaded.
    const bool backendLoaded[6] = {
        false,
        true,
        CPixlynxLoader::IsLoaded() != 0,
        CChargelynxLoader::IsLoaded() != 0,
        CNetlynxLoader::IsLoaded() != 0,
        CClasslynxLoader::IsLoaded() != 0,
    };
    // The order matters: the tree is filled, then its default entry is selected, then the choice
    // is read from that selection and the camera object is built from it.
    ListCameras(pTree, backendLoaded, shell::IsGigEEnabled(theApp.GetAppFolder()));
    pTree->SelectDefaultDevice();
    const shell::CameraChoice choice = ChooseCameraOf(*pTree);
    ReplaceCamera(choice);
    // A negative kind leaves the combo box as it is. pFrame needs no test here, since pTree could
    // not have been set without it.
    if (choice.nParamFileKind >= 0) {
        CParamFileCombo* pCombo = pFrame->GetParamFileCombo();
        pCombo->SetCameraKind(choice.nParamFileKind);
        pCombo->Refill();
    }
}

// --- Drawing ---

void CLumivueView::OnDraw(CDC* pDC)
{
    // While the camera is active m_bPrinting keeps its last value, as it is refreshed only in this
    // branch. A printing context gets no picture here, because OnPrint has already sent it to the
    // page before the base class calls OnDraw.
    if (!IsCameraActive()) {
        m_bPrinting = pDC->IsPrinting();
        if (m_bPrinting)
            RelabelPreviewBar();
        else if (m_pCanvas)
            m_pCanvas->Redraw(FALSE);
    } else if (m_pCamera->IsPreviewing() && m_bLiveMeasure) {
        m_pOverlay->Redraw(FALSE);
        if (m_bGridPlate)
            m_pOverlay->DrawGridPlate(FALSE);
    }
    // Independent of live measurement: the ruler is painted in any preview, after the overlay
    // canvas has been redrawn.
    if (m_pRuler && m_pCamera && m_pCamera->IsPreviewing())
        m_pRuler->PaintWindow();
}

void CLumivueView::RelabelPreviewBar()
{
    CWnd* pMain = AfxGetMainWnd();
    if (!pMain)
        return;
    for (CWnd* pChild = pMain->GetWindow(GW_CHILD); pChild;
         pChild = pChild->GetWindow(GW_HWNDNEXT)) {
        const int nID = pChild->GetDlgCtrlID();
        for (const PreviewButton& button : kPreviewButtons) {
            if (button.nID != nID)
                continue;
            if (button.nText == 0) {
                pChild->ShowWindow(SW_HIDE);
            } else {
                pChild->SetWindowText(appcore::LoadAppString(button.nText));
            }
        }
    }
}

CString CLumivueView::BackgroundPicturePath() const
{
    return theApp.GetAppFolder() + L"img/AD.jpg";
}

BOOL CLumivueView::OnEraseBkgnd(CDC* pDC)
{
    // The grey fill is skipped only when the camera is idle and the current canvas has a window;
    // OnDraw then has that canvas redraw itself.
    if (IsCameraActive() || !m_pCanvas || !m_pCanvas->window) {
        CRect rectClip;
        pDC->GetClipBox(&rectClip);
        // Rectangle also draws an outline with the current pen. Growing the box by 3 on each side
        // moves that outline out of the clip area: a clip box of 0 to 100 becomes -3 to 103, so no
        // border line shows.
        rectClip.InflateRect(3, 3);
        CBrush brush(kBackground);
        CBrush* pOld = pDC->SelectObject(&brush);
        pDC->Rectangle(&rectClip);
        // The old brush has to go back before the local brush is destroyed, since GDI does not
        // delete an object that is still selected into a device context.
        pDC->SelectObject(pOld);
    }
    if (theApp.m_bDrawAD)
        DrawBackgroundPicture(pDC);
    // Tells Windows that the background is done, so it does no erasing of its own.
    return TRUE;
}

void CLumivueView::DrawBackgroundPicture(CDC* pDC)
{
    if (!m_pAdImage) {
        m_pAdImage = new CxImage;
        if (!m_pAdImage->Load(BackgroundPicturePath(), CXIMAGE_FORMAT_UNKNOWN) ||
            !m_pAdImage->IsValid()) {
            // The pointer goes back to null after a failed load, so nothing half-loaded is kept
            // and the next erase tries the file again. After a success the image stays for the
            // life of the view.
            delete m_pAdImage;
            m_pAdImage = nullptr;
            return;
        }
    }
    CRect rectClient;
    GetClientRect(&rectClient);
    const CRect rect =
        shell::BackgroundPictureRect(rectClient, static_cast<int>(m_pAdImage->GetWidth()),
                                     static_cast<int>(m_pAdImage->GetHeight()));
    m_pAdImage->Draw(pDC->GetSafeHdc(), rect.left, rect.top, rect.Width(), rect.Height());
}

// --- Printing ---

void CLumivueView::OnPrintCommand()
{
    if (IsCameraActive() || !m_pCanvas || !m_pCanvas->window)
        return;
    // Ends the tool in use before the print dialog opens, so that no drawing is in progress while
    // the page is made.
    m_pCanvas->CancelTool();
    CScrollView::OnFilePrint();
}

BOOL CLumivueView::OnPreparePrinting(CPrintInfo* pInfo)
{
    // Shows the print dialog when one is needed and creates the printer context; FALSE, as on
    // Cancel, ends the job before OnBeginPrinting.
    return DoPreparePrinting(pInfo);
}

void CLumivueView::OnBeginPrinting(CDC* /*pDC*/, CPrintInfo* pInfo)
{
    // The whole picture goes on one page, so the framework's print loop ends after a single
    // OnPrint.
    pInfo->SetMaxPage(1);
}

void CLumivueView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    PRINTDLG& pd = pInfo->m_pPD->m_pd;
    if (theApp.GetPrinterDeviceDefaults(&pd) && pd.hDevMode) {
        // hDevMode is a global memory handle and not a pointer, so it must be locked to reach the
        // structure and unlocked once written. If the lock fails, the orientation is left alone
        // and printing goes on.
        if (auto* pMode = static_cast<DEVMODEW*>(::GlobalLock(pd.hDevMode))) {
            pMode->dmOrientation = DMORIENT_PORTRAIT;
            ::GlobalUnlock(pd.hDevMode);
        }
    }
    if (m_pCanvas) {
        CWaitCursor wait;
        // The picture is drawn here and not in OnDraw, which the base class call below reaches
        // with the same printing context.
        m_pCanvas->PrintScaled(pDC);
    }
    CScrollView::OnPrint(pDC, pInfo);
}
