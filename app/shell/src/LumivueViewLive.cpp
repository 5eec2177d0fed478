// The view's live-video commands (video menu and video tool bar), its two timers, the
// status-bar texts of live video and the resolution chosen in the tool bar. Each command hands
// the work to the camera object and then brings the layout, the tool bars and the overlay
// windows in line with the camera's new state.
#include "CLumivueView.h"

#include "AppStrings.h"
#include "CCameraDevice.h"
#include "CMainFrame.h"
#include "CMessageDlg.h"
#include "LumivueApp.h"
#include "PictureFileNames.h"

#include "canvas/COverlayCanvas.h"
#include "crossline/CCrossLineDlg.h"

#include "mfc/AfxMessageBox.h"

#include <cmath>
#include <cwchar>

namespace {

// OnTimer tells the view's two timers apart by these ids: 2 takes a snapshot, 3 refreshes the
// status bar and looks for a failed recording.
constexpr UINT_PTR kTimedSnapshotTimer = 2;
constexpr UINT_PTR kStatusTimer = 3;
constexpr int kRulerVertical = 1;
constexpr int kRulerHorizontal = 2;

constexpr UINT kIdsFrameRate = 45001;       // 帧率：
constexpr UINT kIdsResolution = 45002;      // 分辨率：
constexpr UINT kIdsIllegalInterval = 47053; // 非法的定时间隔!
constexpr UINT kIdsEnterInterval = 47054;   // 请输入定时间隔!
constexpr UINT kIdsRecordingFailed = 47191; // 录像已停止：无法继续写入%1
constexpr WCHAR kMessageCaption[] = L"Scopyra";

// The longest interval the window timers can run: their period is a 32-bit count of
// milliseconds, so a longer one would wrap to a short period.
constexpr double kMaxIntervalSeconds = USER_TIMER_MAXIMUM / 1000.0;

void ShowMessage(const CString& strText)
{
    CMessageDlg dlg(strText, kMessageCaption, FALSE);
    dlg.DoModal();
}

void ShowMessage(UINT nTextId)
{
    ShowMessage(appcore::LoadAppString(nTextId));
}

} // namespace

// --- Helpers ---

template <typename Fn>
void CLumivueView::WhileLive(Fn fn)
{
    // fn runs synchronously and at most once. With no camera or no preview it is skipped silently,
    // so the commands built on this helper need no check of their own.
    if (m_pCamera && m_pCamera->IsPreviewing())
        fn(*m_pCamera);
}

void CLumivueView::RefreshLiveRulers()
{
    // The offset is read here and not passed in, so a caller that changes the scroll range does so
    // first; after SetScrollSizes with a zero size both coordinates are 0.
    const CPoint ptScroll = GetScrollPosition();
    RefreshRulers(kRulerVertical, ptScroll.x, ptScroll.y, 0, 0);
    RefreshRulers(kRulerHorizontal, ptScroll.x, ptScroll.y, 0, 0);
}

void CLumivueView::FillResolutionCombo(int nWidth, int nHeight)
{
    CMainFrame* pFrame = MainFrame();
    if (!pFrame || !m_pCamera)
        return;
    int nCount = 0;
    const ResolutionEntry* pList = m_pCamera->GetResolutionList(&nCount);
    CResolutionCombo* pCombo = pFrame->GetResolutionCombo();
    if (!pList || !pCombo->m_hWnd)
        return;
    // The old entries go only once a list and a combo window are known to exist; an early return
    // above leaves the combo as it was.
    pCombo->ResetContent();
    int nSelected = -1;
    for (int i = 0; i < nCount; ++i) {
        // InsertString keeps the given position even in a sorting combo, and a missing label still
        // takes a row as an empty string. Row i therefore stays entry i of the camera's list,
        // which OnResolutionChosen relies on when it passes the selected row to the camera.
        pCombo->InsertString(i, pList[i].label ? pList[i].label : L"");
        // The first entry of the wanted size wins: with 1920 x 1080 at rows 2 and 5, row 2 is
        // selected. Without a match nSelected stays -1 and the refilled combo shows no selection.
        if (nSelected < 0 && pList[i].width == nWidth && pList[i].height == nHeight)
            nSelected = i;
    }
    if (nSelected >= 0)
        pCombo->SetCurSel(nSelected);
}

