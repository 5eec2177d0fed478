// The UVC parameter dialog: the video format and the camera's property pages.
#include "uvc/CUvcParamDlg.h"

#include "BackendCall.h"
#include "ClasslynxApi.h"

#include "mfc/CDataExchange.h"

using camera::CallBackend;

// Sends user actions straight to the camera through the handle given at construction. The chosen
// format is kept beside the format at open, and the caller compares the two once the dialog has
// closed.
BEGIN_MESSAGE_MAP(CUvcParamDlg, CDialog)
ON_CBN_SELCHANGE(CUvcParamDlg::IDC_FORMAT, &CUvcParamDlg::OnFormatChange)
ON_BN_CLICKED(CUvcParamDlg::IDC_PROPERTY_PAGES, &CUvcParamDlg::OnPropertyPages)
ON_BN_CLICKED(CUvcParamDlg::IDC_SAVE, &CUvcParamDlg::OnSave)
END_MESSAGE_MAP()

namespace {

// The position is the parameter value: 0 selects YUV2, 1 MJPEG.
const wchar_t* const kFormatItems[] = {L"YUV2", L"MJPEG"};

} // namespace

CUvcParamDlg::CUvcParamDlg(HANDLE hCamera, int nFormat, CWnd* pParent)
    : CDialog(IDD, pParent), m_hCamera(hCamera), m_nFormat(nFormat), m_nFormatAtOpen(nFormat)
{}

CUvcParamDlg::~CUvcParamDlg() = default;

void CUvcParamDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FORMAT, m_formatList);
}

BOOL CUvcParamDlg::OnInitDialog()
{
    // The base call runs the data exchange that attaches m_formatList, so the list can be filled
    // only afterwards.
    CDialog::OnInitDialog();
    m_formatList.ResetContent();
    for (const wchar_t* pszItem : kFormatItems)
        m_formatList.AddString(pszItem);
    m_formatList.SetCurSel(m_nFormat);
    return TRUE;
}

void CUvcParamDlg::OnFormatChange()
{
    const int nIndex = m_formatList.GetCurSel();
    // GetCurSel gives -1 when nothing is selected.
    if (nIndex < 0)
        return;
    m_nFormat = nIndex;
    CallBackend(ClasslynxApi.QM_SetParam, m_hCamera, CLASSLYNX_PARAM_VIDEO_FORMAT, nIndex);
}

void CUvcParamDlg::OnPropertyPages()
{
    CallBackend(ClasslynxApi.QM_ShowPropertyPage, m_hCamera);
}
