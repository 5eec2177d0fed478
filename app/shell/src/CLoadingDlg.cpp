// The loading dialog of the start-up.
#include "CLoadingDlg.h"

#include "AppStrings.h"

#include "mfc/CDataExchange.h"

#include "win32/commctrl.h"
#include "win32/sync.h"

// Lets the user choose at start-up what to load again, then stays open as the progress display.
// Decide hands the choice over by storing the flags and setting the event given to the
// constructor. From then on the view's thread drives the display through SetRange, Step and
// ShowFilePhase, which send messages to the window handle.
BEGIN_MESSAGE_MAP(CLoadingDlg, CDialog)
ON_BN_CLICKED(CLoadingDlg::IDC_LOAD_PICTURES, &CLoadingDlg::OnCheckBox)
ON_BN_CLICKED(CLoadingDlg::IDC_LOAD_FILES, &CLoadingDlg::OnCheckBox)
END_MESSAGE_MAP()

CLoadingDlg::CLoadingDlg(BOOL bHadPictures, BOOL bHadFiles, HANDLE hDecided)
    : CDialog(IDD), m_bHadPictures(bHadPictures), m_bHadFiles(bHadFiles), m_hDecided(hDecided)
{}

CLoadingDlg::~CLoadingDlg() = default;

void CLoadingDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDCANCEL, m_wndCancel);
    DDX_Control(pDX, IDOK, m_wndLoad);
    DDX_Control(pDX, IDC_PROGRESS, m_wndProgress);
    // DDX_Check needs a plain int by reference, so the flags go through local copies in both
    // directions.
    int nFiles = m_bLoadFiles.load();
    int nPictures = m_bLoadPictures.load();
    DDX_Check(pDX, IDC_LOAD_FILES, nFiles);
    DDX_Check(pDX, IDC_LOAD_PICTURES, nPictures);
    m_bLoadFiles = nFiles;
    m_bLoadPictures = nPictures;
}

BOOL CLoadingDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bLoadPictures = m_bHadPictures;
    m_bLoadFiles = m_bHadFiles;
    GetDlgItem(IDC_LOAD_FILES)->EnableWindow(m_bHadFiles);
    GetDlgItem(IDC_LOAD_PICTURES)->EnableWindow(m_bHadPictures);
    // The base class has already filled the controls, before the flags were set, so they have to
    // be filled again.
    UpdateData(FALSE);
    return TRUE;
}

void CLoadingDlg::OnCheckBox()
{
    UpdateData(TRUE);
    // With neither box ticked there is nothing to load.
    m_wndLoad.EnableWindow(m_bLoadPictures || m_bLoadFiles);
}

void CLoadingDlg::Decide(BOOL bCancelled)
{
    // Both flags are stored before the event is set, so a thread woken by it finds them final.
    m_bCancelled = bCancelled;
    m_bDecided = TRUE;
    ::SetEvent(m_hDecided);
}

void CLoadingDlg::OnOK()
{
    // Reads the boxes one last time before they are disabled. The base class's OnOK is not called,
    // as it would close the dialog.
    UpdateData(TRUE);
    m_wndLoad.EnableWindow(FALSE);
    m_wndCancel.SetWindowText(appcore::LoadAppString(kIdsStop));
    GetDlgItem(IDC_STATUS)->ShowWindow(SW_SHOW);
    SetDlgItemText(IDC_STATUS, appcore::LoadAppString(kIdsLoadingPictures));
    GetDlgItem(IDC_LOAD_PICTURES)->EnableWindow(FALSE);
    GetDlgItem(IDC_LOAD_FILES)->EnableWindow(FALSE);
    Decide(FALSE);
}

// Cancel before the loading or stop during it; the loading thread ends with it.
void CLoadingDlg::OnCancel()
{
    // During loading this is the second decision: it replaces the FALSE stored by OnOK.
    Decide(TRUE);
    EndDialog(IDCANCEL);
    ::PostQuitMessage(0);
}

// --- Called by the view's thread ---

void CLoadingDlg::SetRange(int nLow, int nHigh)
{
    ::SendDlgItemMessageW(m_hWnd, IDC_PROGRESS, PBM_SETRANGE32, static_cast<WPARAM>(nLow),
                          static_cast<LPARAM>(nHigh));
    ::SendDlgItemMessageW(m_hWnd, IDC_PROGRESS, PBM_SETSTEP, 1, 0);
    // Step compares with this value, so the range has to be set before the first step.
    m_nProgressMax = nHigh;
}

void CLoadingDlg::Step()
{
    ::SendDlgItemMessageW(m_hWnd, IDC_PROGRESS, PBM_STEPIT, 0, 0);
    // After SetRange(0, 3) the third step reaches position 3 and posts the message.
    if (::SendDlgItemMessageW(m_hWnd, IDC_PROGRESS, PBM_GETPOS, 0, 0) == m_nProgressMax)
        ::PostMessageW(m_hWnd, WM_QUIT, 0, 0);
}

void CLoadingDlg::ShowFilePhase()
{
    ::SetDlgItemTextW(m_hWnd, IDC_STATUS, appcore::LoadAppString(kIdsLoadingFiles));
}