void CLumivueView::EmptyResolutionCombo()
{
    if (CMainFrame* pFrame = MainFrame(); pFrame && pFrame->GetResolutionCombo()->m_hWnd)
        pFrame->GetResolutionCombo()->ResetContent();
}

void CLumivueView::ShowEditingToolBars(BOOL bShow)
{
    CMainFrame* pFrame = MainFrame();
    if (!pFrame)
        return;
    // FALSE as the last argument means no delay: the bar is shown or hidden at once, not at the
    // next idle time.
    pFrame->ShowControlBar(&pFrame->m_wndToolBar, bShow, FALSE);
    pFrame->ShowControlBar(pFrame->GetMeasureBar(), bShow, FALSE);
    pFrame->ShowControlBar(pFrame->GetPictureBar(), bShow, FALSE);
}

void CLumivueView::InvalidateSplitter()
{
    if (CMainFrame* pFrame = MainFrame(); pFrame && pFrame->GetRulerSplitter()->m_hWnd)
        pFrame->GetRulerSplitter()->Invalidate();
}

void CLumivueView::UpdateStatusBar()
{
    CString strRate;
    CString strResolution;
    // Without an active camera both texts stay empty, and writing them below is what clears the
    // panes when video ends.
    if (IsCameraActive()) {
        // The rate is rounded to a whole number, so 24.97 shows as "25 F/s".
        strRate.Format(L"%.0f F/s", static_cast<double>(m_pCamera->GetFrameRate()));
        strRate = appcore::LoadAppString(kIdsFrameRate) + strRate;
        const CSize size = m_pCamera->GetResolution();
        strResolution.Format(L"%d*%d", size.cx, size.cy);
        strResolution = appcore::LoadAppString(kIdsResolution) + strResolution;
    }
    CMainFrame* pFrame = MainFrame();
    if (!pFrame || !pFrame->m_wndStatusBar.m_hWnd)
        return;
    pFrame->m_wndStatusBar.SetPaneText(1, L"");
    pFrame->m_wndStatusBar.SetPaneText(2, strRate);
    pFrame->m_wndStatusBar.SetPaneText(3, strResolution);
}

// Returns TRUE and writes *pSeconds only for a usable interval; otherwise the user has already
// been told why and *pSeconds is untouched. Without a main frame the text stays empty and counts
// as a missing entry.
BOOL CLumivueView::GetTimedInterval(float* pSeconds)
{
    CString strText;
    if (CMainFrame* pFrame = MainFrame())
        pFrame->GetIntervalBox()->GetWindowText(strText);
    if (strText.IsEmpty()) {
        ShowMessage(kIdsEnterInterval);
        return FALSE;
    }
    const double fValue = std::wcstod(strText.GetString(), nullptr);
    // The negated comparison also refuses NaN, which a plain "<= 0" test would let through. Text
    // that is no number, such as "abc", parses as 0 and is refused too. The upper limit is
    // 2147483647 ms, or 2147483.647 s.
    if (!(fValue > 0.0) || !std::isfinite(fValue) || fValue > kMaxIntervalSeconds) {
        ShowMessage(kIdsIllegalInterval);
        return FALSE;
    }
    *pSeconds = static_cast<float>(fValue);
    return TRUE;
}

// --- Live video and recording ---

// The canvas scrolls back to its origin before the camera takes over the window; the video
// shown at its own size scrolls by the frame size.
BOOL CLumivueView::StartCameraVideo(BOOL bRecording)
{
    // Callers have already checked m_pCamera, which is used below without a test.
    SetScrollSizes(MM_TEXT, CSize(0, 0));
    m_pCanvas->scrollX = m_pCanvas->scrollY = 0;
    m_pCanvas->Redraw(FALSE);
    if (bRecording)
        m_pCamera->StartRecording(this);
    else
        m_pCamera->StartPreview(this);
    // The frame size is asked for after the start. A stretched picture keeps the zero scroll range
    // set above, as it has nothing to scroll.
    if (!m_pCamera->IsStretched())
        SetScrollSizes(MM_TEXT, m_pCamera->GetResolution());
    // The outcome of the start is read from the camera's state, not from a return value. On FALSE
    // the resolution list and the rulers have not been touched, but the canvas has already been
    // scrolled to its origin.
    if (!IsCameraActive())
        return FALSE;
    const CSize size = m_pCamera->GetResolution();
    FillResolutionCombo(size.cx, size.cy);
    RefreshLiveRulers();
    return TRUE;
}

