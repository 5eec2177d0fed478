// The main frame's commands and messages: showing and hiding bars and rulers, the language
// switch, the exit confirmation, and the camera objects' snapshot and resolution reports.
#include "CMainFrame.h"

#include "CLumivueView.h"
#include "CMessageDlg.h"
#include "LumivueApp.h"
#include "LumivueMessages.h"

#include "ViewCommandState.h"

#include "CCameraDevice.h"
#include "canvas/COverlayCanvas.h"

#include "mfc/CCmdUI.h"
#include "win32/file.h"

BEGIN_MESSAGE_MAP(CMainFrame, CGuiFrameWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_WM_MOVE()
ON_WM_COPYDATA()
ON_COMMAND(ID_VIEW_TOOLBAR, &CMainFrame::OnViewMainToolBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, &CMainFrame::OnUpdateViewMainToolBar)
ON_COMMAND(32821, &CMainFrame::OnViewMeasureToolBar)
ON_COMMAND(32825, &CMainFrame::OnViewVideoToolBar)
ON_COMMAND(32822, &CMainFrame::OnViewPictureToolBar)
ON_COMMAND(32823, &CMainFrame::OnViewCompositeBar)
ON_COMMAND(32824, &CMainFrame::OnViewResultBar)
ON_COMMAND(32831, &CMainFrame::OnLanguageEnglish)
ON_COMMAND(32830, &CMainFrame::OnLanguageChinese)
ON_COMMAND(32832, &CMainFrame::OnViewRuler)
ON_UPDATE_COMMAND_UI_RANGE(shell::kFirstVideoCommand, shell::kLastVideoCommand,
                           &CMainFrame::OnUpdateVideoCommand)
ON_UPDATE_COMMAND_UI(shell::kParamFileCommand, &CMainFrame::OnUpdateVideoCommand)
ON_UPDATE_COMMAND_UI_RANGE(shell::kFirstBarCommand, shell::kLastBarCommand,
                           &CMainFrame::OnUpdateBarCommand)
ON_UPDATE_COMMAND_UI_RANGE(shell::kPrintSetupCommand, shell::kPrintCommand,
                           &CMainFrame::OnUpdatePrintCommand)
ON_MESSAGE(WM_SNAPSHOTSAVED, &CMainFrame::OnSnapshotSaved)
ON_MESSAGE(WM_RESOLUTIONCHANGED, &CMainFrame::OnResolutionChanged)
END_MESSAGE_MAP()

namespace {

constexpr LPCTSTR kMessageCaption = L"Scopyra";

} // namespace

CLumivueView* CMainFrame::GetLumivueView() const
{
    return DYNAMIC_DOWNCAST(CLumivueView, GetActiveView());
}

// --- Bars and rulers ---

int CMainFrame::ToggleToolBar(CControlBar& bar)
{
    const BOOL bShow = !bar.IsVisible();
    ShowControlBar(&bar, bShow, FALSE);
    return bShow;
}

void CMainFrame::OnViewMainToolBar()
{
    m_bShowMain = ToggleToolBar(m_wndToolBar);
}

void CMainFrame::OnUpdateViewMainToolBar(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_wndToolBar.IsVisible() ? 1 : 0);
}

void CMainFrame::OnViewMeasureToolBar()
{
    m_bShowCL = ToggleToolBar(m_wndMeasureBar);
}

void CMainFrame::OnViewVideoToolBar()
{
    m_bShowVideo = ToggleToolBar(m_wndVideoBar);
}

void CMainFrame::OnViewPictureToolBar()
{
    m_bShowIMG = ToggleToolBar(m_wndPictureBar);
}

void CMainFrame::OnViewCompositeBar()
{
    ToggleBar(&m_wndCompositeBar);
    m_bShowServer = m_wndCompositeBar.IsVisible();
}

void CMainFrame::OnViewResultBar()
{
    ToggleBar(&m_wndResultBar);
    m_bShowOutput = m_wndResultBar.IsVisible();
}

void CMainFrame::OnViewRuler()
{
    m_bShowRuler = !m_bShowRuler;
    ShowRulers();
    m_wndSplitter.RecalcLayout();
}

// --- Command state of the view's video, bar and print commands ---

void CMainFrame::OnUpdateVideoCommand(CCmdUI* pCmdUI)
{
    CLumivueView* pView = GetLumivueView();
    shell::ApplyCommandState(
        pCmdUI, shell::VideoCommandState(pCmdUI->m_nID, pView ? pView->m_pCamera : nullptr,
                                         pView ? pView->m_bLiveMeasure : FALSE));
}

void CMainFrame::OnUpdateBarCommand(CCmdUI* pCmdUI)
{
    shell::ApplyCommandState(pCmdUI, shell::BarCommandState(pCmdUI->m_nID, *this));
}

