// The image fusion dialog: the picture list, the runs of the fusion component, the result and
// its saving.
#include "CImageFusionDlg.h"

#include "AppStrings.h"
#include "CMessageDlg.h"
#include "FileChoice.h"
#include "PictureSaveFormat.h"

#include "cximage/CxImage.h"

#include "mfc/CDataExchange.h"
#include "mfc/CWaitCursor.h"
#include "mfc/FrameDefs.h"

#include "win32/commdlg.h"
#include "win32/resource.h"

#include <cstring>
#include <vector>

namespace {

// Fuses several pictures into one and lets the user save the result. OnAddFiles and OnRemove
// maintain the list, OnFuse hands its paths to the fusion component, and a timer polls until the
// component has finished. TakeResult then converts the pixels into m_pResult, which feeds the
// preview and OnSave. m_bFusing spans the time from a successful start to the timer tick that sees
// the end, and keeps a second run from starting meanwhile.
constexpr WCHAR kCaption[] = L"Scopyra";
// "BMP File(*.bmp)|*.bmp|JPEG File(*.jpg)|*.jpg|TIFF File(*.tiff)|*.tiff|"
constexpr WCHAR kPictureFilter[] =
    L"BMP File(*.bmp)\0*.bmp\0JPEG File(*.jpg)\0*.jpg\0TIFF File(*.tiff)\0*.tiff\0";
constexpr DWORD kFileDialogFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ALLOWMULTISELECT;
// The ids of the control bars that the layout places along the edges: the tool bar's.
constexpr UINT kFirstBarId = AFX_IDW_TOOLBAR;
constexpr UINT kLastBarId = AFX_IDW_TOOLBAR + 0xFF;

// Puts the tool bar along the top; the panes stay where the layout puts them.
void PlaceBars(CWnd* pDialog)
{
    AfxRepositionBars(pDialog, kFirstBarId, kLastBarId, 0);
}

} // namespace

BEGIN_MESSAGE_MAP(CImageFusionDlg, CDialog)
ON_COMMAND(CImageFusionDlg::kAddFilesCommand, &CImageFusionDlg::OnAddFiles)
ON_COMMAND(CImageFusionDlg::kRemoveCommand, &CImageFusionDlg::OnRemove)
ON_COMMAND(CImageFusionDlg::kFuseCommand, &CImageFusionDlg::OnFuse)
ON_COMMAND(CImageFusionDlg::kSaveCommand, &CImageFusionDlg::OnSave)
ON_WM_TIMER()
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CImageFusionDlg::CImageFusionDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CImageFusionDlg::~CImageFusionDlg() = default;

void CImageFusionDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kListHostId, m_listHost);
    DDX_Control(pDX, kPreviewHostId, m_previewHost);
}

BOOL CImageFusionDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the two host windows; the list and the
    // preview are created inside them below.
    CDialog::OnInitDialog();
    m_hIcon = ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kIconId));
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    // Without a tool bar there would be no buttons for the commands, so the dialog closes as
    // cancelled.
    if (!CreateToolBar()) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_toolBar.ShowWindow(SW_SHOW);
    PlaceBars(this);
    m_list.Create(0, CRect(0, 0, 0, 0), &m_listHost, kListId);
    m_list.SetOpenOnSelect();
    // The list's context commands (save as, delete, rename) are the view's, on the files of
    // the composite bar's list; here they would act on another file than the one clicked.
    m_list.SetNoContextMenu();
    m_list.ShowWindow(SW_SHOW);
    m_preview.Create(&m_previewHost, CRect(0, 0, 0, 0), kPreviewId,
                     WS_CHILD | WS_VISIBLE | SS_NOTIFY);
    Layout();
    return TRUE;
}

BOOL CImageFusionDlg::CreateToolBar()
{
    constexpr DWORD kStyle =
        WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY;
    // The buttons are loaded only once the bar's window exists.
    return m_toolBar.CreateEx(this, TBSTYLE_FLAT, kStyle) && m_toolBar.LoadToolBar(kToolBarId);
}

// The hosts keep their left and top edges. The list host stretches down only, the preview host
// right and down, and the inner windows then fill their hosts.
void CImageFusionDlg::Layout()
{
    // WM_SIZE can arrive before the hosts are attached. The inner windows are tested separately
    // below, as they are created later still.
    if (!m_listHost.GetSafeHwnd() || !m_previewHost.GetSafeHwnd())
        return;
    CRect rectClient;
    GetClientRect(&rectClient);
    CRect rectList;
    m_listHost.GetWindowRect(&rectList);
    // GetWindowRect gives screen coordinates, while MoveWindow expects those of the parent.
    ScreenToClient(&rectList);
    rectList.bottom = rectClient.bottom;
    m_listHost.MoveWindow(&rectList);
    CRect rectPreview;
    m_previewHost.GetWindowRect(&rectPreview);
    ScreenToClient(&rectPreview);
    rectPreview.right = rectClient.right;
    rectPreview.bottom = rectClient.bottom;
    m_previewHost.MoveWindow(&rectPreview);

    CRect rectInner;
    if (m_list.GetSafeHwnd()) {
        m_listHost.GetClientRect(&rectInner);
        m_list.MoveWindow(&rectInner);
    }
    if (m_preview.GetSafeHwnd()) {
        m_previewHost.GetClientRect(&rectInner);
        m_preview.MoveWindow(&rectInner);
    }
}

void CImageFusionDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (m_toolBar.GetSafeHwnd())
        PlaceBars(this);
    Layout();
}

void CImageFusionDlg::OnAddFiles()
{
    const std::vector<CString> paths =
        appcontrols::ChooseFiles(true, kPictureFilter, kFileDialogFlags);
    if (paths.empty())
        return;
    CWaitCursor wait;
    // The size is read again for each file, so the pictures are appended in the order the file
    // dialog returned them.
    for (const CString& strPath : paths)
        m_list.AddFile(strPath, static_cast<int>(m_list.GetPaths().size()), CString());
}

void CImageFusionDlg::OnRemove()
{
    m_list.RemoveFile(m_list.GetCurrentPath());
}

// Starts a run and returns without waiting for it. Fewer than two pictures, or a run in progress,
// make the command do nothing; a refused start shows a message and leaves the button enabled.
void CImageFusionDlg::OnFuse()
{
    if (m_bFusing)
        return;
    const std::vector<CString> paths = m_list.GetPaths();
    if (paths.size() < 2)
        return;
    // Each run fuses exactly the listed pictures, not those of earlier runs as well.
    m_component.clearFilePaths();
    for (const CString& strPath : paths)
        m_component.addFilePath(strPath);
    if (!m_component.startProgressing()) {
        ShowMessage(kIdsResolutionsDiffer);
        return;
    }
    m_bFusing = TRUE;
    SetFuseEnabled(FALSE);
    // Without a callback the ticks arrive in OnTimer.
    SetTimer(kPollTimer, kPollPeriod, nullptr);
}

void CImageFusionDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kPollTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    if (m_component.IsProgressing())
        return;
    // The timer stops before the result is taken, so one run delivers its result once.
    KillTimer(kPollTimer);
    m_bFusing = FALSE;
    SetFuseEnabled(TRUE);
    TakeResult();
}

// Builds the new image completely before replacing m_pResult, so a failure on the way returns
// FALSE and leaves the earlier result available to preview and save.
BOOL CImageFusionDlg::TakeResult()
{
    SIZE size{};
    const BYTE* pBits = m_component.getDstImage(size);
    if (pBits == nullptr || size.cx <= 0 || size.cy <= 0)
        return FALSE;
    auto pResult = std::make_unique<CxImage>();
    if (!pResult->Create(static_cast<DWORD>(size.cx), static_cast<DWORD>(size.cy), 24))
        return FALSE;
    // Source rows are packed at 3 bytes per pixel, whereas CxImage pads rows to a multiple of 4.
    // At a width of 5, 15 bytes are copied into a 16-byte row, so one copy of the whole block
    // would skew the picture.
    const size_t nRowBytes = static_cast<size_t>(size.cx) * 3;
    for (LONG y = 0; y < size.cy; ++y)
        std::memcpy(pResult->GetBits(static_cast<DWORD>(y)),
                    pBits + static_cast<size_t>(y) * nRowBytes, nRowBytes);
    // CxImage stores the bottom row first, so the rows copied in source order have to be turned
    // over.
    pResult->Flip();
    m_pResult = std::move(pResult);
    m_preview.SetImage(m_pResult->MakeBitmap());
    m_preview.Invalidate();
    return TRUE;
}

void CImageFusionDlg::OnSave()
{
    // Nothing can be saved until a run has delivered a result.
    if (!m_pResult)
        return;
    const std::vector<CString> paths =
        appcontrols::ChooseFiles(false, kPictureFilter, kFileDialogFlags);
    if (paths.empty())
        return;
    // Only the first path is used, since the shared flags allow several to be selected; the format
    // is derived from that path.
    if (!m_pResult->Save(paths.front(), analysis::PictureSaveFormat(paths.front())))
        ShowMessage(kIdsSaveFailed);
}

void CImageFusionDlg::OnDestroy()
{
    // Ends the polling if the dialog closes during a run.
    KillTimer(kPollTimer);
    if (m_hIcon) {
        ::DestroyIcon(m_hIcon);
        m_hIcon = nullptr;
    }
    m_pResult.reset();
    CDialog::OnDestroy();
}

void CImageFusionDlg::SetFuseEnabled(BOOL bEnabled)
{
    const int nIndex = m_toolBar.CommandToIndex(kFuseCommand);
    // The index is negative if the tool bar has no fuse button.
    if (nIndex < 0)
        return;
    // Starts from the current style so that only the disabled bit changes.
    const UINT nStyle = m_toolBar.GetButtonStyle(nIndex);
    m_toolBar.SetButtonStyle(nIndex,
                             bEnabled ? (nStyle & ~TBBS_DISABLED) : (nStyle | TBBS_DISABLED));
}

void CImageFusionDlg::ShowMessage(UINT nID)
{
    CMessageDlg dlg(appcore::LoadAppString(nID), kCaption, FALSE, this);
    dlg.DoModal();
}