void CLumivueView::OnVideoOpen()
{
    // Cleared ahead of the check, so the command has this effect even when video is already
    // running or there is no camera.
    theApp.m_bDrawAD = 0;
    if (IsCameraActive() || !m_pCamera)
        return;
    m_pCanvas->CancelTool();
    if (!StartCameraVideo(FALSE)) {
        // OnOpenPicture consumes this flag: the next picture opened is fitted to the window once,
        // and the flag is reset.
        m_bFitNextPicture = 1;
        SetFocus();
        return;
    }
    if (CMainFrame* pFrame = MainFrame()) {
        pFrame->GetCompositeBar()->GetPictureList().OpenItem(-1);
        pFrame->ShowControlBar(pFrame->GetPictureBar(), FALSE, FALSE);
    }
    InvalidateSplitter();
    SetLiveOverlay(TRUE);
    if (!m_bLiveMeasure) {
        if (CMainFrame* pFrame = MainFrame()) {
            pFrame->ShowControlBar(&pFrame->m_wndToolBar, FALSE, FALSE);
            pFrame->ShowControlBar(pFrame->GetMeasureBar(), FALSE, FALSE);
        }
        SetLiveOverlay(FALSE);
    }
    // The grid needs live measurement as well as its own flag, while the ruler below depends only
    // on m_pRuler being set.
    if (m_bGridPlate && m_bLiveMeasure)
        ShowGridOverlay(TRUE);
    if (m_pRuler)
        ShowRulerOverlay(TRUE);
    m_bFitNextPicture = 1;
    SetFocus();
}

void CLumivueView::OnVideoClose()
{
    if (!m_pCamera)
        return;
    // Timed snapshots are ended while the preview still runs; once it has stopped, OnTimedSnapshot
    // returns early and could not turn them off.
    if (m_pCamera->IsTimedSnapshotOn())
        m_pCamera->SetTimedSnapshot(0, 0.0f);
    m_pCamera->StopPreview();
    EmptyResolutionCombo();
    SetScrollSizes(MM_TEXT, CSize(0, 0));
    // This has to follow StopPreview, because the texts are built from the camera's current state;
    // earlier it would write the old rate and resolution again.
    UpdateStatusBar();
    RefreshLiveRulers();
    ShowEditingToolBars(TRUE);
    InvalidateSplitter();
    m_pOverlay->ClearAll();
    // Without live video no overlay window has anything to cover.
    for (COverlayPopupDlg* pOverlay : {&m_wndObjectOverlay, &m_wndRegionOverlay})
        if (pOverlay->m_hWnd)
            pOverlay->ShowWindow(SW_HIDE);
    ShowGridOverlay(FALSE);
    ShowRulerOverlay(FALSE);
    if (CMainFrame* pFrame = MainFrame()) {
        CExportFileList& files = pFrame->GetCompositeBar()->GetExportFileList();
        if (files.m_hWnd)
            files.Rescan();
    }
    Invalidate();
}

void CLumivueView::OnRecordStart()
{
    // Starting the recording is the last part of this condition, so it is tried only with a camera
    // that is not recording yet. A running preview does not prevent it, unlike in OnVideoOpen.
    if (!m_pCamera || m_pCamera->IsRecording() || !StartCameraVideo(TRUE))
        return;
    ShowEditingToolBars(FALSE);
    InvalidateSplitter();
}

void CLumivueView::OnRecordStop()
{
    if (!m_pCamera)
        return;
    m_pCamera->StopRecording(this);
    // The preview can go on after the recording ends, so the state is read after the stop. While
    // video continues, the resolution list, the scroll range and the tool bars are left alone.
    const BOOL bLive = m_pCamera->IsPreviewing();
    if (!bLive) {
        EmptyResolutionCombo();
        SetScrollSizes(MM_TEXT, CSize(0, 0));
    }
    UpdateStatusBar();
    RefreshLiveRulers();
    if (!bLive)
        ShowEditingToolBars(TRUE);
    InvalidateSplitter();
}