void CMainFrame::OnUpdatePrintCommand(CCmdUI* pCmdUI)
{
    CLumivueView* pView = GetLumivueView();
    const BOOL bHasWindow = pView && pView->m_pCanvas && pView->m_pCanvas->window;
    shell::ApplyCommandState(
        pCmdUI, shell::PrintCommandState(bHasWindow, pView ? pView->m_pCamera : nullptr));
}

// --- Language and exit ---

BOOL CMainFrame::Confirm(UINT nTextId)
{
    CString strText;
    strText.LoadString(nTextId);
    CMessageDlg dlg(strText, kMessageCaption, TRUE, this);
    return dlg.DoModal() == IDOK;
}

void CMainFrame::SwitchLanguage(int nLanguage)
{
    if (!Confirm(kLanguageNoticeId))
        return;
    // The running program keeps its resources; the next start loads the other library.
    if (auto* pApp = dynamic_cast<CLumivueApp*>(AfxGetApp()))
        pApp->m_nLanguage = nLanguage;
    m_settings.WriteInt(nLanguage, L"Option", L"LAN");
}

void CMainFrame::OnLanguageEnglish()
{
    SwitchLanguage(0);
}

void CMainFrame::OnLanguageChinese()
{
    SwitchLanguage(1);
}

void CMainFrame::OnClose()
{
    m_bShowServer = m_wndCompositeBar.IsVisible();
    m_bShowOutput = m_wndResultBar.IsVisible();
    if (!Confirm(kExitQuestionId))
        return;
    CGuiFrameWnd::OnClose();
}

void CMainFrame::OnDestroy()
{
    CGuiFrameWnd::OnDestroy();
}

// --- Messages ---

BOOL CMainFrame::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct)
{
    if (CView* pView = GetActiveView())
        pView->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(pCopyDataStruct));
    return CGuiFrameWnd::OnCopyData(pWnd, pCopyDataStruct);
}

void CMainFrame::OnMove(int x, int y)
{
    CGuiFrameWnd::OnMove(x, y);
    if (CLumivueView* pView = GetLumivueView())
        pView->OnFrameMoved();
}

LRESULT CMainFrame::OnSnapshotSaved(WPARAM wParam, LPARAM)
{
    const auto* pszPath = reinterpret_cast<const WCHAR*>(wParam);
    CLumivueView* pView = GetLumivueView();
    if (!pszPath || !pView)
        return 0;
    // With user naming the user names the file; an empty name means the user cancelled.
    const CString strPath = pView->NameSnapshot(pszPath);
    if (pView->m_pCamera)
        pView->m_pCamera->EndFixedSnapshot();
    if (strPath.IsEmpty()) {
        DropPendingExport(pszPath);
        return 0;
    }
    pszPath = strPath;
    // A pending export of the live picture takes the file; the view exports it.
    if (m_bWordExportPending || m_bExcelExportPending) {
        const LPARAM nTarget = m_bWordExportPending ? 0 : 1;
        if (m_bWordExportPending)
            m_bWordExportPending = 0;
        else
            m_bExcelExportPending = 0;
        pView->SendMessage(WM_EXPORTSNAPSHOT, reinterpret_cast<WPARAM>(pszPath), nTarget);
        return 0;
    }
    OpenSavedSnapshot(pView, pszPath);
    return 0;
}

// A snapshot taken for an export whose naming the user cancelled: the export is dropped with
// it, so that the next snapshot opens as a picture, and its temporary file goes.
void CMainFrame::DropPendingExport(const WCHAR* pszTemporary)
{
    if (m_bWordExportPending)
        m_bWordExportPending = 0;
    else if (m_bExcelExportPending)
        m_bExcelExportPending = 0;
    else
        return;
    ::DeleteFileW(pszTemporary);
}

// The snapshot is listed first in the picture list; the view keeps showing what it showed.
// The objects are the overlay canvas's even when live video has stopped before the file
// was reported: the picture canvas's objects were never drawn over this snapshot.
void CMainFrame::OpenSavedSnapshot(CLumivueView* pView, const CString& strPath)
{
    COverlayCanvas* pOverlay = pView->m_pOverlay;
    if (!pView->m_bLiveMeasure || !pOverlay) {
        pView->OpenFileInNewCanvas(strPath);
        return;
    }
    if (m_bObjectSnapshotPending) {
        m_bObjectSnapshotPending = 0;
        if (pView->m_pCamera)
            pOverlay->SaveWithObjects(strPath, pView->m_pCamera->GetImageType());
        pView->OpenFileInNewCanvas(strPath);
        return;
    }
    pView->OpenSnapshotWithObjects(strPath, pOverlay->GetObjectList(), pOverlay->GetCounterKinds());
}

LRESULT CMainFrame::OnResolutionChanged(WPARAM wParam, LPARAM lParam)
{
    if (CLumivueView* pView = GetLumivueView())
        pView->FillResolutionCombo(static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
}
