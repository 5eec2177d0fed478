// CExcelExportDlg: the Excel export settings.
#include "CExcelExportDlg.h"

#include "mfc/CDataExchange.h"
#include "mfc/CWinThread.h"
#include "win32/commdlg.h"
#include "win32/dialog.h"

#include <vector>

// Edits the Excel export settings in a modal dialog. OnInitDialog copies the options structure
// into members and from there to the controls; the button handlers adjust which controls are
// enabled, and OnOK writes the members back. Leaving by any other way than OnOK keeps the options
// as they were. The structure belongs to the caller and must be valid for as long as the dialog
// runs, since it is used without a null check.
BEGIN_MESSAGE_MAP(CExcelExportDlg, CDialog)
ON_BN_CLICKED(CExcelExportDlg::IDC_ONE_WORKBOOK, &CExcelExportDlg::OnOneWorkbook)
ON_BN_CLICKED(CExcelExportDlg::IDC_DEFAULT_FILE, &CExcelExportDlg::OnDefaultFile)
ON_BN_CLICKED(CExcelExportDlg::IDC_CHOSEN_FILE, &CExcelExportDlg::OnChosenFile)
ON_BN_CLICKED(CExcelExportDlg::IDC_BROWSE, &CExcelExportDlg::OnBrowse)
END_MESSAGE_MAP()

namespace {

constexpr DWORD kMaxPathChars = 32768;
constexpr wchar_t kFilter[] = L"Excel 97-2003 Files(*.xls)\0*.xls\0Excel Files(*.xlsx)\0*.xlsx\0";

} // namespace

CExcelExportDlg::CExcelExportDlg(ExcelExportOptions* pOptions, CWnd* pParent)
    : CDialog(IDD, pParent), m_nFileChoice(0), m_bOneWorkbook(0), m_bInsertPicture(0),
      m_pOptions(pOptions)
{}

CExcelExportDlg::~CExcelExportDlg() = default;

void CExcelExportDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Takes the first button of the radio group and transfers the index within it: 0 for the
    // default file, 1 for the chosen one.
    DDX_Radio(pDX, IDC_DEFAULT_FILE, m_nFileChoice);
    DDX_Check(pDX, IDC_ONE_WORKBOOK, m_bOneWorkbook);
    DDX_Check(pDX, IDC_INSERT_PICTURE, m_bInsertPicture);
    DDX_Text(pDX, IDC_PATH, m_strPath);
}

void CExcelExportDlg::EnableChoice(BOOL bEnable)
{
    for (int nID : {IDC_DEFAULT_FILE, IDC_CHOSEN_FILE})
        if (CWnd* pWnd = GetDlgItem(nID))
            pWnd->EnableWindow(bEnable);
}

void CExcelExportDlg::EnableBrowse(BOOL bEnable)
{
    for (int nID : {IDC_FILE_LABEL, IDC_BROWSE})
        if (CWnd* pWnd = GetDlgItem(nID))
            pWnd->EnableWindow(bEnable);
}

BOOL CExcelExportDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A missing key reads as "NULL": no file was chosen.
    m_strPath = m_pOptions->strExportExcelOneFile == L"NULL" ? CString()
                                                             : m_pOptions->strExportExcelOneFile;
    m_nFileChoice = m_pOptions->bExportExcelOneDefault ? 0 : 1;
    m_bOneWorkbook = m_pOptions->bExportExcelOne;
    m_bInsertPicture = m_pOptions->bExportExcelPic;
    // This only ever enables controls; in the other cases they keep the state the dialog template
    // gives them.
    if (m_bOneWorkbook) {
        EnableChoice(TRUE);
        if (m_nFileChoice == 1)
            EnableBrowse(TRUE);
    }
    UpdateData(FALSE);
    return TRUE;
}

void CExcelExportDlg::OnOneWorkbook()
{
    // The check box has already toggled when the click arrives, so this reads its new state.
    UpdateData(TRUE);
    EnableChoice(m_bOneWorkbook ? TRUE : FALSE);
}

void CExcelExportDlg::OnDefaultFile()
{
    EnableBrowse(FALSE);
    m_nFileChoice = 0;
    UpdateData(FALSE);
}

void CExcelExportDlg::OnChosenFile()
{
    EnableBrowse(TRUE);
    m_nFileChoice = 1;
    UpdateData(FALSE);
}

void CExcelExportDlg::OnBrowse()
{
    // Zeroed because the dialog reads it as the initial name, and on the heap because 32768 wide
    // characters take 64 KB.
    std::vector<WCHAR> buffer(kMaxPathChars, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : nullptr;
    ofn.lpstrFilter = kFilter;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = kMaxPathChars;
    ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    // Cancelling leaves the earlier path in place. The choice goes no further than the member
    // until OnOK stores it.
    if (::GetOpenFileNameW(&ofn))
        m_strPath = buffer.data();
    UpdateData(FALSE);
}

void CExcelExportDlg::OnOK()
{
    UpdateData(TRUE);
    m_pOptions->strExportExcelOneFile = m_strPath;
    // An empty path forces the default file, even with the other button selected: m_nFileChoice =
    // 1 and no path still stores 1.
    m_pOptions->bExportExcelOneDefault = (m_strPath.IsEmpty() || m_nFileChoice == 0) ? 1 : 0;
    m_pOptions->bExportExcelOne = m_bOneWorkbook;
    m_pOptions->bExportExcelPic = m_bInsertPicture;
    // Closes the dialog directly, as UpdateData(TRUE) has already run above.
    EndDialog(IDOK);
}