void CLumivueView::CheckRecording()
{
    CString strMovie;
    // The movie's name is fetched together with the failure, before the recording it belongs to is
    // stopped.
    if (!m_pCamera || !m_pCamera->IsRecording() || !m_pCamera->GetRecordingFailure(&strMovie))
        return;
    // The stop comes before the message because a modal dialog keeps dispatching timer messages.
    // The next status tick then finds no recording and returns, where otherwise it would open a
    // second message over the first.
    OnRecordStop();
    CString strText;
    AfxFormatString1(strText, kIdsRecordingFailed, strMovie);
    ShowMessage(strText);
}

// --- Snapshots ---

void CLumivueView::OnSnapshot()
{
    WhileLive([](CCameraDevice& camera) {
        // While timed snapshots are on, the name is left alone; this covers the calls that come
        // from OnTimer as well as a snapshot the user takes in between.
        if (camera.GetNameType() == 1 && !camera.IsTimedSnapshotOn())
            camera.SetSnapshotFileName(shell::kTemporarySnapshotName);
        camera.TakeSnapshot();
    });
}

// The pending flag is set only when a snapshot is taken, so that a later plain snapshot never
// has the objects drawn into it.
void CLumivueView::OnObjectSnapshot()
{
    if (!m_pCamera || !m_pCamera->IsPreviewing())
        return;
    if (CMainFrame* pFrame = MainFrame())
        pFrame->m_bObjectSnapshotPending = 1;
    OnSnapshot();
}

void CLumivueView::OnFixedSnapshot()
{
    // Unlike a plain snapshot, this one is refused while a recording runs.
    if (!m_pCamera || !m_pCamera->IsPreviewing() || m_pCamera->IsRecording())
        return;
    if (m_pCamera->GetNameType() == 1)
        m_pCamera->SetSnapshotFileName(shell::kTemporarySnapshotName);
    m_pCamera->BeginFixedSnapshot();
}

void CLumivueView::OnTimedSnapshot()
{
    if (!m_pCamera || !m_pCamera->IsPreviewing())
        return;
    float fSeconds = 0.0f;
    // One command switches both ways by inverting the present state. If the interval is refused,
    // that state does not change.
    if (GetTimedInterval(&fSeconds))
        m_pCamera->SetTimedSnapshot(!m_pCamera->IsTimedSnapshotOn(), fSeconds);
}

void CLumivueView::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kTimedSnapshotTimer)
        OnSnapshot();
    else if (nIDEvent == kStatusTimer) {
        UpdateStatusBar();
        CheckRecording();
    }
    // The base class gets every timer message, including those with ids handled above.
    CScrollView::OnTimer(nIDEvent);
}

// --- Camera switches ---

// The one-shot automatic settings leave the stored parameter file behind.
void CLumivueView::OnAutoExposure()
{
    WhileLive([this](CCameraDevice& camera) {
        camera.DoAutoExposure();
        ForgetParamFile();
    });
}

void CLumivueView::OnAutoWhiteBalance()
{
    WhileLive([this](CCameraDevice& camera) {
        camera.DoAutoWhiteBalance();
        ForgetParamFile();
    });
}

void CLumivueView::OnCrossLine()
{
    WhileLive([](CCameraDevice& camera) {
        const CSize size = camera.GetResolution();
        // The lines cross at the middle of the frame, in frame pixels: 1920 x 1080 gives 960, 540.
        // Integer division rounds an odd size down.
        camera.EnableCrossLine(!camera.IsCrossLineOn(), size.cx / 2, size.cy / 2);
    });
}

// The crossline settings dialog changes the camera's cross lines itself.
void CLumivueView::OnCrossLineSettings()
{
    WhileLive([this](CCameraDevice& camera) {
        CCrossLineDlg dlg(this);
        dlg.m_pCamera = &camera;
        dlg.DoModal();
    });
}

void CLumivueView::OnBlackWhite()
{
    WhileLive([](CCameraDevice& camera) { camera.SetBlackWhite(!camera.IsBlackWhite()); });
}

void CLumivueView::OnBadPixelFix()
{
    // This is no toggle like its neighbours: the command always passes 1, so repeating it does not
    // switch the correction off.
    WhileLive([](CCameraDevice& camera) { camera.SetBadPixelFix(1); });
}

void CLumivueView::OnLightAverage()
{
    WhileLive([](CCameraDevice& camera) { camera.SetLightAverage(!camera.IsLightAverageOn()); });
}

void CLumivueView::OnClearView()
{
    WhileLive([](CCameraDevice& camera) { camera.SetClearView(!camera.IsClearViewOn()); });
}

void CLumivueView::OnVideoZoom()
{
    WhileLive([](CCameraDevice& camera) { camera.SetVideoZoom(!camera.IsVideoZoomOn()); });
}

void CLumivueView::OnCameraParams()
{
    if (!m_pCamera || !m_pCamera->IsPreviewing())
        return;
    m_pCamera->ShowParamDialog();
    CMainFrame* pFrame = MainFrame();
    if (!pFrame || !pFrame->GetParamFileCombo()->m_hWnd)
        return;
    CParamFileCombo* pCombo = pFrame->GetParamFileCombo();
    // The refill comes before the lookup, since the camera's index is applied to the names as they
    // stand after it.
    pCombo->Refill();
    const int nChosen = m_pCamera->GetChosenParamFileIndex();
    const std::vector<CString>& names = pCombo->GetNames();
    // An index of -1 or one past the end of the list selects the empty name, so names is never
    // read out of range.
    pCombo->SelectName(nChosen >= 0 && nChosen < static_cast<int>(names.size())
                           ? names[static_cast<size_t>(nChosen)]
                           : CString());
}

void CLumivueView::OnStretch()
{
    if (!m_pCamera || !m_pCamera->IsPreviewing())
        return;
    m_pCamera->SetStretch(!m_pCamera->IsStretched());
    Invalidate();
    RefreshLiveRulers();
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->Invalidate();
    // The overlays are shown again although they may already be visible, because the stretch has
    // changed the picture they lie over.
    if (m_bLiveMeasure)
        SetLiveOverlay(TRUE);
    if (m_pRuler)
        ShowRulerOverlay(TRUE);
    if (m_bGridPlate)
        PlaceGridOverlay();
}

void CLumivueView::OnFormatDialog()
{
    if (!m_pCamera)
        return;
    if (m_pCamera->IsPreviewing())
        m_pCamera->ShowFormatDialog();
    // Setting the stretch to the value it already has keeps the user's choice and applies it again
    // after the format dialog.
    m_pCamera->SetStretch(m_pCamera->IsStretched());
    Invalidate();
    RefreshLiveRulers();
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->Invalidate();
}

void CLumivueView::OnCompressor()
{
    if (m_pCamera)
        m_pCamera->ChooseCompressor();
}

// --- The resolution chosen in the tool bar ---

LRESULT CLumivueView::OnResolutionChosen(WPARAM, LPARAM)
{
    CMainFrame* pFrame = MainFrame();
    if (!IsCameraActive() || !pFrame)
        return 0;
    SetScrollSizes(MM_TEXT, CSize(0, 0));
    // The selected row is used directly as the index into the camera's resolution list, which
    // holds because FillResolutionCombo inserts the entries in list order.
    m_pCamera->SetResolution(pFrame->GetResolutionCombo()->GetCurSel());
    Invalidate();
    RefreshLiveRulers();
    InvalidateSplitter();
    if (m_pCamera->IsPreviewing()) {
        // The objects were measured in the old frame's pixels.
        m_pOverlay->ClearAll();
        SetLiveOverlay(m_bLiveMeasure);
        if (m_bGridPlate) {
            // SW_SHOWNOACTIVATE shows the grid window without taking the activation from the main
            // window. With live measurement off the window is hidden but still placed for the new
            // frame.
            m_wndGridOverlay.ShowWindow(m_bLiveMeasure ? SW_SHOWNOACTIVATE : SW_HIDE);
            PlaceGridOverlay();
        }
    }
    const CSize size = m_pCamera->GetResolution();
    if (!m_bLiveMeasure)
        LayoutRegionOverlay();
    // The on/off state is passed back unchanged; the call only moves the centre. Going from 1920 x
    // 1080 to 1280 x 720 shifts it from 960, 540 to 640, 360, so the size must be read after
    // SetResolution.
    m_pCamera->EnableCrossLine(m_pCamera->IsCrossLineOn(), size.cx / 2, size.cy / 2);
    ForgetParamFile();
    m_pCamera->SetLightAverage(0);
    return 0;
}
